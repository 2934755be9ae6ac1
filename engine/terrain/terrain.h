#pragma once
// A height field with texture-layer weights: solid through a TerrainCollider on its own object
// (added when missing, fed the same heights and size) and drawn as chunk meshes under a child
// "Terrain Chunks" with a splat material blending up to four layer textures by the weights.
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace engine {

class Material;
class Mesh;
class Scene;
class Texture;

struct TerrainLayer {
  std::string texture;     // a TextureLibrary name ("asphalt", "sand", "grass", ...)
  float tileSize = 10.0f;  // metres per texture repeat
  static void Describe(TypeBuilder<TerrainLayer>& t);
};

// One render chunk: vertices in the terrain's local frame (the min corner at the origin).
struct TerrainChunk {
  std::shared_ptr<Mesh> mesh;
  int x = 0, z = 0;  // chunk index
};

class Terrain : public Component {
 public:
  glm::vec3 size{1000, 100, 1000};   // x extent, height scale, z extent; the object's position is the min corner
  std::vector<TerrainLayer> layers;  // layer 0 asphalt, 1 sand, 2 grass in this game
  // Height samples per render-grid step (1 = every sample becomes a vertex). 0 chooses: a vertex
  // every ~12 m where that stays within 0.25 m of every sample, finer otherwise (at most ~1.1 M
  // vertices in all).
  int renderStep = 0;
  int chunkQuads = 64;  // render-grid quads per chunk side

  // heights: res × res samples, row-major (x fastest), 0..1 × size.y. A live terrain updates its
  // collider and chunks at once (set `size` first).
  void SetHeights(int resolution, std::vector<float> heights01);
  // weights: res × res cells × layers.size(), layer fastest, each cell summing to 1. Cell (x, z)
  // covers [x, x + 1) × [z, z + 1) of size.x / res by size.z / res from the min corner. Only the
  // first four layers are drawn; the queries see all.
  void SetAlphamaps(int resolution, std::vector<float> weights);

  // World y of the surface under worldPos (x, z), on the same two triangles per sample quad as
  // the collider; the edge height outside the map. Without heights the terrain is flat at its
  // position. Only the object's position counts (no rotation or scale).
  float SampleHeight(const glm::vec3& worldPos) const;
  // The cell under worldPos, clamped to the map: one weight per alphamap layer. Without
  // alphamaps everything is layer 0.
  std::vector<float> GetLayerWeights(const glm::vec3& worldPos) const;
  int GetMainLayer(const glm::vec3& worldPos) const;  // largest weight, first on ties; -1 without layers
  static Terrain* Active(Scene& scene);               // the scene's first active terrain

  int heightmapResolution() const { return heightRes_; }
  const std::vector<float>& heights() const { return heights_; }
  int alphamapResolution() const { return alphaRes_; }
  const std::vector<float>& alphamaps() const { return alphamaps_; }

  // The draw data, rebuilt on demand from the heights, alphamaps and layers (no GL involved).
  const std::vector<TerrainChunk>& chunks();
  const std::shared_ptr<Material>& material();
  // Re-reads size, layers and heights into the collider, the chunks and the material (done on
  // enable; call after editing `size`, `layers`, `renderStep` or `chunkQuads` of a live terrain
  // without calling SetHeights).
  void Apply();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  static void Describe(TypeBuilder<Terrain>& t);

  // For the data layer: small inline fixtures ("heights": res² floats, "alphamaps": res² × layers).
  std::vector<float> dataHeights_;
  std::vector<float> dataAlphamaps_;

 private:
  void TakeDataArrays();
  void BuildChunks();
  void BuildMaterial();
  void SyncCollider();
  void SyncChunkObjects();
  float HeightAt(int x, int z) const;  // normalised sample, indices clamped
  int ChooseStep() const;

  int heightRes_ = 0;
  std::vector<float> heights_;
  int alphaRes_ = 0;
  int alphaLayers_ = 0;
  std::vector<float> alphamaps_;
  std::vector<TerrainChunk> chunks_;
  std::shared_ptr<Material> material_;
  std::shared_ptr<Texture> control_;
  bool chunksDirty_ = true;
  bool materialDirty_ = true;
  Ref<GameObject> chunkRoot_;
};

}  // namespace engine
