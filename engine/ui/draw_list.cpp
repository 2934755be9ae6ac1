/*
 * Collects textured triangles into vertex, index and batch arrays, and reorders the batches so
 * that more of them merge. Quads and fans append their geometry, then extend the last batch or
 * open a new one. BatchSorter takes such a list with the first batch of each node, gives
 * overlapping nodes increasing depths, and copies the batches into a second list by depth and key.
 * It remembers its inputs, so Sort can reuse an order and Patch can rewrite just the vertices of
 * changed nodes. Patch therefore depends on an earlier Sort into the same output list.
 */
#include "engine/ui/draw_list.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {
namespace {

// Half away from zero like lround (the sum is exact in double), without the library call.
uint32_t Byte(float v) {
  // For 0.5 the product is 127.5, and adding 0.5 before truncation gives 128.
  return static_cast<uint32_t>(static_cast<double>(std::clamp(v, 0.0f, 1.0f) * 255.0f) + 0.5);
}

UiRect Bounds(const glm::vec2* p, std::size_t n) {
  UiRect r{p[0], p[0]};
  for (std::size_t i = 1; i < n; ++i) {
    r.min = glm::min(r.min, p[i]);
    r.max = glm::max(r.max, p[i]);
  }
  return r;
}

// Bounds that only touch the clip's edge count as outside, since they share no area with it.
bool OutsideClip(const UiRect& bounds, const ClipRect& clip) {
  return clip.enabled && (bounds.max.x <= clip.rect.min.x || bounds.min.x >= clip.rect.max.x ||
                          bounds.max.y <= clip.rect.min.y || bounds.min.y >= clip.rect.max.y);
}

}  // namespace

// Red takes the lowest byte and alpha the highest, so opaque red packs to 0xff0000ff.
uint32_t PackColor(const Color& c) { return Byte(c.r) | Byte(c.g) << 8 | Byte(c.b) << 16 | Byte(c.a) << 24; }

Color UnpackColor(uint32_t p) {
  return {static_cast<float>(p & 0xff) / 255.0f, static_cast<float>(p >> 8 & 0xff) / 255.0f,
          static_cast<float>(p >> 16 & 0xff) / 255.0f, static_cast<float>(p >> 24 & 0xff) / 255.0f};
}

void DrawList::Clear() {
  vertices_.clear();
  indices_.clear();
  batches_.clear();
  sealed_ = false;
}

// Once per quad: kept inline.
[[gnu::always_inline]] inline void DrawList::Batch(const Texture* texture, const ClipRect& clip, uint32_t indexCount, uint32_t vertexCount) {
  // Call this after the geometry is appended: a new batch finds its start by subtracting its
  // counts from the array sizes. A second quad with another texture starts at index 12 - 6 = 6 and
  // vertex 8 - 4 = 4. A sealed list opens a new batch even when texture and clip match, and that
  // uses up the seal.
  if (!sealed_ && !batches_.empty() && batches_.back().texture == texture && batches_.back().clip == clip) {
    batches_.back().indexCount += indexCount;
    batches_.back().vertexCount += vertexCount;
    return;
  }
  sealed_ = false;
  batches_.push_back({texture, clip, static_cast<uint32_t>(indices_.size() - indexCount), indexCount,
                      static_cast<uint32_t>(vertices_.size() - vertexCount), vertexCount});
}

bool DrawList::SameDraws(const DrawList& other) const {
  static_assert(sizeof(UiVertex) == 5 * sizeof(float), "vertices compare as bytes: no padding");
  // The cheap size test runs first and also keeps memcmp within both arrays.
  return vertices_.size() == other.vertices_.size() && indices_ == other.indices_ && batches_ == other.batches_ &&
         (vertices_.empty() ||
          std::memcmp(vertices_.data(), other.vertices_.data(), vertices_.size() * sizeof(UiVertex)) == 0);
}

