#include "engine/ui/draw_list.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

uint32_t Byte(float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

UiRect Bounds(const glm::vec2* p, std::size_t n) {
  UiRect r{p[0], p[0]};
  for (std::size_t i = 1; i < n; ++i) {
    r.min = glm::min(r.min, p[i]);
    r.max = glm::max(r.max, p[i]);
  }
  return r;
}

bool OutsideClip(const UiRect& bounds, const ClipRect& clip) {
  return clip.enabled && (bounds.max.x <= clip.rect.min.x || bounds.min.x >= clip.rect.max.x ||
                          bounds.max.y <= clip.rect.min.y || bounds.min.y >= clip.rect.max.y);
}

}  // namespace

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

void DrawList::Batch(const Texture* texture, const ClipRect& clip, uint32_t indexCount, uint32_t vertexCount) {
  if (!sealed_ && !batches_.empty() && batches_.back().texture == texture && batches_.back().clip == clip) {
    batches_.back().indexCount += indexCount;
    batches_.back().vertexCount += vertexCount;
    return;
  }
  sealed_ = false;
  batches_.push_back({texture, clip, static_cast<uint32_t>(indices_.size() - indexCount), indexCount,
                      static_cast<uint32_t>(vertices_.size() - vertexCount), vertexCount});
}

void DrawList::AppendBatches(const DrawList& source, std::size_t first, std::size_t end) {
  for (std::size_t b = first; b < end; ++b) {
    const DrawBatch& in = source.batches_[b];
    const auto base = static_cast<uint32_t>(vertices_.size());
    vertices_.insert(vertices_.end(), source.vertices_.begin() + in.firstVertex,
                     source.vertices_.begin() + in.firstVertex + in.vertexCount);
    for (uint32_t i = in.firstIndex; i < in.firstIndex + in.indexCount; ++i)
      indices_.push_back(source.indices_[i] - in.firstVertex + base);
    Batch(in.texture, in.clip, in.indexCount, in.vertexCount);
  }
}

void SortBatches(const DrawList& source, const std::vector<uint32_t>& nodeBatches, glm::vec2 screen, DrawList& out) {
  out.Clear();
  const auto& batches = source.batches();
  const std::size_t nodes = nodeBatches.size();
  if (nodes == 0) return;
  const auto batchEnd = [&](std::size_t n) { return n + 1 < nodes ? nodeBatches[n + 1] : batches.size(); };
  // Keys in order of first use, so the output does not depend on addresses.
  std::vector<std::pair<const Texture*, ClipRect>> keys;
  const auto keyOf = [&](const DrawBatch& b) {
    for (std::size_t k = 0; k < keys.size(); ++k)
      if (keys[k].first == b.texture && keys[k].second == b.clip) return static_cast<int>(k);
    keys.emplace_back(b.texture, b.clip);
    return static_cast<int>(keys.size() - 1);
  };
  struct Node {
    UiRect bounds;
    int key = -1;  // its one key, or -1 when it draws with several
    int depth = 0;
  };
  std::vector<Node> info(nodes);
  // A coarse grid over the screen finds the earlier nodes a node may overlap.
  constexpr float kCell = 128.0f;
  const int cols = std::max(1, static_cast<int>(std::ceil(screen.x / kCell)));
  const int rows = std::max(1, static_cast<int>(std::ceil(screen.y / kCell)));
  std::vector<std::vector<uint32_t>> grid(static_cast<std::size_t>(cols * rows));
  struct Item {
    int depth, key;
    uint32_t node, batch;
  };
  std::vector<Item> items;
  items.reserve(batches.size());
  for (std::size_t n = 0; n < nodes; ++n) {
    const std::size_t first = nodeBatches[n], end = batchEnd(n);
    if (first == end) continue;
    Node& node = info[n];
    const UiVertex& v0 = source.vertices()[batches[first].firstVertex];
    node.bounds = {v0.position, v0.position};
    for (std::size_t b = first; b < end; ++b) {
      for (uint32_t v = batches[b].firstVertex; v < batches[b].firstVertex + batches[b].vertexCount; ++v) {
        node.bounds.min = glm::min(node.bounds.min, source.vertices()[v].position);
        node.bounds.max = glm::max(node.bounds.max, source.vertices()[v].position);
      }
      const int k = keyOf(batches[b]);
      node.key = b == first ? k : (node.key == k ? k : -1);
    }
    const int x0 = std::clamp(static_cast<int>(node.bounds.min.x / kCell), 0, cols - 1);
    const int x1 = std::clamp(static_cast<int>(node.bounds.max.x / kCell), 0, cols - 1);
    const int y0 = std::clamp(static_cast<int>(node.bounds.min.y / kCell), 0, rows - 1);
    const int y1 = std::clamp(static_cast<int>(node.bounds.max.y / kCell), 0, rows - 1);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        auto& cell = grid[static_cast<std::size_t>(y * cols + x)];
        for (uint32_t m : cell) {
          const Node& other = info[m];
          if (!node.bounds.Overlaps(other.bounds)) continue;
          const bool sameBatch = node.key >= 0 && node.key == other.key;
          node.depth = std::max(node.depth, other.depth + (sameBatch ? 0 : 1));
        }
        cell.push_back(static_cast<uint32_t>(n));
      }
    for (std::size_t b = first; b < end; ++b)
      items.push_back({node.depth, keyOf(batches[b]), static_cast<uint32_t>(n), static_cast<uint32_t>(b)});
  }
  // Equal depth and key: drawn in their first order. Overlapping draws never share a depth
  // unless they share the key, so this keeps every covering.
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    return a.depth != b.depth ? a.depth < b.depth : a.key < b.key;
  });
  for (const Item& it : items) out.AppendBatches(source, it.batch, it.batch + 1);
}

void DrawList::AddQuad(const glm::vec2 corners[4], const glm::vec2 uvs[4], uint32_t color, const Texture* texture,
                       const ClipRect& clip) {
  if (OutsideClip(Bounds(corners, 4), clip)) return;
  const auto base = static_cast<uint32_t>(vertices_.size());
  for (int i = 0; i < 4; ++i) vertices_.push_back({corners[i], uvs[i], color});
  for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices_.push_back(base + i);
  Batch(texture, clip, 6, 4);
}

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
