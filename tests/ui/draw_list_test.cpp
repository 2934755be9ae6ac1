// The draw list a canvas builds: quads of simple, sliced and filled images where the layout put
// them, glyph quads of texts, batches by texture, group alpha and mask clipping.
#include "engine/render/texture.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/sprite_library.h"
#include "engine/ui/text.h"
#include "ui/ui_test_support.h"

namespace haulway_test {
namespace {

using engine::FillMethod;
using engine::Image;
using engine::ImageType;

// A 200 x 100 image centred on the screen: [860, 490] .. [1060, 590].
class DrawTest : public UiTest {
 protected:
  DrawTest() {
    canvas = MakeCanvas();
    image = Panel(canvas, "Image", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}})->GetComponent<Image>();
  }
  // Builds the list anew on each call, so a change to the image shows at once, and a later read of
  // drawList() sees the frame just compared.
  std::vector<glm::vec2> Positions() {
    std::vector<glm::vec2> out;
    for (const engine::UiVertex& v : ui->BuildDrawList().vertices()) out.push_back(v.position);
    return out;
  }
  void ExpectPositions(const std::vector<glm::vec2>& want) {
    const auto got = Positions();
    // The sizes must match before the loop indexes both lists. A failure here leaves this helper
    // but not the calling test.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) ExpectNear(got[i], want[i], 1e-3f, "vertex " + std::to_string(i));
  }
  engine::GameObject* canvas;
  Image* image;
};

TEST_F(DrawTest, SimpleImageIsOneQuadOverItsRect) {
  image->color = {1, 0, 0, 0.5f};
  // A quad's corners run bottom-left, top-left, top-right, bottom-right, with y growing upwards.
  // The other tests pick vertices by this order.
  ExpectPositions({{860, 490}, {860, 590}, {1060, 590}, {1060, 490}});
  const engine::DrawList& list = ui->drawList();
  // Colours are packed to 8 bits a channel: an alpha of 0.5 is 127.5 of 255 and is stored as 128.
  EXPECT_EQ(engine::UnpackColor(list.vertices()[0].color), (engine::Color{1, 0, 0, 128.0f / 255}));
  EXPECT_EQ(list.batches().size(), 1u);
  // An image without a sprite draws with the shared white texture, which lets plain images share a
  // batch.
  EXPECT_EQ(list.batches()[0].texture, &ui->sprites().white());
}

TEST_F(DrawTest, SlicedImageKeepsItsCorners) {
  image->sprite = "ui/rounded";  // 64 x 64
  image->type = ImageType::Sliced;
  // 16 on each of the four sides of a 64-pixel picture, so a corner is a quarter of it each way.
  image->border = glm::vec4(16);
  const auto& list = ui->BuildDrawList();
  ASSERT_EQ(list.quadCount(), 9u);
  ExpectNear(list.vertices()[0].position, {860, 490}, 1e-3f, "bottom-left corner piece");
  ExpectNear(list.vertices()[2].position, {876, 506}, 1e-3f, "...16 x 16");
  // v runs downwards while positions run upwards: the top of the bottom-left corner is at 1 - 16 /
  // 64 = 0.75.
  ExpectNear(list.vertices()[2].uv, {0.25f, 0.75f}, 1e-6f, "...showing the picture's 16-pixel corner");
  // Piece 4 of the nine is the middle, four vertices to a piece, and vertex 2 is its top-right
  // corner: 1060 - 16 and 590 - 16.
  ExpectNear(list.vertices()[4 * 4 + 2].position, {1044, 574}, 1e-3f, "the middle piece stretches");
  // Two borders of 16 need 32 units but there are 20, so they shrink to 10 each. The middle row
  // and column are then empty and just the four corners are drawn.
  image->GetComponent<engine::RectTransform>()->sizeDelta = {20, 20};
  EXPECT_EQ(ui->BuildDrawList().quadCount(), 4u) << "borders shrink to fit and leave no middle";
}