void DrawList::OverwriteVertices(std::size_t at, const UiVertex* from, std::size_t count) {
  // Overwrites in place without growing, so the range at to at + count must already exist.
  std::copy(from, from + count, vertices_.begin() + static_cast<std::ptrdiff_t>(at));
}

void DrawList::Reserve(std::size_t vertices, std::size_t indices) {
  vertices_.reserve(vertices);
  indices_.reserve(indices);
}

// The source must be a different list, because growing these arrays would invalidate the ranges
// being read.
void DrawList::AppendBatches(const DrawList& source, std::size_t first, std::size_t end) {
  for (std::size_t b = first; b < end; ++b) {
    const DrawBatch& in = source.batches_[b];
    const auto base = static_cast<uint32_t>(vertices_.size());
    vertices_.insert(vertices_.end(), source.vertices_.begin() + in.firstVertex,
                     source.vertices_.begin() + in.firstVertex + in.vertexCount);
    const std::size_t at = indices_.size();
    indices_.resize(at + in.indexCount);
    const uint32_t* from = source.indices_.data() + in.firstIndex;
    uint32_t* to = indices_.data() + at;
    // Indices count from the start of their whole list, so they are rebased: index 9 in a batch
    // starting at vertex 8 becomes 21 when the copy starts at 20.
    for (uint32_t i = 0; i < in.indexCount; ++i) to[i] = from[i] - in.firstVertex + base;
    // Neighbours with equal texture and clip merge here, which is where sorting pays off.
    Batch(in.texture, in.clip, in.indexCount, in.vertexCount);
  }
}

// Needs at least one batch with vertices, and reads one continuous vertex run from the first batch
// to the end of the last.
UiRect BatchSorter::NodeBounds(const DrawList& source, std::size_t first, std::size_t end) {
  const auto& batches = source.batches();
  const UiVertex* v = source.vertices().data() + batches[first].firstVertex;
  const UiVertex* last = source.vertices().data() + batches[end - 1].firstVertex + batches[end - 1].vertexCount;
  UiRect bounds{v->position, v->position};
  for (; v < last; ++v) {
    bounds.min = glm::min(bounds.min, v->position);
    bounds.max = glm::max(bounds.max, v->position);
  }
  return bounds;
}

void BatchSorter::Sort(const DrawList& source, const std::vector<uint32_t>& nodeBatches, glm::vec2 screen,
                       DrawList& out) {
  out.Clear();
  const auto& batches = source.batches();
  const std::size_t nodes = nodeBatches.size();
  // Sized even when there are no nodes, because Patch compares this size with the batch count.
  placed_.assign(batches.size(), 0);
  if (nodes == 0) {
    ordered_ = false;
    return;
  }
  // A node's batches end where the next node's begin. With starts 0, 2, 2 and three batches, node
  // 0 has two, node 1 none and node 2 one.
  const auto batchEnd = [&](std::size_t n) { return n + 1 < nodes ? nodeBatches[n + 1] : batches.size(); };
  // Keys in order of first use, so the output does not depend on addresses.
  keys_.clear();
  batchKeys_.resize(batches.size());
  for (std::size_t b = 0; b < batches.size(); ++b) {
    int k = 0;
    while (k < static_cast<int>(keys_.size()) &&
           !(keys_[k].first == batches[b].texture && keys_[k].second == batches[b].clip))
      ++k;
    if (k == static_cast<int>(keys_.size())) keys_.emplace_back(batches[b].texture, batches[b].clip);
    batchKeys_[b] = k;
  }
  nodes_.assign(nodes, Node{});
  for (std::size_t n = 0; n < nodes; ++n) {
    const std::size_t first = nodeBatches[n], end = batchEnd(n);
    if (first == end) continue;
    Node& node = nodes_[n];
    node.bounds = NodeBounds(source, first, end);
    for (std::size_t b = first; b < end; ++b) {
      const int k = batchKeys_[b];
      // A node whose batches differ in key gets -1 and keeps it, as batch keys are never negative.
      node.key = b == first ? k : (node.key == k ? k : -1);
    }
  }
  // The same bounds and keys give the same order: only a moved or retextured node sorts again.
  const bool same = ordered_ && screen == lastScreen_ && nodes_ == lastNodes_ && nodeBatches == lastBatchNodes_ &&
                    batchKeys_ == lastBatchKeys_;
  if (!same) {
    // Saved before Order writes depths into nodes_, so the next call compares freshly built nodes
    // with equally fresh ones. Order also reads the saved batch starts and keys, so they must be
    // set first.
    lastNodes_ = nodes_;
    lastBatchKeys_ = batchKeys_;
    lastBatchNodes_ = nodeBatches;
    lastScreen_ = screen;
    Order(screen);
    ordered_ = true;
  }
  out.Reserve(source.vertices().size(), source.indices().size());
  for (const Item& it : items_) {
    // Records where each batch's vertices land in the output, for Patch to overwrite later.
    placed_[it.batch] = static_cast<uint32_t>(out.vertices().size());
    out.AppendBatches(source, it.batch, it.batch + 1);
  }
}

