#pragma once
// PNG in and out (stb_image, stb_image_write).
#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/texture.h"

namespace engine {

// Writes `image` (rows from the top) as a PNG; false with `error` set when it cannot.
bool WritePng(const std::filesystem::path& path, const Texture& image, std::string* error = nullptr);
// Null when the file is missing or not an image.
std::shared_ptr<Texture> LoadImageFile(const std::filesystem::path& path, std::string* error = nullptr);

}  // namespace engine
