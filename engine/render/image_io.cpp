// The one place the stb implementations are compiled.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
// Static: libstb (linked for Ogg decoding) exports the same names.
#define STB_IMAGE_STATIC
#define STB_IMAGE_WRITE_STATIC
#include "engine/render/image_io.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include <cstring>

namespace engine {

bool WritePng(const std::filesystem::path& path, const Texture& image, std::string* error) {
  if (path.has_parent_path()) {
    std::error_code ec;
    // An error here is dropped on purpose of flow: if the folder is still absent, the write below
    // fails and reports it.
    std::filesystem::create_directories(path.parent_path(), ec);
  }
  // Four bytes per pixel with no padding between rows, so the stride is width * 4; a 3 pixel wide
  // image has 12-byte rows.
  const int ok = stbi_write_png(path.string().c_str(), image.width(), image.height(), 4, image.pixels().data(),
                                image.width() * 4);
  if (!ok && error) *error = path.string() + ": cannot be written";
  return ok != 0;
}

std::shared_ptr<Texture> LoadImageFile(const std::filesystem::path& path, std::string* error) {
  int w = 0, h = 0, channels = 0;
  // The final 4 makes stb expand the pixels to RGBA whatever the file holds; `channels` receives
  // the file's own count and is not used for sizing.
  stbi_uc* data = stbi_load(path.string().c_str(), &w, &h, &channels, 4);
  if (!data) {
    if (error) *error = path.string() + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "cannot be read");
    return nullptr;
  }
  auto t = std::make_shared<Texture>(w, h, path.stem().string());
  // A 3x2 image copies 24 bytes. The texture's buffer must already have that size from its
  // constructor.
  std::memcpy(t->EditPixels().data(), data, static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  // stb allocated the buffer, so stb has to release it, after the copy.
  stbi_image_free(data);
  return t;
}

}  // namespace engine
