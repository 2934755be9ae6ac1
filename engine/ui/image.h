#pragma once
// A picture in a rect: a named sprite (or a texture set in code) drawn whole, nine-sliced, or
// filled part-way horizontally, vertically or round like a clock hand.
#include <array>
#include <string>
#include <string_view>
#include <utility>

#include <glm/glm.hpp>

#include "engine/ui/graphic.h"

namespace engine {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

inline auto EnumEntries(ImageType) {
  using P = std::pair<std::string_view, ImageType>;
  return std::array{P{"Simple", ImageType::Simple}, P{"Sliced", ImageType::Sliced}, P{"Filled", ImageType::Filled}};
}
inline auto EnumEntries(FillMethod) {
  using P = std::pair<std::string_view, FillMethod>;
  return std::array{P{"Horizontal", FillMethod::Horizontal}, P{"Vertical", FillMethod::Vertical},
                    P{"Radial360", FillMethod::Radial360}};
}

class Image : public Graphic {
 public:
  std::string sprite;  // "ui/rounded", or a file under content/textures/ without ".png"
  ImageType type = ImageType::Simple;  // "imageType" in data
  glm::vec4 border{0.0f};        // sliced: left, bottom, right, top, in sprite pixels
  float pixelsPerUnit = 1.0f;    // sprite pixels per canvas unit, for the border
  bool preserveAspect = false;   // simple: fit the picture inside the rect
  FillMethod fillMethod = FillMethod::Horizontal;
  // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom, 1 right, 2 top, 3 left.
  int fillOrigin = 0;
  float fillAmount = 1.0f;  // 0..1
  bool fillClockwise = true;

  // A texture owned elsewhere (a render target, say) drawn instead of the sprite; it must
  // outlive its use here, or be taken back with SetTexture(nullptr).
  void SetTexture(const Texture* texture) { texture_ = texture; }
  // What will be drawn: the texture set in code, the sprite, or white.
  const Texture* Resolve(SpriteLibrary& sprites);

  void Populate(DrawContext& ctx) override;
  bool DrawsAsBefore(DrawContext& ctx) override;
  static void Describe(TypeBuilder<Image>& t);

 private:
  // Everything Populate reads besides its context.
  struct Inputs {
    const Texture* texture = nullptr;
    int width = 0, height = 0;
    Color color, tint;
    ImageType type = ImageType::Simple;
    glm::vec4 border{0.0f};
    float pixelsPerUnit = 0.0f, fillAmount = 0.0f;
    bool preserveAspect = false, fillClockwise = false;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    friend bool operator==(const Inputs&, const Inputs&) = default;
  };
  Inputs drawn_;
  bool everDrawn_ = false;

  void PopulateSliced(DrawContext& ctx, const Texture& tex, const Color& c);
  void PopulateFilled(DrawContext& ctx, const Texture* tex, const Color& c);

  const Texture* texture_ = nullptr;
  const Texture* resolved_ = nullptr;
  std::string resolvedName_;
};

}  // namespace engine
