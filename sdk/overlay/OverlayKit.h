#pragma once

// Pieces the platform stand-ins draw their screens with (dialogs, ads, forms), laid out in
// screen pixels and placed in the scene's UI layer through whatever camera the loaded scene
// has.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/render/Sprite.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace sdk::overlay {

// The screen as the overlay lays it out this frame: pixels (origin bottom-left) and a
// density-independent pixel `dp` (a phone is about 360 dp wide).
struct View {
  float width = 0, height = 0, dp = 1;
  eng::Vec3 origin{};  // world position of pixel (0, 0)
  float worldPerPixel = 1;
  // None while there is no camera or no screen area.
  static std::optional<View> Current();
  eng::Vec3 ToWorld(float px, float py) const {
    return {origin.x + px * worldPerPixel, origin.y + py * worldPerPixel, 0};
  }
};

namespace colors {
const eng::Color kInk = eng::Color::FromBytes(32, 33, 36);
const eng::Color kMutedInk = eng::Color::FromBytes(95, 99, 104);
const eng::Color kAccent = eng::Color::FromBytes(26, 115, 232);
const eng::Color kCard = eng::Color::FromBytes(255, 255, 255);
const eng::Color kScrim = eng::Color::FromBytes(0, 0, 0, 140);
}  // namespace colors

const eng::Sprite* WhiteSprite();
const eng::Sprite* DiscSprite();
// A vertical gradient, `bottom` to `top`, for full-screen backgrounds.
const eng::Sprite* GradientSprite(const std::string& name, eng::Color bottom, eng::Color top);

// Width in pixels that `text` takes at `fontPx` (an estimate: the fonts are the renderer's).
float TextWidth(std::string_view text, float fontPx, bool bold);
// Lines `text` wraps onto in a box `boxWidth` pixels wide.
int LineCount(std::string_view text, float fontPx, bool bold, float boxWidth);

// A plain or pictured rectangle.
class Quad {
 public:
  Quad() = default;
  Quad(eng::GameObject* parent, const char* name, eng::Color color, int order,
       const eng::Sprite* sprite = nullptr, bool raycast = true);
  // `parent` is the world position of the object's parent (the overlay's own objects sit at
  // the origin).
  void Place(const View& view, eng::Rect px, eng::Vec3 parent = {});
  void SetColor(eng::Color c);
  void SetActive(bool on);
  eng::GameObject* object() const { return _object.get(); }

 private:
  eng::Handle<eng::GameObject> _object;
  eng::Handle<eng::Image> _image;
};

// A text box; the text wraps inside its width.
class Label {
 public:
  Label() = default;
  // The text (here and in SetText, and a push button's label) shows in the player's language:
  // a literal written at a call is a message of the catalogues.
  Label(eng::GameObject* parent, const char* name, std::string text, eng::Color color, int order,
        bool bold, eng::TextAlign align = eng::TextAlign::Center);
  void Place(const View& view, eng::Rect px, float fontPx, eng::Vec3 parent = {});
  void SetText(const std::string& text);
  void SetColor(eng::Color c);
  void SetActive(bool on);
  const std::string& text() const;

 private:
  eng::Handle<eng::GameObject> _object;
  eng::Handle<eng::Text> _text;
};

// A rectangle with round corners, from two rectangles and four discs (opaque colours only).
// The central rectangle is the object; a control on it takes clicks on every piece.
class RoundBox {
 public:
  RoundBox() = default;
  RoundBox(eng::GameObject* parent, const char* name, eng::Color color, int order);
  void Place(const View& view, eng::Rect px, float radiusPx);
  void SetColor(eng::Color c);
  void SetActive(bool on);
  eng::GameObject* object() const { return _pieces[0].object(); }

 private:
  Quad _pieces[6];
};

// A round box with a label that runs `onClick`. The driver sees it as the control named
// `name`, bound to `handler`.
class PushButton {
 public:
  PushButton() = default;
  PushButton(eng::GameObject* parent, const char* name, const std::string& handler,
             std::string label, eng::Color fill, eng::Color ink, int order,
             std::function<void()> onClick);
  void Place(const View& view, eng::Rect px, float fontPx);
  void SetLabel(const std::string& text);
  void SetInk(eng::Color ink);
  void SetFill(eng::Color fill);
  void SetActive(bool on);
  void SetInteractable(bool on);
  // The width the label needs, with padding.
  float PreferredWidth(float fontPx) const;

 private:
  RoundBox _box;
  Label _label;
  eng::Handle<eng::Button> _button;
};

}  // namespace sdk::overlay
