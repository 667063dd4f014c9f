#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "content/Art.h"
#include "engine/core/Math.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace eng {
class SpriteRenderer;
}  // namespace eng

// The pieces every authored scene is built from: objects, pictures, texts with shadows,
// buttons, panels and popups over a dimming layer. Positions are local to the parent, in
// world units.
namespace content::kit {

inline const eng::Color kWhite{1, 1, 1, 1};
inline const eng::Color kCaption = eng::Color::FromBytes(255, 243, 176);
inline const eng::Color kShadow{0.09f, 0.10f, 0.28f, 1};
inline const eng::Color kPanelText = eng::Color::FromBytes(100, 48, 12);
// Deep enough to read on every part of the cream panel.
inline const eng::Color kPanelTitle = eng::Color::FromBytes(140, 48, 14);
// How far a label's outline reaches, as a share of its font size; captions on buttons, which
// popups show small on wide screens, have a wider one.
inline constexpr float kOutlineWidth = 0.14f;
inline constexpr float kCaptionOutlineWidth = 0.2f;
// The mean advance of a capital of the game's bold font, in font sizes (a text's size is its
// line height): for room made by the count of letters.
inline constexpr float kCapitalAdvance = 0.62f;
// The translucent band behind the stage intro and the bonus.
inline const eng::Color kBand{0.07f, 0.08f, 0.24f, 0.62f};

eng::GameObject* Make(const std::string& name, eng::GameObject* parent, eng::Vec3 local);
// A root object, inactive until the whole scene is built and woken.
eng::GameObject* MakeRoot(const std::string& name, eng::Vec3 position);

eng::SpriteRenderer* SpriteObject(const std::string& name, eng::GameObject* parent, eng::Vec3 local,
                                  const eng::Sprite* sprite, eng::Vec2 size, int sortingOrder = 0,
                                  eng::Color color = kWhite);

// Every text handed to the functions below is shown in the player's language (eng::Tr): a
// literal written at a call is a message of the catalogues (scripts/update-po.sh knows these
// functions and the place of their text). Numbers and other texts no catalogue has show as
// they are.
// How much wider the language in use writes `english` at `fontSize` than English does, by
// the count of letters (0 when it is no longer): the room a layout makes beside a caption
// for it, so that English keeps its layout exactly.
float LongerBy(std::string_view english, float fontSize);

eng::Text* AddText(eng::GameObject* go, const std::string& text, float fontSize, eng::Color color,
                   eng::Vec2 box, eng::TextAlign align = eng::TextAlign::Center);
eng::Text* TextObject(const std::string& name, eng::GameObject* parent, eng::Vec3 local,
                      const std::string& text, float fontSize, eng::Color color, eng::Vec2 box,
                      eng::TextAlign align = eng::TextAlign::Center);
// A label with a dark outline and a soft drop shadow drawn beneath it (sorting order −1), for
// text that lies on the bright background or moves over the board: the outline keeps it
// legible on anything. Outline and shadow follow the label's text, size and opacity.
eng::Text* ShadowedText(const std::string& name, eng::GameObject* parent, eng::Vec3 local,
                        const std::string& text, float fontSize, eng::Color color, eng::Vec2 box,
                        eng::TextAlign align = eng::TextAlign::Center);
// A caption that sits on a picture (a button, a plate), outlined in `outline`'s colour: its
// outline is drawn by copies made before it under the same parent. For captions that do not
// change.
eng::Text* OutlinedText(const std::string& name, eng::GameObject* parent, eng::Vec3 local,
                        const std::string& text, float fontSize, eng::Color color,
                        eng::Color outline, eng::Vec2 box,
                        eng::TextAlign align = eng::TextAlign::Center);
// A label and its soft drop shadow on `go` itself, for templates whose root is the label.
eng::Text* AddShadowedText(eng::GameObject* go, float fontSize, eng::Color color, eng::Vec2 box,
                           float shadowDrop);

eng::Image* AddImage(eng::GameObject* go, const eng::Sprite* sprite, eng::Vec2 size,
                     eng::Color color = kWhite, bool raycast = false);
eng::Image* ImageObject(const std::string& name, eng::GameObject* parent, eng::Vec3 local,
                        const eng::Sprite* sprite, eng::Vec2 size, eng::Color color = kWhite,
                        bool raycast = false);

// A clickable picture with a caption, bound to `handler`. With no `onClick` the button is
// not interactable and not offered as a control: it does nothing until it is bound.
eng::Button* MakeButton(const std::string& name, eng::GameObject* parent, eng::Vec3 local,
                        art::ButtonStyle style, eng::Vec2 size, const std::string& caption,
                        const std::string& handler, std::function<void()> onClick);

// A band of `size` in kBand with no lines yet, hidden.
eng::GameObject* Band(const std::string& name, eng::GameObject* parent, eng::Vec3 local,
                      eng::Vec2 size);

// A popup panel with its title, hidden. The panel takes the taps that land on it, so that
// only taps beside it reach the tap catcher behind it. While shown it has the keyboard.
eng::GameObject* Popup(const std::string& name, eng::GameObject* parent, eng::Vec2 size,
                       const std::string& title);

// What a popup presenter shows behind its popups: the dimming layer and a catcher of the
// taps beside the popup, both hidden and larger than any view.
struct PopupOverlay {
  eng::GameObject* dimming;
  eng::GameObject* catcher;
};
PopupOverlay MakePopupOverlay(eng::GameObject* parent, const std::string& catcherHandler,
                              std::function<void()> onCatch);

}  // namespace content::kit