// Returns false when Sort has to run again. Only vertices are rewritten, so the caller must know
// that vertex counts, indices, textures and clips are still those of the last Sort.
bool BatchSorter::Patch(const DrawList& source, const std::vector<uint32_t>& nodeBatches,
                        const std::vector<uint8_t>& unchanged, DrawList& out) const {
  const auto& batches = source.batches();
  const std::size_t nodes = nodeBatches.size();
  if (!ordered_ || nodeBatches != lastBatchNodes_ || placed_.size() != batches.size() || unchanged.size() != nodes)
    return false;
  const auto batchEnd = [&](std::size_t n) { return n + 1 < nodes ? nodeBatches[n + 1] : batches.size(); };
  // A node that moved may cover others than before: then the order is made again.
  for (std::size_t n = 0; n < nodes; ++n)
    if (!unchanged[n] && nodeBatches[n] != batchEnd(n) && NodeBounds(source, nodeBatches[n], batchEnd(n)) != lastNodes_[n].bounds)
      return false;
  // Writing starts only after every node has passed the check, so a refusal leaves the output
  // untouched.
  for (std::size_t n = 0; n < nodes; ++n)
    if (!unchanged[n])
      for (std::size_t b = nodeBatches[n]; b < batchEnd(n); ++b)
        out.OverwriteVertices(placed_[b], source.vertices().data() + batches[b].firstVertex, batches[b].vertexCount);
  return true;
}

