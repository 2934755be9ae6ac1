/*
 * Makes textures from code or loads them from PNG files, and shares each through one cache behind
 * a mutex. Each maker hands a shading function to Fill, which calls it per pixel; the patterns
 * come from Hash for single-pixel grain and Fbm for soft, tileable blotches. TextureLibrary::Get
 * looks in the cache, then in the table of makers, then on disk. The makers can also be called
 * directly, and then they return a fresh texture that the cache does not know.
 */
#include "engine/render/texture_library.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

#include <glm/glm.hpp>

#include "engine/render/image_io.h"

namespace engine {
namespace {

// Integer hash noise, so the textures look the same on every machine.
float Hash(uint32_t x, uint32_t y, uint32_t seed) {
  // Unsigned overflow wraps by definition, which the mixing relies on. The low 24 bits fit a float
  // exactly, so the result runs from 0 to 1 with both ends included.
  uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return static_cast<float>(h & 0xffffffu) / static_cast<float>(0xffffff);
}

// Tileable value noise with `cells` cells across the texture.
float ValueNoise(float u, float v, int cells, uint32_t seed) {
  const float x = u * static_cast<float>(cells), y = v * static_cast<float>(cells);
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
  auto at = [&](int xi, int yi) {
    // Wrapping the lattice index makes the right edge meet the left: with 8 cells, index 8 becomes
    // 0 and -1 becomes 7. The second modulo is there for negative indices.
    const auto wrap = [&](int i) { return static_cast<uint32_t>(((i % cells) + cells) % cells); };
    return Hash(wrap(xi), wrap(yi), seed);
  };
  // Smoothstep weights have zero slope at the lattice points, which hides the cell borders that
  // plain linear blending would show.
  const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
  const float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
  return a + (b - a) * sy;
}

// Adds four octaves, each with twice the cells and half the weight of the one before. Whole
// doublings keep every octave tileable. Dividing by the weight sum, 0.9375, brings the result back
// to 0 to 1. The octaves use seed to seed + 3, so callers' seeds closer than that share noise
// layers.
float Fbm(float u, float v, int cells, uint32_t seed) {
  float sum = 0, amp = 0.5f, norm = 0;
  for (int o = 0; o < 4; ++o) {
    sum += ValueNoise(u, v, cells << o, seed + static_cast<uint32_t>(o)) * amp;
    norm += amp;
    amp *= 0.5f;
  }
  return sum / norm;
}

// Adding a half rounds to nearest, so 0.5 becomes 128; the clamp comes first because out-of-range
// floats must not reach the cast.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Calls shade(u, v, x, y) for each pixel of a square texture. u and v are taken at pixel centres,
// so a size of 4 gives 0.125, 0.375, 0.625 and 0.875, and never exactly 0 or 1. x and y serve
// patterns that need whole pixels.
template <class Fn>
std::shared_ptr<Texture> Fill(const char* name, int size, Fn&& shade) {
  auto t = std::make_shared<Texture>(size, size, name);
  std::vector<uint8_t>& px = t->EditPixels();
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size);
      const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(size);
      const glm::vec4 c = shade(u, v, x, y);
      const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)) * 4;
      px[i] = Byte(c.x);
      px[i + 1] = Byte(c.y);
      px[i + 2] = Byte(c.z);
      px[i + 3] = Byte(c.w);
    }
  return t;
}

glm::vec4 AsphaltAt(float u, float v, int x, int y) {
  const float n = Fbm(u, v, 8, 11);
  const float grain = Hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 5);
  float g = 0.20f + n * 0.08f + (grain - 0.5f) * 0.06f;
  // About 1.5 pixels in a hundred pass this threshold.
  if (grain > 0.985f) g += 0.12f;  // light stones
  return {g, g, g * 1.03f, 1};
}

