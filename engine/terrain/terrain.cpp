/*
 * Turns a square grid of heights and per-cell layer weights into a collider, a set of render mesh
 * chunks and one shared material. OnEnable builds it all through Apply; SetHeights and
 * SetAlphamaps later refresh just the parts they affect. Two dirty flags let chunks() and
 * material() rebuild on demand, so a headless terrain makes meshes only when asked. Height
 * queries, the collider and the render mesh split quads along the same diagonal, so they agree on
 * the ground. size, layers and the grid settings are plain fields that nothing here watches: call
 * Apply after changing them.
 */
#include "engine/terrain/terrain.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/data/type_builder.h"
#include "engine/physics/terrain_collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture.h"
#include "engine/render/texture_library.h"

namespace engine {
namespace {

// The render grid aims at one vertex every this many metres...
constexpr float kRenderSpacing = 12.0f;
// ...unless that strays further than this from a height sample (then it gets finer)...
constexpr float kMaxRenderError = 0.25f;
// ...but never finer than this many vertices over the whole map.
constexpr std::size_t kMaxRenderVertices = 1100000;
// One layer for each channel of the RGBA control texture, and one for each splat sampler in the
// shader.
constexpr int kMaxDrawnLayers = 4;

// Live terrains of a scene in the order they were enabled, so Active() need not walk the scene.
struct TerrainList {
  explicit TerrainList(Scene&) {}
  // Not owned. OnEnable adds a terrain and OnDisable takes it out.
  std::vector<Terrain*> live;
};

// Heights on the collider's triangles: Bullet's height field splits each quad along the
// diagonal from (x + 1, z) to (x, z + 1).
float OnTriangles(float h00, float h10, float h01, float h11, float fx, float fz) {
  // Each half is a plane through three corners. With h10 = 1 and the other corners 0, the point
  // (0.75, 0.5) lies in the second half and gives 0.5 * 1 = 0.5, where bilinear blending would
  // give 0.375.
  if (fx + fz <= 1.0f) return h00 + fx * (h10 - h00) + fz * (h01 - h00);
  return h11 + (1.0f - fx) * (h01 - h11) + (1.0f - fz) * (h10 - h11);
}

// Sample indices the render grid uses along one axis: every `step`-th and always the last.
std::vector<int> GridLines(int res, int step) {
  // For 10 samples and step 4 the lines are 0, 4, 8 and 9. The last strip may be narrower, but the
  // mesh still reaches the terrain's edge.
  std::vector<int> lines;
  for (int i = 0; i < res - 1; i += step) lines.push_back(i);
  lines.push_back(res - 1);
  return lines;
}

}  // namespace

void TerrainLayer::Describe(TypeBuilder<TerrainLayer>& t) {
  t.Name("TerrainLayer");
  t.Field("texture", &TerrainLayer::texture);
  t.Field("tileSize", &TerrainLayer::tileSize);
}

// Samples are stored row by row, z * resolution + x, as fractions of size.y. A wrong count is
// logged and the old heights stay.
void Terrain::SetHeights(int resolution, std::vector<float> heights01) {
  if (resolution < 2 ||
      heights01.size() != static_cast<std::size_t>(resolution) * static_cast<std::size_t>(resolution)) {
    Log::Error("Terrain: heights need resolution × resolution samples, resolution at least 2");
    return;
  }
  heightRes_ = resolution;
  heights_ = std::move(heights01);
  chunksDirty_ = true;
  // A disabled terrain just keeps the data; Apply builds from it on the next enable.
  if (!isActiveAndEnabled()) return;
  SyncCollider();
  SyncChunkObjects();
}

// Each cell holds its weights side by side, one per layer. With no layers set yet, the layer count
// is taken from the array: 32 weights at resolution 4 mean 2 layers.
void Terrain::SetAlphamaps(int resolution, std::vector<float> weights) {
  const std::size_t cells =
      static_cast<std::size_t>(std::max(resolution, 0)) * static_cast<std::size_t>(std::max(resolution, 0));
  // The resolution test must come first: it stops a cell count of 0 from reaching the modulo.
  if (resolution < 1 || weights.empty() || weights.size() % cells != 0 ||
      (!layers.empty() && weights.size() != cells * layers.size())) {
    Log::Error("Terrain: alphamaps need resolution × resolution cells × one weight per layer");
    return;
  }
  alphaRes_ = resolution;
  alphaLayers_ = static_cast<int>(weights.size() / cells);
  alphamaps_ = std::move(weights);
  materialDirty_ = true;
  // The chunks share the material, which is updated in place.
  if (isActiveAndEnabled() && chunkRoot_) BuildMaterial();
}

float Terrain::HeightAt(int x, int z) const {
  // Indices past the border read the edge sample. Heights must be set, since with none the clamp's
  // bounds would cross.
  x = std::clamp(x, 0, heightRes_ - 1);
  z = std::clamp(z, 0, heightRes_ - 1);
  return heights_[static_cast<std::size_t>(z) * static_cast<std::size_t>(heightRes_) + static_cast<std::size_t>(x)];
}

// Works from the object's position alone; rotation and scale play no part. Points outside the
// terrain take the height of the nearest edge. With 101 samples over 1000 m, a point 255 m in has
// gx = 25.5: cell 25, halfway across.
float Terrain::SampleHeight(const glm::vec3& worldPos) const {
  const glm::vec3 origin = transform().position();
  if (heightRes_ < 2 || size.x <= 0.0f || size.z <= 0.0f) return origin.y;
  const float cells = static_cast<float>(heightRes_ - 1);
  const float gx = std::clamp((worldPos.x - origin.x) / size.x * cells, 0.0f, cells);
  const float gz = std::clamp((worldPos.z - origin.z) / size.z * cells, 0.0f, cells);
  // Capping at heightRes_ - 2 puts the far edge in the last cell with a fraction of 1, so x0 + 1
  // is still a sample.
  const int x0 = std::min(static_cast<int>(gx), heightRes_ - 2), z0 = std::min(static_cast<int>(gz), heightRes_ - 2);
  const float h = OnTriangles(HeightAt(x0, z0), HeightAt(x0 + 1, z0), HeightAt(x0, z0 + 1), HeightAt(x0 + 1, z0 + 1),
                              gx - static_cast<float>(x0), gz - static_cast<float>(z0));
  return origin.y + h * size.y;
}

std::vector<float> Terrain::GetLayerWeights(const glm::vec3& worldPos) const {
  // Without alphamaps the first layer covers everything, the same rule BuildMaterial draws by.
  // With no layers either, the result is empty.
  if (alphaRes_ < 1 || alphaLayers_ < 1) {
    std::vector<float> w(layers.size(), 0.0f);
    if (!w.empty()) w[0] = 1.0f;
    return w;
  }
  const glm::vec3 origin = transform().position();
  auto cell = [&](float local, float extent) {
    // Takes the cell the point is in, without blending: 4 cells over 100 m put 60 m at 2.4, so
    // cell 2. The clamp happens on the float, before the cast, so far-off points cannot overflow
    // the integer.
    const float f = extent > 0.0f ? std::floor(local / extent * static_cast<float>(alphaRes_)) : 0.0f;
    return static_cast<std::size_t>(std::clamp(f, 0.0f, static_cast<float>(alphaRes_ - 1)));
  };
  const std::size_t x = cell(worldPos.x - origin.x, size.x), z = cell(worldPos.z - origin.z, size.z);
  const std::size_t n = static_cast<std::size_t>(alphaLayers_);
  const auto first =
      alphamaps_.begin() + static_cast<std::ptrdiff_t>((z * static_cast<std::size_t>(alphaRes_) + x) * n);
  return {first, first + static_cast<std::ptrdiff_t>(n)};
}

int Terrain::GetMainLayer(const glm::vec3& worldPos) const {
  const std::vector<float> w = GetLayerWeights(worldPos);
  // Without this, max_element on an empty range would give index 0, a layer that does not exist.
  if (w.empty()) return -1;
  return static_cast<int>(std::max_element(w.begin(), w.end()) - w.begin());  // the first of equals
}

// Gives the terrain that has been enabled the longest, or null when none is.
Terrain* Terrain::Active(Scene& scene) {
  TerrainList* list = scene.FindExtension<TerrainList>();
  return list && !list->live.empty() ? list->live.front() : nullptr;
}

// Picks how many samples one render quad spans. A positive renderStep wins outright. Otherwise the
// step starts from the wanted spacing and is halved until the mesh is close enough to the samples
// or the vertex limit forbids going finer. With 1001 samples over 2000 m the spacing is 2 m, so
// the steps tried are 6, 3 and 1. Needs at least 2 samples a side, as cells is a divisor.
int Terrain::ChooseStep() const {
  if (renderStep > 0) return renderStep;
  const float cells = static_cast<float>(heightRes_ - 1);
  const float spacing = std::max(size.x, size.z) / cells;
  int step = std::max(1, static_cast<int>(kRenderSpacing / std::max(spacing, 1e-3f)));
  auto vertices = [&](int s) {
    const std::size_t n = GridLines(heightRes_, s).size();
    return n * n;
  };
  // A step of 1 uses every sample and has no error to measure.
  while (step > 1) {
    if (vertices(step / 2) > kMaxRenderVertices) break;  // finer would be too many
    // Largest gap between the samples and the render triangles at this step.
    const std::vector<int> lines = GridLines(heightRes_, step);
    float worst = 0.0f;
    // Both loops stop once the limit is passed, since the exact worst gap does not matter then.
    for (std::size_t j = 0; j + 1 < lines.size() && worst <= kMaxRenderError; ++j)
      for (std::size_t i = 0; i + 1 < lines.size() && worst <= kMaxRenderError; ++i) {
        const int x0 = lines[i], x1 = lines[i + 1], z0 = lines[j], z1 = lines[j + 1];
        const float h00 = HeightAt(x0, z0), h10 = HeightAt(x1, z0), h01 = HeightAt(x0, z1), h11 = HeightAt(x1, z1);
        for (int z = z0; z <= z1; ++z)
          for (int x = x0; x <= x1; ++x) {
            const float fx = static_cast<float>(x - x0) / static_cast<float>(x1 - x0);
            const float fz = static_cast<float>(z - z0) / static_cast<float>(z1 - z0);
            // Heights are fractions, so size.y turns the gap into metres before it meets
            // kMaxRenderError.
            worst = std::max(worst, std::abs(OnTriangles(h00, h10, h01, h11, fx, fz) - HeightAt(x, z)) * size.y);
          }
      }
    if (worst <= kMaxRenderError) break;
    step /= 2;
  }
  return step;
}

void Terrain::BuildChunks() {
  chunks_.clear();
  chunksDirty_ = false;
  // Without heights: a flat sheet.
  const bool flat = heightRes_ < 2;
  const int res = flat ? 2 : heightRes_;
  const std::vector<float> flatHeights(4, 0.0f);
  const std::vector<float>& h = flat ? flatHeights : heights_;
  auto height = [&](int x, int z) {
    x = std::clamp(x, 0, res - 1);
    z = std::clamp(z, 0, res - 1);
    return h[static_cast<std::size_t>(z) * static_cast<std::size_t>(res) + static_cast<std::size_t>(x)];
  };
  const int step = flat ? 1 : std::max(ChooseStep(), 1);
  const std::vector<int> lines = GridLines(res, step);
  const int quads = static_cast<int>(lines.size()) - 1;
  const int perChunk = std::max(chunkQuads, 1);
  // Rounds up so leftover quads get a chunk: 167 quads at 64 per chunk make 3 chunks, the last 39
  // quads wide.
  const int chunkCount = (quads + perChunk - 1) / perChunk;
  const float cells = static_cast<float>(res - 1);
  const float dx = size.x / cells, dz = size.z / cells;
  for (int cz = 0; cz < chunkCount; ++cz)
    for (int cx = 0; cx < chunkCount; ++cx) {
      const int i0 = cx * perChunk, i1 = std::min(i0 + perChunk, quads);
      const int j0 = cz * perChunk, j1 = std::min(j0 + perChunk, quads);
      const int w = i1 - i0 + 1;
      std::vector<glm::vec3> verts, normals;
      std::vector<glm::vec2> uv;
      // The bounds are inclusive, so neighbouring chunks each hold their own copy of the shared
      // edge's vertices and no gap opens between them.
      for (int j = j0; j <= j1; ++j)
        for (int i = i0; i <= i1; ++i) {
          const int x = lines[static_cast<std::size_t>(i)], z = lines[static_cast<std::size_t>(j)];
          // Positions come from the sample index, not the grid line's number, so a narrower last
          // strip still lands in the right place. They are relative to the terrain's corner.
          verts.emplace_back(static_cast<float>(x) * dx, height(x, z) * size.y, static_cast<float>(z) * dz);
          uv.emplace_back(static_cast<float>(x) / cells, static_cast<float>(z) / cells);
          // Slopes from the neighbouring grid lines, so both chunks along an edge agree.
          const int xl = lines[static_cast<std::size_t>(std::max(i - 1, 0))];
          const int xr = lines[static_cast<std::size_t>(std::min(i + 1, quads))];
          const int zd = lines[static_cast<std::size_t>(std::max(j - 1, 0))];
          const int zu = lines[static_cast<std::size_t>(std::min(j + 1, quads))];
          // The run is measured in samples, which keeps the slope right at the borders, where one
          // side has no neighbour, and beside a narrower last strip. There are always two grid
          // lines or more, so it is never 0.
          const float sx = (height(xr, z) - height(xl, z)) * size.y / (static_cast<float>(xr - xl) * dx);
          const float sz = (height(x, zu) - height(x, zd)) * size.y / (static_cast<float>(zu - zd) * dz);
          // For a surface y = f(x, z) the upward normal is (-df/dx, 1, -df/dz).
          normals.push_back(glm::normalize(glm::vec3(-sx, 1.0f, -sz)));
        }
      std::vector<uint32_t> tris;
      tris.reserve(static_cast<std::size_t>((i1 - i0) * (j1 - j0) * 6));
      for (int j = 0; j < j1 - j0; ++j)
        for (int i = 0; i < i1 - i0; ++i) {
          // w counts the vertices in a row, one more than its quads; indices start at 0 in each
          // chunk.
          const auto at = [&](int a, int b) { return static_cast<uint32_t>((j + b) * w + (i + a)); };
          // Clockwise from above, split like the collider's quads.
          tris.insert(tris.end(), {at(0, 0), at(0, 1), at(1, 0), at(1, 0), at(0, 1), at(1, 1)});
        }
      auto mesh = std::make_shared<Mesh>("Terrain Chunk " + std::to_string(cx) + "_" + std::to_string(cz));
      mesh->SetVertices(std::move(verts));
      mesh->SetNormals(std::move(normals));
      mesh->SetUV(std::move(uv));
      mesh->SetTriangles(std::move(tris));
      mesh->RecalculateBounds();
      chunks_.push_back({std::move(mesh), cx, cz});
    }
}

// A rebuild clears the list, so references to its elements do not outlast a change of heights or
// an Apply.
const std::vector<TerrainChunk>& Terrain::chunks() {
  if (chunksDirty_) BuildChunks();
  return chunks_;
}

void Terrain::BuildMaterial() {
  materialDirty_ = false;
  // Created once and then edited in place, so the chunk renderers that hold it pick up new layers
  // without being touched.
  if (!material_) {
    material_ = std::make_shared<Material>("Terrain", ShaderKind::Terrain);
    material_->smoothness = 0.05f;
  }
  glm::vec4 tiling(0.0f);
  for (int i = 0; i < kMaxDrawnLayers; ++i) {
    const std::string slot = "_Splat" + std::to_string(i);
    if (i >= static_cast<int>(layers.size())) {
      // Clears what a longer layer list may have left in this slot.
      material_->SetTexture(slot, std::shared_ptr<Texture>());
      continue;
    }
    const TerrainLayer& layer = layers[static_cast<std::size_t>(i)];
    // No content root is passed, so this call reads no PNG files.
    auto texture = TextureLibrary::Get(layer.texture);
    if (!texture) {
      Log::Warning("Terrain on " + gameObject().Path() + ": no texture \"" + layer.texture + "\"");
      texture = TextureLibrary::Get("white");
    }
    material_->SetTexture(slot, texture);
    // The shader wants repeats per metre: a tile of 4 m gives 0.25. The floor keeps a tile size of
    // 0 from dividing by zero.
    tiling[i] = 1.0f / std::max(layer.tileSize, 1e-3f);
  }
  material_->SetVector("_SplatTiling", tiling);
  if (layers.size() > kMaxDrawnLayers) Log::Warning("Terrain: only the first four layers are drawn");

  // The weights as RGBA; GL's v runs from the bottom row, so alphamap row z goes to row res-1-z.
  const int res = std::max(alphaRes_, 1);
  // Reused while the resolution stays the same; EditPixels below raises its version, so the
  // renderer uploads the new weights.
  if (!control_ || control_->width() != res) control_ = std::make_shared<Texture>(res, res, "TerrainControl");
  control_->filter = TextureFilter::Linear;
  control_->wrap = TextureWrap::Clamp;
  std::vector<uint8_t>& px = control_->EditPixels();
  const std::size_t n = static_cast<std::size_t>(alphaLayers_);
  for (int z = 0; z < res; ++z)
    for (int x = 0; x < res; ++x) {
      const std::size_t cell =
          static_cast<std::size_t>(z) * static_cast<std::size_t>(res) + static_cast<std::size_t>(x);
      // With res 4, alphamap row 0 is written to texture row 3.
      uint8_t* out =
          &px[(static_cast<std::size_t>(res - 1 - z) * static_cast<std::size_t>(res) + static_cast<std::size_t>(x)) *
              4];
      for (std::size_t l = 0; l < 4; ++l) {
        // Layers the map does not have get weight 0. With no map at all the first channel is full,
        // so the first layer covers the ground.
        float v = alphaRes_ > 0 ? (l < n ? alphamaps_[cell * n + l] : 0.0f) : (l == 0 ? 1.0f : 0.0f);
        out[l] = static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
      }
    }
  material_->SetTexture("_Control", control_);
}

const std::shared_ptr<Material>& Terrain::material() {
  if (materialDirty_ || !material_) BuildMaterial();
  return material_;
}

void Terrain::SyncCollider() {
  auto* collider = gameObject().GetComponent<TerrainCollider>();
  // The terrain brings its own collider when the object has none, and an existing one is refilled.
  if (!collider) collider = gameObject().AddComponent<TerrainCollider>();
  collider->size = size;
  if (heightRes_ >= 2)
    collider->SetHeights(heightRes_, heightRes_, heights_);
  else
    collider->SetHeights(2, 2, std::vector<float>(4, 0.0f));
}

void Terrain::SyncChunkObjects() {
  // Headless nothing is drawn; chunks() still builds the meshes for whoever asks.
  if (!runtime().rendering()) return;
  const std::shared_ptr<Material>& mat = material();
  const std::vector<TerrainChunk>& list = chunks();
  if (GameObject* old = chunkRoot_.get()) {
    // Same layout: new meshes into the same objects.
    if (old->children().size() == list.size()) {
      for (std::size_t i = 0; i < list.size(); ++i) {
        GameObject& o = *old->children()[i];
        o.SetName(list[i].mesh->name());
        if (auto* filter = o.GetComponent<MeshFilter>()) filter->SetSharedMesh(list[i].mesh);
        if (auto* r = o.GetComponent<MeshRenderer>()) r->materials = {mat};
      }
      return;
    }
    // Switched off first, so the old chunks are out of the scene's way whenever Destroy takes
    // effect.
    old->SetActive(false);
    runtime().Destroy(old);
  }
  GameObject* root = scene().CreateObject("Terrain Chunks", &gameObject());
  // The root and chunks copy the terrain's layer, so a camera's culling mask treats them as it
  // does the terrain.
  root->SetLayer(gameObject().layer());
  chunkRoot_ = root;
  for (const TerrainChunk& c : list) {
    GameObject* o = scene().CreateObject(c.mesh->name(), root);
    o->SetLayer(gameObject().layer());
    o->AddComponent<MeshFilter>()->SetSharedMesh(c.mesh);
    auto* r = o->AddComponent<MeshRenderer>();
    r->materials = {mat};
    // Gentle hills barely shadow themselves; the shadow map is better spent on what stands on them.
    r->castShadows = false;
    r->receiveShadows = true;
  }
}

void Terrain::Apply() {
  // Both flags must be set before SyncChunkObjects, because material() and chunks() rebuild only
  // when marked.
  chunksDirty_ = true;
  materialDirty_ = true;
  SyncCollider();
  SyncChunkObjects();
}

void Terrain::TakeDataArrays() {
  if (!dataHeights_.empty()) {
    // The resolution is the rounded square root: 16641 values give 129. A count that is not square
    // fails in SetHeights: 10 values round to 3, and 9 is not 10. The array is passed by copy, so
    // the field keeps what was loaded.
    const int res = static_cast<int>(std::lround(std::sqrt(static_cast<double>(dataHeights_.size()))));
    SetHeights(res, dataHeights_);
  }
  if (!dataAlphamaps_.empty()) {
    // Layers must be loaded by now, as their number splits the array into cells; an empty list
    // counts as one weight per cell.
    const std::size_t perCell = std::max<std::size_t>(layers.size(), 1);
    const int res = static_cast<int>(std::lround(std::sqrt(static_cast<double>(dataAlphamaps_.size() / perCell))));
    SetAlphamaps(res, dataAlphamaps_);
  }
}

void Terrain::Awake() { TakeDataArrays(); }

void Terrain::OnEnable() {
  // Goes to the back of the list, so enabling a second terrain does not change which one Active
  // returns.
  scene().Extension<TerrainList>().live.push_back(this);
  Apply();
}

void Terrain::OnDisable() {
  // Erasing keeps the order of the rest, so the next longest enabled terrain becomes the active
  // one.
  if (TerrainList* list = scene().FindExtension<TerrainList>()) std::erase(list->live, this);
}

void Terrain::Describe(TypeBuilder<Terrain>& t) {
  t.Name("Terrain");
  t.Field("size", &Terrain::size);
  t.Field("layers", &Terrain::layers);
  t.Field("renderStep", &Terrain::renderStep);
  t.Field("chunkQuads", &Terrain::chunkQuads);
  // Heights and alphamaps bind to the loaded arrays, not the live ones, so SetHeights and
  // SetAlphamaps leave these fields unchanged.
  t.Field("heights", &Terrain::dataHeights_);
  t.Field("alphamaps", &Terrain::dataAlphamaps_);
}

}  // namespace engine
