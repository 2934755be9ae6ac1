#pragma once
// What the UI draws in one frame, built on the CPU: vertices in screen pixels (origin
// bottom-left), triangles, and batches that share a texture and a clip rect. The GL backend
// draws it as it is; headless code and tests read it.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/math/color.h"
#include "engine/ui/ui_rect.h"

namespace engine {

class Texture;

struct UiVertex {
  glm::vec2 position;  // screen pixels
  glm::vec2 uv;        // 0..1, v = 0 at the top row of the texture
  uint32_t color;      // RGBA8, red in the lowest byte
};

struct DrawBatch {
  const Texture* texture = nullptr;
  ClipRect clip;
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
  uint32_t firstVertex = 0;  // the vertices its indices use, contiguous
  uint32_t vertexCount = 0;
  friend bool operator==(const DrawBatch&, const DrawBatch&) = default;
};

uint32_t PackColor(const Color& c);
Color UnpackColor(uint32_t packed);

class DrawList {
 public:
  void Clear();

  // Corners in order bottom-left, top-left, top-right, bottom-right. A quad wholly outside an
  // enabled clip rect is dropped.
  void AddQuad(const glm::vec2 corners[4], const glm::vec2 uvs[4], uint32_t color, const Texture* texture,
               const ClipRect& clip);
  // A convex polygon as a fan around its first vertex.
  void AddFan(const UiVertex* vertices, std::size_t count, const Texture* texture, const ClipRect& clip);

  // The next draw starts a batch of its own, even with the same texture and clip.
  void Seal() { sealed_ = true; }
  // Appends batches [first, end) of `source` (they must each use their own vertices).
  void AppendBatches(const DrawList& source, std::size_t first, std::size_t end);
  void Reserve(std::size_t vertices, std::size_t indices);
  // Replaces `count` vertices from `at` on, keeping the triangles and batches.
  void OverwriteVertices(std::size_t at, const UiVertex* from, std::size_t count);

  const std::vector<UiVertex>& vertices() const { return vertices_; }
  const std::vector<uint32_t>& indices() const { return indices_; }
  const std::vector<DrawBatch>& batches() const { return batches_; }
  std::size_t quadCount() const { return indices_.size() / 6; }
  // The same vertices bit for bit, the same indices and batches.
  bool SameDraws(const DrawList& other) const;

 private:
  void Batch(const Texture* texture, const ClipRect& clip, uint32_t indexCount, uint32_t vertexCount);

  std::vector<UiVertex> vertices_;
  std::vector<uint32_t> indices_;
  std::vector<DrawBatch> batches_;
  bool sealed_ = false;
};

// Puts the draws of `source` into `out` in an order that needs fewer batches while keeping what
// covers what: a node's draws may move before those of earlier nodes they do not overlap on
// screen. `nodeBatches[i]` is the first batch of node i in `source` (each node's batches sealed
// from the next's). Kept from frame to frame: its buffers, and the order while every node keeps
// its screen bounds and textures.
class BatchSorter {
 public:
  void Sort(const DrawList& source, const std::vector<uint32_t>& nodeBatches, glm::vec2 screen, DrawList& out);
  // After a Sort into `out` of a source with the same batches and triangles as `source`: writes
  // the vertices of the nodes not marked `unchanged` where that Sort put them, and true; false
  // (and nothing written) when such a node's bounds moved, which may change the order.
  bool Patch(const DrawList& source, const std::vector<uint32_t>& nodeBatches, const std::vector<uint8_t>& unchanged,
             DrawList& out) const;

 private:
  struct Node {
    UiRect bounds;
    int key = -1;  // its one key, or -1 when it draws with several
    int depth = 0;
    friend bool operator==(const Node&, const Node&) = default;
  };
  struct Item {
    int depth, key;
    uint32_t node, batch;
  };
  void Order(glm::vec2 screen);
  static UiRect NodeBounds(const DrawList& source, std::size_t first, std::size_t end);

  std::vector<std::pair<const Texture*, ClipRect>> keys_;
  std::vector<int> batchKeys_, lastBatchKeys_;
  std::vector<Node> nodes_, lastNodes_;
  std::vector<uint32_t> lastBatchNodes_;
  std::vector<std::vector<uint32_t>> grid_;
  std::vector<Item> items_;
  std::vector<uint32_t> placed_;  // per source batch: its first vertex in the sorted list
  glm::vec2 lastScreen_{-1.0f};
  bool ordered_ = false;
};

}  // namespace engine