struct Entry {
  const char* name;
  std::shared_ptr<Texture> (*make)();
};
// The lambdas are needed because a function pointer carries no default arguments; each calls its
// maker at the default size. These names win over files of the same name.
const Entry kProcedural[] = {
    {"asphalt", [] { return MakeAsphaltTexture(); }},
    {"lane_markings", [] { return MakeLaneMarkingsTexture(); }},
    {"grass", [] { return MakeGrassTexture(); }},
    {"sand", [] { return MakeSandTexture(); }},
    {"concrete", [] { return MakeConcreteTexture(); }},
    {"windows", [] { return MakeWindowsTexture(); }},
    {"checker", [] { return MakeCheckerTexture(); }},
    {"particle", [] { return MakeParticleTexture(); }},
    {"white", [] {
       // The constructor already fills pixels with 255, so nothing is drawn here.
       auto t = std::make_shared<Texture>(4, 4, "white");
       t->filter = TextureFilter::Nearest;
       return t;
     }},
};

std::mutex& CacheMutex() {
  static std::mutex m;
  return m;
}
std::map<std::string, std::shared_ptr<Texture>>& Cache() {
  static std::map<std::string, std::shared_ptr<Texture>> c;
  return c;
}

}  // namespace

std::shared_ptr<Texture> MakeAsphaltTexture(int size) { return Fill("asphalt", size, AsphaltAt); }

std::shared_ptr<Texture> MakeLaneMarkingsTexture(int size) {
  // Across u: an edge line at each side and a dashed centre line; v runs along the road, so the
  // dash repeats with the tiling along the leg.
  return Fill("lane_markings", size, [](float u, float v, int x, int y) {
    glm::vec4 c = AsphaltAt(u, v, x, y);
    // At 256 pixels each edge line and the centre line come out 12 pixels wide. The centre is
    // painted for v below 0.5, so dash and gap are equally long.
    const bool edge = u < 0.045f || u > 0.955f;
    const bool centre = std::abs(u - 0.5f) < 0.022f && v < 0.5f;
    if (edge || centre) {
      const float w = 0.86f + Fbm(u, v, 16, 3) * 0.1f;
      c = {w, w, w * 0.97f, 1};
    }
    return c;
  });
}

std::shared_ptr<Texture> MakeGrassTexture(int size) {
  return Fill("grass", size, [](float u, float v, int x, int y) {
    const float n = Fbm(u, v, 6, 21);
    const float blade = Hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 9);
    // One factor scales all three channels, so the noise changes brightness and leaves the hue
    // alone.
    const float k = 0.8f + n * 0.35f + (blade - 0.5f) * 0.12f;
    return glm::vec4(0.30f * k, 0.52f * k, 0.20f * k, 1);
  });
}

std::shared_ptr<Texture> MakeSandTexture(int size) {
  return Fill("sand", size, [](float u, float v, int x, int y) {
    const float n = Fbm(u, v, 5, 51);
    const float grain = Hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 13);
    float k = 0.9f + n * 0.16f + (grain - 0.5f) * 0.08f;
    if (grain < 0.02f) k *= 0.8f;  // dark grains
    return glm::vec4(0.72f * k, 0.63f * k, 0.46f * k, 1);
  });
}

std::shared_ptr<Texture> MakeConcreteTexture(int size) {
  return Fill("concrete", size, [size](float u, float v, int x, int y) {
    const float n = Fbm(u, v, 10, 31);
    const float grain = Hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 17);
    float g = 0.66f + n * 0.12f + (grain - 0.5f) * 0.05f;
    // Slab seams every half texture.
    const int seam = std::max(size / 128, 1);
    // At 256 pixels the seams are 2 wide, at columns and rows 0, 1, 128 and 129. size must be at
    // least 2, since size / 2 is the divisor.
    if (x % (size / 2) < seam || y % (size / 2) < seam) g *= 0.72f;
    return glm::vec4(g, g * 0.98f, g * 0.95f, 1);
  });
}

