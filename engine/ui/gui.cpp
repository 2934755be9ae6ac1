/*
 * Turns each GUI call into textured quads in one draw list and answers controls from touch records
 * kept between passes. Pointer events fill those records at any time. BeginPass resets the matrix
 * and the list, the controls then draw and use up releases, and EndPass drops the fingers that
 * have lifted. All drawing ends in Quad, which applies the matrix, the tint and the flip to
 * bottom-left screen pixels, while hit tests take pointers back through the inverse matrix. A
 * control therefore has to be called under the same matrix for drawing and for testing.
 */
#include "engine/ui/gui.h"

#include <algorithm>
#include <cmath>

#include "engine/math/math.h"
#include "engine/render/texture.h"
#include "engine/ui/font.h"
#include "engine/ui/sprite_library.h"
#include "engine/ui/ui_subsystem.h"

namespace engine {

Gui::Gui(UiSubsystem& ui) : ui_(ui), screen_(ui.screenSize()) {
  label.wordWrap = true;
  box.background = button.background = toggle.background = "ui/rounded";
  box.border = button.border = toggle.border = glm::vec4(16.0f);
  box.alignment = TextAnchor::UpperCenter;
  box.backgroundColor = {0.0f, 0.0f, 0.0f, 0.6f};
  button.alignment = TextAnchor::MiddleCenter;
  button.backgroundColor = {0.25f, 0.27f, 0.3f, 0.9f};
  button.activeBackgroundColor = {0.45f, 0.48f, 0.55f, 0.95f};
  toggle.alignment = TextAnchor::MiddleLeft;
  toggle.backgroundColor = {0.25f, 0.27f, 0.3f, 0.9f};
  toggle.activeBackgroundColor = {0.45f, 0.48f, 0.55f, 0.95f};
}

// The turn is multiplied on the left, so it acts after the matrix already set, and the pivot is a
// point in that matrix's output, not in the coordinates of the rects drawn. By 90 degrees about
// (100, 100), the point (110, 100) goes to (100, 110), below the pivot.
void Gui::RotateAroundPivot(float degrees, glm::vec2 pivot) {
  const float a = degrees * kDeg2Rad, c = std::cos(a), s = std::sin(a);
  // Columns: y runs downwards, so this turns x towards +y, clockwise on screen.
  const glm::mat3 rotate(c, s, 0, -s, c, 0, 0, 0, 1);
  const glm::mat3 to(1, 0, 0, 0, 1, 0, pivot.x, pivot.y, 1), back(1, 0, 0, 0, 1, 0, -pivot.x, -pivot.y, 1);
  matrix_ = to * rotate * back * matrix_;
}

// Composed like the rotation: a scale of 2 about (100, 100) takes (110, 100) to (120, 100). Hit
// testing inverts the matrix, so neither factor may be zero.
void Gui::ScaleAroundPivot(glm::vec2 scale, glm::vec2 pivot) {
  const glm::mat3 s(scale.x, 0, 0, 0, scale.y, 0, 0, 0, 1);
  const glm::mat3 to(1, 0, 0, 0, 1, 0, pivot.x, pivot.y, 1), back(1, 0, 0, 0, 1, 0, -pivot.x, -pivot.y, 1);
  matrix_ = to * s * back * matrix_;
}

// The flip comes after the matrix, which works with y downwards: on a screen 1080 high, a mapped y
// of 100 becomes 980.
glm::vec2 Gui::ToScreen(glm::vec2 gui) const {
  const glm::vec3 p = matrix_ * glm::vec3(gui, 1.0f);
  return {p.x, screen_.y - p.y};
}

Color Gui::Tinted(const Color& c) const {
  return {c.r * color.r, c.g * color.g, c.b * color.b, c.a * color.a * (enabled ? 1.0f : 0.5f)};
}

// Corners run bottom-left, top-left, top-right, bottom-right as the GUI sees them, and the uvs
// must keep that order. Each corner is mapped by itself, so a rotated matrix gives a rotated quad.
// Without a texture the white one leaves just the colour.
void Gui::Quad(const GuiRect& r, glm::vec2 uv0, glm::vec2 uv1, const Color& c, const Texture* texture) {
  const glm::vec2 corners[4] = {ToScreen({r.x, r.y + r.height}), ToScreen({r.x, r.y}), ToScreen({r.x + r.width, r.y}),
                                ToScreen({r.x + r.width, r.y + r.height})};
  const glm::vec2 uvs[4] = {{uv0.x, uv1.y}, {uv0.x, uv0.y}, {uv1.x, uv0.y}, {uv1.x, uv1.y}};
  list_.AddQuad(corners, uvs, PackColor(Tinted(c)), texture ? texture : &ui_.sprites().white(), {});
}

void Gui::DrawTexture(const GuiRect& r, const Texture* texture, GuiScaleMode mode) {
  if (!texture) return;
  GuiRect at = r;
  glm::vec2 uv0{0, 0}, uv1{1, 1};
  const float picture = static_cast<float>(texture->width()) / static_cast<float>(texture->height());
  // A rect with no height counts as having the picture's own shape, which avoids dividing by zero.
  const float box = r.height > 0 ? r.width / r.height : picture;
  if (mode == GuiScaleMode::ScaleToFit) {
    // Fitting shrinks the quad and keeps the whole picture: a 2:1 picture in a 100 by 100 rect
    // becomes 100 by 50, placed 25 down.
    if (box > picture) at = {r.x + (r.width - r.height * picture) * 0.5f, r.y, r.height * picture, r.height};
    else at = {r.x, r.y + (r.height - r.width / picture) * 0.5f, r.width, r.width / picture};
  } else if (mode == GuiScaleMode::ScaleAndCrop) {
    // Cropping keeps the quad and narrows the uvs instead: a square picture in a 200 by 100 rect
    // shows half its height, v from 0.25 to 0.75.
    if (box > picture) {
      const float shown = picture / box;  // of the picture's height
      uv0.y = (1 - shown) * 0.5f;
      uv1.y = 1 - uv0.y;
    } else {
      const float shown = box / picture;
      uv0.x = (1 - shown) * 0.5f;
      uv1.x = 1 - uv0.x;
    }
  }
  Quad(at, uv0, uv1, Color::White(), texture);
}

void Gui::Background(const GuiRect& r, const GuiStyle& style, bool active) {
  const Color c = active ? style.activeBackgroundColor : style.backgroundColor;
  // A clear background ends here before any sprite is looked up, which is how the default label
  // style draws text alone.
  if (c.a <= 0.0f) return;
  const Texture* tex = style.background.empty() ? nullptr : ui_.sprites().Get(style.background);
  if (!tex || style.border == glm::vec4(0.0f)) {
    Quad(r, {0, 0}, {1, 1}, c, tex);
    return;
  }
  // Nine slices; GUI rows run downwards, so the top border comes first.
  const float l = std::min(style.border.x, r.width * 0.5f), rt = std::min(style.border.z, r.width * 0.5f);
  // Each border is capped at half the side, so opposite slices meet but never cross: 16-pixel
  // borders in a rect 20 high become 10 each.
  const float t = std::min(style.border.w, r.height * 0.5f), b = std::min(style.border.y, r.height * 0.5f);
  const float xs[4] = {r.x, r.x + l, r.x + r.width - rt, r.x + r.width};
  const float ys[4] = {r.y, r.y + t, r.y + r.height - b, r.y + r.height};
  const auto tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
  // The uvs keep the uncapped borders, so a capped slice shows its whole border squeezed rather
  // than cut off.
  const float us[4] = {0, style.border.x / tw, 1 - style.border.z / tw, 1};
  const float vs[4] = {0, style.border.w / th, 1 - style.border.y / th, 1};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      const GuiRect part{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
      if (part.width > 0 && part.height > 0) Quad(part, {us[i], vs[j]}, {us[i + 1], vs[j + 1]}, c, tex);
    }
}

void Gui::Text(const GuiRect& r, std::string_view text, const GuiStyle& style) {
  if (text.empty()) return;
  Font* font = ui_.fonts().Get("");
  if (!font) return;
  const float pad = style.padding;
  // The text box is the rect less padding on both sides, held at zero so that a tiny rect gives no
  // negative size.
  const UiRect local{{0, 0}, {std::max(r.width - 2 * pad, 0.0f), std::max(r.height - 2 * pad, 0.0f)}};
  TextSettings s;
  s.fontSize = static_cast<float>(style.fontSize);
  s.alignment = style.alignment;
  s.wrap = style.wordWrap;
  s.truncate = false;
  const TextLayout layout = LayoutText(*font, DecodeUtf8(text), s, local);
  const int pixels = std::max(1, style.fontSize);
  const Texture& atlas = font->atlas();
  // One divisor serves both u and v, which relies on the atlas being square.
  const auto size = static_cast<float>(atlas.width());
  // For a rect at y 100, 30 high with padding 4, the text box is 22 high and its bottom lies at
  // 126. A glyph with origin y 5 and top 10 then starts at 126 - 15 = 111.
  const float bottom = r.y + pad + local.height();  // GUI y of the local rect's bottom edge
  for (const PlacedGlyph& g : layout.glyphs) {
    const AtlasGlyph& a = font->Glyph(g.codepoint, pixels);
    // Glyphs without pixels, such as spaces, need no quad; the layout has already made room for
    // them.
    if (a.width == 0 || a.height == 0) continue;
    // Local y runs up from the rect's bottom; GUI y runs down from its top.
    const GuiRect quad{r.x + pad + g.origin.x + static_cast<float>(a.left), bottom - (g.origin.y + static_cast<float>(a.top)),
                       static_cast<float>(a.width), static_cast<float>(a.height)};
    Quad(quad, {static_cast<float>(a.x) / size, static_cast<float>(a.y) / size},
         {static_cast<float>(a.x + a.width) / size, static_cast<float>(a.y + a.height) / size}, style.textColor, &atlas);
  }
}

void Gui::Label(const GuiRect& r, std::string_view text, const GuiStyle& style) {
  Background(r, style, false);
  Text(r, text, style);
}

void Gui::Box(const GuiRect& r, std::string_view text) { Label(r, text, box); }

// Tests where the finger is now, not where it went down, so a finger dragged in from elsewhere
// also shows the control as pressed.
bool Gui::PressedInside(const GuiRect& r) const {
  const glm::mat3 inverse = glm::inverse(matrix_);
  for (const auto& [finger, t] : touches_)
    if (t.down && r.Contains(glm::vec2(inverse * glm::vec3(t.current, 1.0f)))) return true;
  return false;
}

// A click needs both the press and the release inside the rect, so sliding off before lifting
// cancels it. Where controls overlap, the first one called takes the click. A disabled GUI leaves
// the release unused.
bool Gui::Clicked(const GuiRect& r) {
  if (!enabled) return false;
  const glm::mat3 inverse = glm::inverse(matrix_);
  for (auto& [finger, t] : touches_) {
    if (!t.released) continue;
    if (r.Contains(glm::vec2(inverse * glm::vec3(t.press, 1.0f))) && r.Contains(glm::vec2(inverse * glm::vec3(t.current, 1.0f)))) {
      t.released = false;  // one control per click
      return true;
    }
  }
  return false;
}

bool Gui::Button(const GuiRect& r, std::string_view text) {
  const bool clicked = Clicked(r);
  // PressedInside does not look at `enabled`, so it is checked here to keep a disabled button from
  // lighting up.
  Background(r, button, enabled && PressedInside(r));
  Text(r, text, button);
  return clicked;
}

bool Gui::Toggle(const GuiRect& r, bool value, std::string_view text) {
  // The whole rect takes the click, words included, and the flip comes before drawing so that the
  // mark shows the new value in the same pass.
  if (Clicked(r)) value = !value;
  // The check square is at most 28 pixels and centred in the row: a row 40 high puts it 6 down.
  const float side = std::min(r.height, 28.0f);
  const GuiRect check{r.x, r.y + (r.height - side) * 0.5f, side, side};
  Background(check, toggle, enabled && PressedInside(r));
  if (value) Quad(check, {0, 0}, {1, 1}, Color::White(), ui_.sprites().Get("ui/check"));
  GuiRect rest{r.x + side + 4.0f, r.y, std::max(r.width - side - 4.0f, 0.0f), r.height};
  GuiStyle words = toggle;
  words.backgroundColor = words.activeBackgroundColor = Color::Clear();
  Text(rest, text, words);
  return value;
}

// Touches are left alone, because releases that arrived since the last pass are what this pass's
// controls will answer.
void Gui::BeginPass(glm::vec2 screen) {
  screen_ = screen;
  matrix_ = glm::mat3(1.0f);
  list_.Clear();
}

void Gui::EndPass() {
  // A lifted finger lasts for one pass: if no control took its release by now, the click is gone.
  std::erase_if(touches_, [](const auto& kv) { return !kv.second.down; });
  for (auto& [finger, t] : touches_) t.released = false;
}

// A press under a finger id already known starts its record afresh, dropping a release that no
// pass has seen.
void Gui::PointerDown(int finger, glm::vec2 screen) {
  Touch& t = touches_[finger];
  t.press = t.current = ToGui(screen);
  t.down = true;
  t.released = false;
}

void Gui::PointerMove(int finger, glm::vec2 screen) {
  // Movement without an earlier press, such as a hovering mouse, leaves no record.
  if (auto it = touches_.find(finger); it != touches_.end()) it->second.current = ToGui(screen);
}

void Gui::PointerUp(int finger, glm::vec2 screen) {
  auto it = touches_.find(finger);
  if (it == touches_.end()) return;
  it->second.current = ToGui(screen);
  // The record stays until EndPass, since erasing it here would lose the click before a control
  // could ask.
  it->second.down = false;
  it->second.released = true;
}

}  // namespace engine