TEST_F(DrawTest, FilledImages) {
  image->type = ImageType::Filled;
  image->fillAmount = 0.25f;
  image->fillMethod = FillMethod::Horizontal;
  // A quarter of the 200 width is 50, so the quad ends at 910.
  ExpectPositions({{860, 490}, {860, 590}, {910, 590}, {910, 490}});
  // The picture is cut off at the fill's edge, not squeezed into the smaller quad.
  EXPECT_EQ(ui->drawList().vertices()[2].uv.x, 0.25f);
  image->fillOrigin = 1;  // from the right
  ExpectPositions({{1010, 490}, {1010, 590}, {1060, 590}, {1060, 490}});
  image->fillMethod = FillMethod::Vertical;
  image->fillOrigin = 0;
  // A quarter of the 100 height, filled from the bottom: 490 + 25 = 515.
  ExpectPositions({{860, 490}, {860, 515}, {1060, 515}, {1060, 490}});

  // Radial: a fan from the centre (960, 540) round the rect's edge.
  image->fillMethod = FillMethod::Radial360;
  image->fillOrigin = 2;  // from the top, clockwise: a quarter reaches the right edge's middle
  // The fan starts at the centre, goes to the top edge's middle, takes in the corner it passes and
  // ends at the right edge's middle.
  ExpectPositions({{960, 540}, {960, 590}, {1060, 590}, {1060, 540}});
  image->fillOrigin = 0;  // from the bottom, half way: the left half
  image->fillAmount = 0.5f;
  ExpectPositions({{960, 540}, {960, 490}, {860, 490}, {860, 590}, {960, 590}});
  image->fillClockwise = false;  // the other way round: the right half
  ExpectPositions({{960, 540}, {960, 490}, {1060, 490}, {1060, 590}, {960, 590}});
  // Five fan vertices make three triangles, which is nine indices.
  EXPECT_EQ(ui->drawList().indices().size(), 9u);
  image->fillAmount = 0;
  // An empty fill adds no vertices at all, not a quad without area.
  EXPECT_TRUE(Positions().empty());
}

TEST_F(DrawTest, TextDrawsGlyphsFromTheAtlas) {
  // Centred at (960, 340), the label lies below the image and does not touch it.
  engine::GameObject* label = Rect(canvas, "Label", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -200}, {400, 100}});
  auto* text = label->AddComponent<engine::Text>();
  text->text = "开始 Start";
  text->fontSize = 40;
  const auto& list = ui->BuildDrawList();
  ASSERT_EQ(list.batches().size(), 2u);
  // Two Chinese characters and the five letters of "Start" make seven quads of six indices. The
  // image's quad comes first, so the glyph vertices begin at index 4.
  EXPECT_EQ(list.batches()[1].indexCount, 7u * 6u) << "seven glyphs; the space draws nothing";
  const engine::Texture* atlas = list.batches()[1].texture;
  ASSERT_NE(atlas, nullptr);
  EXPECT_NE(atlas, &ui->sprites().white());
  // Every glyph quad sits in the label's rect [760, 290] .. [1160, 390], and shows ink.
  for (std::size_t i = 4; i < 4 + 7 * 4; ++i) {
    const glm::vec2 p = list.vertices()[i].position;
    EXPECT_TRUE(p.x >= 760 && p.x <= 1160 && p.y >= 290 && p.y <= 390) << glm::to_string(p);
  }
  // Vertices 4 and 6 are opposite corners of the first glyph's quad, so their mean is its middle.
  const glm::vec2 uv = (list.vertices()[4].uv + list.vertices()[6].uv) * 0.5f;  // middle of "开"
  const int x = static_cast<int>(uv.x * static_cast<float>(atlas->width()));
  const int y = static_cast<int>(uv.y * static_cast<float>(atlas->height()));
  // Adds up the alpha of 7 x 7 texels round that point, since the exact middle of a character may
  // fall between its strokes.
  int ink = 0;
  for (int dy = -3; dy <= 3; ++dy)
    for (int dx = -3; dx <= 3; ++dx)
      ink += atlas->pixels()[(static_cast<std::size_t>(y + dy) * static_cast<std::size_t>(atlas->width()) +
                              static_cast<std::size_t>(x + dx)) * 4 + 3];
  EXPECT_GT(ink, 0);
}

