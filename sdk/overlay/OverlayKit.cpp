/*
 * Builds flat UI pieces from engine objects and lays them out in screen pixels. View::Current
 * turns the camera into a pixel-to-world scale, and the Place methods apply it to positions and
 * sizes, so they have to run again when the screen or camera changes. Constructors create the
 * objects without placing them. Composite pieces hang their parts under a central rectangle and
 * place that one first, because the parts' positions are taken relative to it. Text sizes are
 * estimated from a width table.
 */
#include "sdk/overlay/OverlayKit.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/scene/World.h"

namespace sdk::overlay {

namespace {

constexpr int kDiscSize = 64;

// Clamped before the cast, since converting an out-of-range float to an integer type is undefined.
// 0.5 gives 127.5, which rounds to 128.
uint8_t Byte(float v) {
  return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

eng::GameObject* Child(eng::GameObject* parent, const char* name) {
  return eng::World::Get().Create(name, parent);
}

// Code points of `text`, counting each as narrow (ASCII) or wide (symbols, emoji).
template <class F>
void ForEachGlyph(std::string_view text, F&& fn) {
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    size_t len = 1;
    // The lead byte of a UTF-8 sequence gives its length. A stray continuation byte counts as one
    // glyph, and a sequence cut off at the end is shortened by substr, after which the index
    // passes the size and the loop ends.
    if (c >= 0xF0) {
      len = 4;
    } else if (c >= 0xE0) {
      len = 3;
    } else if (c >= 0xC0) {
      len = 2;
    }
    const std::string_view glyph = text.substr(i, len);
    // U+FE0F (the emoji presentation selector) takes no room.
    if (glyph != "\xEF\xB8\x8F") fn(c, len);
    i += len;
  }
}

// Widths are in em, so TextWidth can scale the sum by any font size.
float GlyphWidth(unsigned char lead, size_t len, bool bold) {
  if (len == 1) {
    if (lead == ' ') return 0.32f;
    if (lead >= 'A' && lead <= 'Z') return bold ? 0.74f : 0.68f;
    if (lead == 'i' || lead == 'l' || lead == 'j' || lead == 't' || lead == 'f' || lead == 'r' ||
        lead == '.' || lead == ',' || lead == '!' || lead == '\'' || lead == ';' || lead == ':') {
      return bold ? 0.4f : 0.34f;
    }
    if (lead == 'm' || lead == 'w') return bold ? 1.0f : 0.9f;
    return bold ? 0.66f : 0.58f;
  }
  // Typographic punctuation is narrow; symbols and emoji come from the wide symbol font.
  if (len == 3 && lead == 0xE2) return 0.9f;
  return len == 2 ? 0.62f : 0.8f;
}

}  // namespace

std::optional<View> View::Current() {
  const eng::Camera* cam = eng::Camera::main();
  const int w = eng::Screen::width(), h = eng::Screen::height();
  // Written as a negated comparison so that a NaN camera size is refused too; the height is a
  // divisor below.
  if (!cam || w <= 0 || h <= 0 || !(cam->orthographicSize > 0)) return std::nullopt;
  View v;
  v.width = static_cast<float>(w);
  v.height = static_cast<float>(h);
  // The tighter side decides: 1080 x 1920 gives min(3, 3) = 3, and 1920 x 1080 gives min(5.33,
  // 1.69) = 1.69. The floor of 0.5 keeps tiny windows from shrinking the pieces further.
  v.dp = std::max(0.5f, std::min(v.width / 360.0f, v.height / 640.0f));
  // The orthographic size is half the visible height: size 5 on a 1920 pixel screen makes 10 /
  // 1920, about 0.0052 world units a pixel.
  v.worldPerPixel = 2 * cam->orthographicSize / v.height;
  v.origin = cam->ScreenToWorldPoint({0, 0});
  return v;
}

const eng::Sprite* WhiteSprite() {
  return eng::SpriteLibrary::Add("overlay.white", 2, 2, [](int, int, std::vector<uint8_t>& px) {
    std::fill(px.begin(), px.end(), uint8_t{255});
  });
}

const eng::Sprite* DiscSprite() {
  return eng::SpriteLibrary::Add("overlay.disc", kDiscSize, kDiscSize,
                                 [](int w, int h, std::vector<uint8_t>& px) {
                                   const float r = static_cast<float>(w) / 2;
                                   for (int y = 0; y < h; ++y) {
                                     for (int x = 0; x < w; ++x) {
                                       const float dx = static_cast<float>(x) + 0.5f - r,
                                                   dy = static_cast<float>(y) + 0.5f - r;
                                       // Distance from the pixel's centre to the rim, positive
                                       // inside. Adding half a pixel below turns it into coverage:
                                       // a centre exactly on the rim gets alpha 128, and the
                                       // corner pixel, 12.5 outside, gets 0.
                                       const float edge = r - std::sqrt(dx * dx + dy * dy);
                                       uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
                                       p[0] = p[1] = p[2] = 255;
                                       p[3] = Byte(edge + 0.5f);
                                     }
                                   }
                                 });
}

const eng::Sprite* GradientSprite(const std::string& name, eng::Color bottom, eng::Color top) {
  return eng::SpriteLibrary::Add(
      "overlay.gradient." + name, 2, 64, [bottom, top](int w, int h, std::vector<uint8_t>& px) {
        for (int y = 0; y < h; ++y) {
          // Dividing by h - 1 makes the first row exactly `bottom` and the last exactly `top`.
          const float t = static_cast<float>(y) / static_cast<float>(h - 1);
          for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = Byte(bottom.r + (top.r - bottom.r) * t);
            p[1] = Byte(bottom.g + (top.g - bottom.g) * t);
            p[2] = Byte(bottom.b + (top.b - bottom.b) * t);
            p[3] = 255;
          }
        }
      });
}