std::shared_ptr<Texture> MakeWindowsTexture(int size) {
  // One storey and two window bays per texture: the builder tiles it per floor.
  return Fill("windows", size, [](float u, float v, int x, int y) {
    const float n = Fbm(u, v, 8, 41);
    const float grain = Hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 23);
    glm::vec4 wall(0.86f + n * 0.06f + (grain - 0.5f) * 0.03f, 0.80f + n * 0.05f, 0.68f + n * 0.05f, 1);
    const float bu = std::fmod(u * 2.0f, 1.0f);
    const int bay = u < 0.5f ? 0 : 1;
    const bool window = bu > 0.2f && bu < 0.8f && v > 0.25f && v < 0.85f;
    // The frame rectangle contains the window's, so the window has to be tested first; what is
    // left for the frame is a thin border.
    const bool frame = bu > 0.17f && bu < 0.83f && v > 0.22f && v < 0.88f;
    if (window) {
      const float sky = 0.25f + (v - 0.25f) * 0.5f;  // reflection brighter at the top
      const bool lit = bay == 1;
      if (lit) return glm::vec4(0.95f, 0.85f, 0.55f, 1);
      const bool mullion = std::abs(bu - 0.5f) < 0.02f;
      if (mullion) return glm::vec4(0.35f, 0.35f, 0.35f, 1);
      return glm::vec4(0.22f * sky + 0.1f, 0.32f * sky + 0.14f, 0.45f * sky + 0.2f, 1);
    }
    if (frame) return glm::vec4(0.32f, 0.30f, 0.28f, 1);
    if (v < 0.06f) wall *= 0.8f;  // floor band
    return wall;
  });
}

std::shared_ptr<Texture> MakeCheckerTexture(int size) {
  auto t = Fill("checker", size, [size](float, float, int x, int y) {
    // Multiplying before the integer division gives 8 x 8 squares at any size that 8 divides: at
    // 64, x = 7 is in square 0 and x = 8 in square 1.
    const bool odd = ((x * 8 / size) + (y * 8 / size)) % 2 != 0;
    const float g = odd ? 0.9f : 0.25f;
    return glm::vec4(g, g, g, 1);
  });
  t->filter = TextureFilter::Nearest;
  return t;
}

std::shared_ptr<Texture> MakeParticleTexture(int size) {
  auto t = Fill("particle", size, [](float u, float v, int, int) {
    // d is 0 at the centre and 1 at the middle of each side. The corners lie beyond 1, so the
    // clamp makes them fully transparent. Halfway out, alpha is 0.5.
    const float d = std::hypot(u - 0.5f, v - 0.5f) * 2.0f;
    const float a = std::clamp(1.0f - d, 0.0f, 1.0f);
    return glm::vec4(1, 1, 1, a * a * (3 - 2 * a));
  });
  t->wrap = TextureWrap::Clamp;
  return t;
}

std::shared_ptr<Texture> TextureLibrary::Get(const std::string& name, const std::filesystem::path& contentRoot) {
  // Held through making and loading, so two threads asking for one name share one texture. The
  // mutex is not recursive: a maker must not call Get.
  std::lock_guard lock(CacheMutex());
  auto& cache = Cache();
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  for (const Entry& e : kProcedural)
    if (name == e.name) return cache[name] = e.make();
  if (contentRoot.empty()) return nullptr;
  const std::filesystem::path file = contentRoot / "textures" / (name + ".png");
  // Files are cached by path, so the same name under two content roots stays two textures. Misses
  // are not cached, and a file added later is found by the next call.
  const std::string key = file.string();
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  if (!std::filesystem::is_regular_file(file)) return nullptr;
  auto t = LoadImageFile(file);
  if (t) cache[key] = t;
  return t;
}

std::vector<std::string> TextureLibrary::ProceduralNames() {
  std::vector<std::string> names;
  for (const Entry& e : kProcedural) names.emplace_back(e.name);
  return names;
}

void TextureLibrary::MakeAll() {
  // Get takes the lock for each name, so it must not be held here.
  for (const Entry& e : kProcedural) Get(e.name);
}

void TextureLibrary::Clear() {
  std::lock_guard lock(CacheMutex());
  // Drops the cache's references; textures still held elsewhere live on, and the next Get makes
  // new ones.
  Cache().clear();
}

}  // namespace engine