// Draws move into an earlier batch of their texture when nothing drawn in between overlaps them,
// and stay after whatever they cover.
TEST_F(DrawTest, BatchesAreFewWithoutChangingWhatCoversWhat) {
  // The text uses the atlas and the image the white texture, so the text needs a batch of its own
  // after the image it covers.
  auto* label = Rect(canvas, "Label", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}})
                    ->AddComponent<engine::Text>();  // over the middle of the image
  label->text = "开始";
  label->fontSize = 40;
  label->alignment = engine::TextAnchor::MiddleCenter;
  Panel(canvas, "Apart", {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {10, 10}});  // overlaps nothing
  // It shares the image's texture, but it overlaps the label drawn in between. Moving it into the
  // first batch would put it under the text.
  engine::GameObject* over = Panel(canvas, "Over", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {50, 50}});
  const auto& list = ui->BuildDrawList();
  ASSERT_EQ(list.batches().size(), 3u);
  EXPECT_EQ(list.batches()[0].indexCount, 12u) << "the image and the far panel";
  EXPECT_NE(list.batches()[1].texture, &ui->sprites().white()) << "then the label";
  EXPECT_EQ(list.batches()[2].indexCount, 6u) << "then what covers the label";
  // The batch's first vertex is the panel's bottom-left corner: half of 50 away from the centre at
  // (960, 540).
  ExpectNear(list.vertices()[list.batches()[2].firstVertex].position, {935, 515}, 1e-3f, "the covering panel");
  over->SetActive(false);
  // Without the covering panel, what is left is the white batch of two quads and the label.
  EXPECT_EQ(ui->BuildDrawList().batches().size(), 2u);
}

TEST_F(DrawTest, GroupsFadeAndMasksClip) {
  auto* group = canvas->AddComponent<engine::CanvasGroup>();
  group->alpha = 0.5f;
  ui->BuildDrawList();
  EXPECT_EQ(engine::UnpackColor(ui->drawList().vertices()[0].color).a, 128.0f / 255);
  group->alpha = 0;
  // A group faded out completely adds no quads, so nothing invisible is drawn.
  EXPECT_EQ(ui->BuildDrawList().quadCount(), 0u);
  // Back to full alpha, or the counts below would be zero.
  group->alpha = 1;

  // The mask clips the image's children and leaves the image itself unclipped, as the first batch
  // below shows.
  image->gameObject().AddComponent<engine::RectMask>();
  Panel(&image->gameObject(), "Inside", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {20, 20}});
  // Centred on the mask's right edge, from 1050 to 1070: it is partly visible, so its quad is kept
  // and left to the clip.
  Panel(&image->gameObject(), "Across", {{1, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {20, 20}});
  // 300 units past the right edge, from 1350 to 1370.
  Panel(&image->gameObject(), "Outside", {{1, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {300, 0}, {20, 20}});
  const auto& list = ui->BuildDrawList();
  EXPECT_EQ(list.quadCount(), 3u) << "the quad wholly outside the mask is dropped";
  // The three quads share the white texture, so it is the difference in clipping that splits them
  // into two batches.
  ASSERT_EQ(list.batches().size(), 2u);
  EXPECT_FALSE(list.batches()[0].clip.enabled);
  EXPECT_TRUE(list.batches()[1].clip.enabled);
  EXPECT_EQ(list.batches()[1].clip.rect, (engine::UiRect{{860, 490}, {1060, 590}}));
}

}  // namespace
}  // namespace haulway_test