float TextWidth(std::string_view text, float fontPx, bool bold) {
  float em = 0;
  ForEachGlyph(text, [&](unsigned char lead, size_t len) { em += GlyphWidth(lead, len, bold); });
  // Measured against the renderer's fonts, the table above runs about 12 % wide.
  return em * 0.9f * fontPx;
}

int LineCount(std::string_view text, float fontPx, bool bold, float boxWidth) {
  if (text.empty()) return 0;
  int lines = 1;
  float used = 0;
  const float space = TextWidth(" ", fontPx, bold);
  size_t start = 0;
  // `start` may equal the size, after a trailing space: the last word is then empty, and substr
  // still accepts that position. One past the size ends the loop.
  while (start <= text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    const float word = TextWidth(text.substr(start, end - start), fontPx, bold);
    // The first word on a line is accepted whatever its width, so a word wider than the box counts
    // as one line and is not split.
    if (used > 0 && used + space + word > boxWidth) {
      ++lines;
      used = word;
    } else {
      used += (used > 0 ? space : 0) + word;
    }
    start = end + 1;
  }
  return lines;
}

Quad::Quad(eng::GameObject* parent, const char* name, eng::Color color, int order,
           const eng::Sprite* sprite, bool raycast) {
  eng::GameObject* o = Child(parent, name);
  auto* image = o->AddComponent<eng::Image>();
  image->color = color;
  image->sortingOrder = order;
  image->sprite = sprite;
  image->raycastTarget = raycast;
  _object = o;
  _image = image;
}

void Quad::Place(const View& view, eng::Rect px, eng::Vec3 parent) {
  eng::GameObject* o = _object.get();
  eng::Image* image = _image.get();
  // The scene may have destroyed the objects while this piece still holds handles to them; placing
  // it then does nothing.
  if (!o || !image) return;
  // Objects are positioned by their centre, so {100, 200, 50, 20} lands on pixel (125, 210).
  // Subtracting the parent's world position gives a local one, which holds for parents without
  // rotation or scale.
  o->localPosition = view.ToWorld(px.x + px.w / 2, px.y + px.h / 2) - parent;
  image->size = {std::max(0.0f, px.w) * view.worldPerPixel,
                 std::max(0.0f, px.h) * view.worldPerPixel};
}

void Quad::SetColor(eng::Color c) {
  if (eng::Image* image = _image.get()) image->color = c;
}

void Quad::SetActive(bool on) {
  if (eng::GameObject* o = _object.get()) o->SetActive(on);
}

Label::Label(eng::GameObject* parent, const char* name, std::string text, eng::Color color,
             int order, bool bold, eng::TextAlign align) {
  eng::GameObject* o = Child(parent, name);
  auto* t = o->AddComponent<eng::Text>();
  t->text = std::move(text);
  t->color = color;
  t->sortingOrder = order;
  t->bold = bold;
  t->alignment = align;
  _object = o;
  _text = t;
}

void Label::Place(const View& view, eng::Rect px, float fontPx, eng::Vec3 parent) {
  eng::GameObject* o = _object.get();
  eng::Text* t = _text.get();
  if (!o || !t) return;
  o->localPosition = view.ToWorld(px.x + px.w / 2, px.y + px.h / 2) - parent;
  t->size = {px.w * view.worldPerPixel, px.h * view.worldPerPixel};
  t->fontSize = fontPx * view.worldPerPixel;
}