// Say A and C share a key and B, with another key, overlaps only A. In the order A, B, C the
// depths are 0, 1, 0, so the items become A, C, B and A merges with C.
void BatchSorter::Order(glm::vec2 screen) {
  const std::size_t nodes = lastBatchNodes_.size();
  const std::size_t batchCount = batchKeys_.size();
  const auto batchEnd = [&](std::size_t n) { return n + 1 < nodes ? lastBatchNodes_[n + 1] : batchCount; };
  // A coarse grid over the screen finds the earlier nodes a node may overlap.
  constexpr float kCell = 128.0f;
  const int cols = std::max(1, static_cast<int>(std::ceil(screen.x / kCell)));
  const int rows = std::max(1, static_cast<int>(std::ceil(screen.y / kCell)));
  grid_.resize(static_cast<std::size_t>(cols * rows));
  // Clearing the cells one by one keeps their storage for the next sort.
  for (auto& cell : grid_) cell.clear();
  items_.clear();
  for (std::size_t n = 0; n < nodes; ++n) {
    const std::size_t first = lastBatchNodes_[n], end = batchEnd(n);
    if (first == end) continue;
    Node& node = nodes_[n];
    // Bounds from 300 to 500 cover cells 2 and 3. Nodes beyond the screen are clamped into the
    // edge cells, so overlapping ones still share a cell.
    const int x0 = std::clamp(static_cast<int>(node.bounds.min.x / kCell), 0, cols - 1);
    const int x1 = std::clamp(static_cast<int>(node.bounds.max.x / kCell), 0, cols - 1);
    const int y0 = std::clamp(static_cast<int>(node.bounds.min.y / kCell), 0, rows - 1);
    const int y1 = std::clamp(static_cast<int>(node.bounds.max.y / kCell), 0, rows - 1);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        auto& cell = grid_[static_cast<std::size_t>(y * cols + x)];
        // The cell holds only earlier nodes, as this one is added after the loop. Meeting the same
        // node again in another cell is harmless, since depth takes a maximum.
        for (uint32_t m : cell) {
          const Node& other = nodes_[m];
          if (!node.bounds.Overlaps(other.bounds)) continue;
          // Nodes with mixed keys never count as the same batch, so whatever overlaps them later
          // goes a level deeper.
          const bool sameBatch = node.key >= 0 && node.key == other.key;
          node.depth = std::max(node.depth, other.depth + (sameBatch ? 0 : 1));
        }
        cell.push_back(static_cast<uint32_t>(n));
      }
    for (std::size_t b = first; b < end; ++b)
      items_.push_back({node.depth, batchKeys_[b], static_cast<uint32_t>(n), static_cast<uint32_t>(b)});
  }
  // Equal depth and key: drawn in their first order. Overlapping draws never share a depth
  // unless they share the key, so this keeps every covering.
  std::stable_sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
    return a.depth != b.depth ? a.depth < b.depth : a.key < b.key;
  });
}

void DrawList::AddQuad(const glm::vec2 corners[4], const glm::vec2 uvs[4], uint32_t color, const Texture* texture,
                       const ClipRect& clip) {
  // Only quads wholly outside are dropped; one partly inside is kept whole, and its clip travels
  // with the batch.
  if (clip.enabled && OutsideClip(Bounds(corners, 4), clip)) return;
  const auto base = static_cast<uint32_t>(vertices_.size());
  vertices_.resize(base + 4);
  UiVertex* v = vertices_.data() + base;
  for (int i = 0; i < 4; ++i) v[i] = {corners[i], uvs[i], color};
  const std::size_t at = indices_.size();
  indices_.resize(at + 6);
  uint32_t* index = indices_.data() + at;
  // Two triangles sharing the diagonal from corner 0 to corner 2, so corners must be given in
  // order around the quad.
  index[0] = base;
  index[1] = base + 1;
  index[2] = base + 2;
  index[3] = base;
  index[4] = base + 2;
  index[5] = base + 3;
  Batch(texture, clip, 6, 4);
}

// Triangles all start from the first vertex, which suits convex outlines given in order. Five
// vertices make three triangles and nine indices; fewer than three draw nothing.
void DrawList::AddFan(const UiVertex* vertices, std::size_t count, const Texture* texture, const ClipRect& clip) {
  if (count < 3) return;
  UiRect bounds{vertices[0].position, vertices[0].position};
  for (std::size_t i = 1; i < count; ++i) {
    bounds.min = glm::min(bounds.min, vertices[i].position);
    bounds.max = glm::max(bounds.max, vertices[i].position);
  }
  if (OutsideClip(bounds, clip)) return;
  const auto base = static_cast<uint32_t>(vertices_.size());
  vertices_.insert(vertices_.end(), vertices, vertices + count);
  for (std::size_t i = 1; i + 1 < count; ++i) {
    indices_.push_back(base);
    indices_.push_back(base + static_cast<uint32_t>(i));
    indices_.push_back(base + static_cast<uint32_t>(i + 1));
  }
  Batch(texture, clip, static_cast<uint32_t>((count - 2) * 3), static_cast<uint32_t>(count));
}

}  // namespace engine
