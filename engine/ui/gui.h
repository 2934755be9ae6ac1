#pragma once
// The immediate-mode GUI that components use from OnGUI: each call draws at once into this
// pass's list and controls answer at once ("was this button clicked?"). Coordinates are screen
// pixels with the origin at the top-left and y downwards; `matrix` maps them before drawing and
// hit testing (RotateAroundPivot turns everything drawn after it, clockwise for positive angles,
// as seen on screen). Reach it with UiSubsystem::Of(runtime()).gui().
//
// `enabled` and `color` keep their values from pass to pass, as the game sets them (the job
// result turns the GUI off); the matrix starts every pass as the identity.
#include <map>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/math/color.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/text_layout.h"

namespace engine {

class Texture;
class UiSubsystem;

struct GuiRect {
  float x = 0, y = 0, width = 0, height = 0;
  bool Contains(glm::vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
};

struct GuiStyle {
  int fontSize = 14;  // pixels
  Color textColor = Color::White();
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wordWrap = false;
  std::string background;  // sprite, drawn sliced; "" for none
  glm::vec4 border{0.0f};  // left, bottom, right, top, sprite pixels
  Color backgroundColor = Color::Clear();
  Color activeBackgroundColor = Color::Clear();  // while pressed
  float padding = 4.0f;
};

enum class GuiScaleMode { StretchToFill, ScaleToFit, ScaleAndCrop };

class Gui {
 public:
  explicit Gui(UiSubsystem& ui);

  bool enabled = true;  // false: controls draw faded and do not respond
  Color color = Color::White();  // tints everything drawn after it is set
  GuiStyle label, box, button, toggle;

  const glm::mat3& matrix() const { return matrix_; }
  void SetMatrix(const glm::mat3& m) { matrix_ = m; }
  // matrix := about-pivot rotation * matrix.
  void RotateAroundPivot(float degrees, glm::vec2 pivot);
  void ScaleAroundPivot(glm::vec2 scale, glm::vec2 pivot);
  // GUI point to screen pixels (origin bottom-left), through the matrix.
  glm::vec2 ToScreen(glm::vec2 gui) const;

  void DrawTexture(const GuiRect& r, const Texture* texture, GuiScaleMode mode = GuiScaleMode::StretchToFill);
  void Label(const GuiRect& r, std::string_view text) { Label(r, text, label); }
  void Label(const GuiRect& r, std::string_view text, const GuiStyle& style);
  void Box(const GuiRect& r, std::string_view text = {});
  // True on the pass after a pointer pressed and released inside it.
  bool Button(const GuiRect& r, std::string_view text);
  // The new value: flipped when clicked.
  bool Toggle(const GuiRect& r, bool value, std::string_view text);

  glm::vec2 screenSize() const { return screen_; }

  // ---- for the UI subsystem ----
  void BeginPass(glm::vec2 screen);
  void EndPass();
  void PointerDown(int finger, glm::vec2 screen);
  void PointerMove(int finger, glm::vec2 screen);
  void PointerUp(int finger, glm::vec2 screen);
  const DrawList& drawList() const { return list_; }

 private:
  struct Touch {
    glm::vec2 press{0.0f};    // GUI space, as pressed
    glm::vec2 current{0.0f};  // GUI space
    bool down = false;
    bool released = false;    // up since the last pass, not yet used by a control
  };
  glm::vec2 ToGui(glm::vec2 screen) const { return {screen.x, screen_.y - screen.y}; }
  // GUI-space quad (top-left origin) with uv (0,0) at its top-left.
  void Quad(const GuiRect& r, glm::vec2 uv0, glm::vec2 uv1, const Color& c, const Texture* texture);
  void Background(const GuiRect& r, const GuiStyle& style, bool active);
  void Text(const GuiRect& r, std::string_view text, const GuiStyle& style);
  bool Clicked(const GuiRect& r);
  bool PressedInside(const GuiRect& r) const;
  Color Tinted(const Color& c) const;

  UiSubsystem& ui_;
  glm::mat3 matrix_{1.0f};
  glm::vec2 screen_{1920.0f, 1080.0f};
  std::map<int, Touch> touches_;
  DrawList list_;
};

}  // namespace engine