void Label::SetText(const std::string& text) {
  if (eng::Text* t = _text.get()) t->text = text;
}

void Label::SetColor(eng::Color c) {
  if (eng::Text* t = _text.get()) t->color = c;
}

void Label::SetActive(bool on) {
  if (eng::GameObject* o = _object.get()) o->SetActive(on);
}

const std::string& Label::text() const {
  // Static, so the reference returned for a missing text component stays valid after the call.
  static const std::string none;
  const eng::Text* t = _text.get();
  return t ? t->text : none;
}

RoundBox::RoundBox(eng::GameObject* parent, const char* name, eng::Color color, int order) {
  _pieces[0] = Quad(parent, name, color, order, WhiteSprite());
  // The other pieces become children of this one, which is why it is made first and why SetActive
  // switches only this one.
  eng::GameObject* body = _pieces[0].object();
  _pieces[1] = Quad(body, "Band", color, order, WhiteSprite());
  for (int i = 2; i < 6; ++i) _pieces[i] = Quad(body, "Corner", color, order, DiscSprite());
}

void RoundBox::Place(const View& view, eng::Rect px, float radiusPx) {
  // Limited to half the shorter side, or the central parts would get negative sizes. A 100 x 40
  // box asked for 30 gets 20: the centre is 60 x 40, the band has no height, and the discs form a
  // pill.
  const float r = std::max(0.0f, std::min({radiusPx, px.w / 2, px.h / 2}));
  _pieces[0].Place(view, {px.x + r, px.y, px.w - 2 * r, px.h});
  const eng::GameObject* body = _pieces[0].object();
  // Read after the body has been placed, as the children need this frame's position. It serves as
  // a world position because the body itself is placed as if its parent stood at the origin.
  const eng::Vec3 at = body ? body->localPosition : eng::Vec3{};
  _pieces[1].Place(view, {px.x, px.y + r, px.w, px.h - 2 * r}, at);
  const float d = 2 * r;
  _pieces[2].Place(view, {px.x, px.y, d, d}, at);
  _pieces[3].Place(view, {px.x + px.w - d, px.y, d, d}, at);
  _pieces[4].Place(view, {px.x, px.y + px.h - d, d, d}, at);
  _pieces[5].Place(view, {px.x + px.w - d, px.y + px.h - d, d, d}, at);
}

void RoundBox::SetColor(eng::Color c) {
  // Each piece has its own image, so one left out would show as a patch of the old colour.
  for (Quad& q : _pieces) q.SetColor(c);
}

void RoundBox::SetActive(bool on) { _pieces[0].SetActive(on); }

PushButton::PushButton(eng::GameObject* parent, const char* name, const std::string& handler,
                       std::string label, eng::Color fill, eng::Color ink, int order,
                       std::function<void()> onClick)
    : _box(parent, name, fill, order) {
  // Drawn one order above the box, whose pieces share `order`, so the text is not covered. As a
  // child of the box it is hidden along with it.
  _label = Label(_box.object(), "Label", std::move(label), ink, order + 1, true);
  auto* b = _box.object()->AddComponent<eng::Button>();
  b->handler = handler;
  b->onClick = std::move(onClick);
  _button = b;
}

void PushButton::Place(const View& view, eng::Rect px, float fontPx) {
  // A 48 pixel high button at dp 3 gets min(24, 30) = 24, fully round ends; taller ones stop at 10
  // dp.
  _box.Place(view, px, std::min(px.h / 2, 10 * view.dp));
  const eng::GameObject* body = _box.object();
  _label.Place(view, px, fontPx, body ? body->localPosition : eng::Vec3{});
}

// Changes the text only: a caller that sized the button with PreferredWidth has to ask again and
// call Place.
void PushButton::SetLabel(const std::string& text) { _label.SetText(text); }

void PushButton::SetInk(eng::Color ink) { _label.SetColor(ink); }

void PushButton::SetFill(eng::Color fill) { _box.SetColor(fill); }

void PushButton::SetActive(bool on) { _box.SetActive(on); }

void PushButton::SetInteractable(bool on) {
  if (eng::Button* b = _button.get()) b->interactable = on;
}

float PushButton::PreferredWidth(float fontPx) const {
  // Measured bold because the label is built bold, with one font size of padding on each side.
  // "OK" at 20 pixels takes 1.48 x 0.9 x 20 = 26.64, so the button wants 66.64.
  return TextWidth(_label.text(), fontPx, true) + 2 * fontPx;
}

}  // namespace sdk::overlay
