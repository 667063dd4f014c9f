/*
 * Builds the objects scenes are made of: a helper creates an object through the world or takes one
 * from the caller, adds components to it and hands back a pointer to go on with. Labels, buttons,
 * panels and popups are compositions of Make, AddText and AddImage, and text passes through
 * AddText, where it is translated. Pieces that overlap under one parent are made from back to
 * front, so moving a call can change what covers what. Bands, popups and both overlay layers come
 * back inactive, for the caller to show.
 */
#include "content/SceneKit.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "content/TextShadow.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/World.h"
#include "engine/text/Translation.h"
#include "engine/ui/FocusScope.h"

namespace content::kit {

using eng::Color;
using eng::GameObject;
using eng::Vec2;
using eng::Vec3;

GameObject* Make(const std::string& name, GameObject* parent, Vec3 local) {
  GameObject* go = eng::World::Get().Create(name, parent);
  go->localPosition = local;
  return go;
}

GameObject* MakeRoot(const std::string& name, Vec3 position) {
  GameObject* go = eng::World::Get().Create(name);
  go->SetActive(false);
  go->localPosition = position;
  return go;
}

eng::SpriteRenderer* SpriteObject(const std::string& name, GameObject* parent, Vec3 local,
                                  const eng::Sprite* sprite, Vec2 size, int sortingOrder,
                                  Color color) {
  auto* sr = Make(name, parent, local)->AddComponent<eng::SpriteRenderer>();
  sr->sprite = sprite;
  sr->size = size;
  sr->sortingOrder = sortingOrder;
  sr->color = color;
  return sr;
}

eng::Text* AddText(GameObject* go, const std::string& text, float fontSize, Color color, Vec2 box,
                   eng::TextAlign align) {
  auto* t = go->AddComponent<eng::Text>();
  t->text = std::string(eng::Tr(text));
  // The label shows the translation, while `message` keeps the untranslated text it came from.
  // Numbers and names that no catalogue has leave `message` unset.
  if (eng::tr::IsMessage(text)) t->message = text;
  t->fontSize = fontSize;
  t->color = color;
  t->size = box;
  t->alignment = align;
  return t;
}

eng::Text* TextObject(const std::string& name, GameObject* parent, Vec3 local,
                      const std::string& text, float fontSize, Color color, Vec2 box,
                      eng::TextAlign align) {
  return AddText(Make(name, parent, local), text, fontSize, color, box, align);
}

namespace {

// Directions of an outline's copies: twelve around the label, so that its corners are as
// thick as its sides.
constexpr Vec2 kOutlineRing[12] = {
    {1, 0},  {0.866f, 0.5f},   {0.5f, 0.866f},   {0, 1},  {-0.5f, 0.866f}, {-0.866f, 0.5f},
    {-1, 0}, {-0.866f, -0.5f}, {-0.5f, -0.866f}, {0, -1}, {0.5f, -0.866f}, {0.866f, -0.5f}};

// The outline: copies of the label in the outline colour around it, a tenth of its size
// out, beneath a soft drop shadow, all drawn before the label (sorting order −1).
eng::Text* OutlineUnder(GameObject* go, eng::Text* label, std::optional<Color> outline,
                        float shadowDrop) {
  // The link sits on the label's own object and the copies are its children, so they move and hide
  // with the label; the returned pointer is the label, not a copy.
  auto* link = go->AddComponent<TextShadow>();
  link->source = label;
  const auto copy = [&](const char* name, Vec3 at, Color color, float opacity) {
    GameObject* c = Make(name, go, at);
    eng::Text* t = AddText(c, label->text, label->fontSize, color, label->size, label->alignment);
    t->message.clear();  // the label's text comes over through the link
    t->sortingOrder = -1;
    link->copies.push_back({t, opacity});
  };
  const float f = label->fontSize;
  // At font size 50 and a drop of 0.07 the shadow stands 2.5 right and 3.5 down. It is made before
  // the ring because all copies share one sorting order, and the earlier one lies beneath.
  if (shadowDrop > 0) copy("Shadow", {f * 0.05f, -f * shadowDrop, 0}, kShadow, 0.45f);
  if (!outline) return label;
  // At font size 50 the ring's radius is 7 units.
  const float r = f * kOutlineWidth;
  for (const Vec2& d : kOutlineRing) copy("Outline", {d.x * r, d.y * r, 0}, *outline, 1.0f);
  return label;
}

}  // namespace

eng::Text* ShadowedText(const std::string& name, GameObject* parent, Vec3 local,
                        const std::string& text, float fontSize, Color color, Vec2 box,
                        eng::TextAlign align) {
  GameObject* go = Make(name, parent, local);
  eng::Text* label = AddText(go, text, fontSize, color, box, align);
  return OutlineUnder(go, label, kShadow, 0.07f);
}

eng::Text* OutlinedText(const std::string& name, GameObject* parent, Vec3 local,
                        const std::string& text, float fontSize, Color color, Color outline,
                        Vec2 box, eng::TextAlign align) {
  // The copies come first among the parent's children, at the label's own sorting order, so
  // that they draw over the picture the caption sits on and under the caption.
  const float r = fontSize * kCaptionOutlineWidth;
  for (const Vec2& d : kOutlineRing) {
    // These copies are siblings of the label and have no TextShadow link: moving, hiding or
    // rewriting the returned label leaves them as they are. Code that changes such a caption must
    // set every copy too, as the language button does by walking its children. Each copy gets the
    // untranslated text, so AddText treats it just like the label.
    AddText(Make("Outline", parent, {local.x + d.x * r, local.y + d.y * r, local.z}), text,
            fontSize, outline, box, align);
  }
  return TextObject(name, parent, local, text, fontSize, color, box, align);
}

// Works on an object the caller already has, so the label can be a template's root. Without an
// outline colour only the shadow copy is made, and with a `shadowDrop` of zero or less not even
// that.
eng::Text* AddShadowedText(GameObject* go, float fontSize, Color color, Vec2 box,
                           float shadowDrop) {
  eng::Text* label = AddText(go, "", fontSize, color, box);
  return OutlineUnder(go, label, std::nullopt, shadowDrop);
}

eng::Image* AddImage(GameObject* go, const eng::Sprite* sprite, Vec2 size, Color color,
                     bool raycast) {
  auto* img = go->AddComponent<eng::Image>();
  img->sprite = sprite;
  img->size = size;
  img->color = color;
  img->raycastTarget = raycast;
  return img;
}

eng::Image* ImageObject(const std::string& name, GameObject* parent, Vec3 local,
                        const eng::Sprite* sprite, Vec2 size, Color color, bool raycast) {
  return AddImage(Make(name, parent, local), sprite, size, color, raycast);
}

eng::Button* MakeButton(const std::string& name, GameObject* parent, Vec3 local,
                        art::ButtonStyle style, Vec2 size, const std::string& caption,
                        const std::string& handler, std::function<void()> onClick) {
  GameObject* go = Make(name, parent, local);
  AddImage(go, art::Button(style), size, kWhite, true);
  auto* b = go->AddComponent<eng::Button>();
  b->handler = handler;
  b->onClick = std::move(onClick);
  // Tests the button's own member, since the parameter has been moved from by now. Code that binds
  // `onClick` later must also set `interactable` itself, as the language row does.
  b->interactable = static_cast<bool>(b->onClick);
  if (!caption.empty()) {
    // Room for two lines (a caption in a longer language may take them): one line sits in
    // the middle as before.
    OutlinedText("Caption", go, {0, size.y * 0.05f, 0}, caption, size.y * 0.40f, kWhite,
                 art::ButtonInk(style), {size.x * 0.9f, size.y * 0.85f});
  }
  return b;
}

GameObject* Band(const std::string& name, GameObject* parent, Vec3 local, Vec2 size) {
  GameObject* band = Make(name, parent, local);
  // Left without raycast, so the band does not take taps meant for what lies behind it.
  AddImage(band, art::White(), size, kBand);
  band->SetActive(false);
  return band;
}

GameObject* Popup(const std::string& name, GameObject* parent, Vec2 size,
                  const std::string& title) {
  GameObject* pop = Make(name, parent, {0, 20, 0});
  pop->AddComponent<eng::FocusScope>();
  AddImage(pop, art::PopupPanel(), size, kWhite, true);
  // The title's centre stays 70 below the panel's top edge whatever the height: a panel 600 high
  // puts it at y = 230.
  AddText(Make("Title", pop, {0, size.y * 0.5f - 70, 0}), title, 50, kPanelTitle, {size.x, 64});
  pop->SetActive(false);
  return pop;
}

// Measures against the language in use at the time of the call, so a layout made with the result
// does not adjust itself when the language changes later. Two letters more at font size 44 give 2
// × 0.62 × 44 = 54.56 units; a shorter or equal translation gives 0, so callers never shrink their
// room.
float LongerBy(std::string_view english, float fontSize) {
  const auto letters = [](std::string_view s) {
    // Code points: every byte that does not continue a UTF-8 sequence.
    return static_cast<float>(std::count_if(
        s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
  };
  // Counting bytes instead would make accented or non-Latin text look longer than it is: "é" is
  // two bytes but one letter.
  const float more = letters(eng::Tr(english)) - letters(english);
  return more > 0 ? more * kCapitalAdvance * fontSize : 0;
}

PopupOverlay MakePopupOverlay(GameObject* parent, const std::string& catcherHandler,
                              std::function<void()> onCatch) {
  constexpr Vec2 kEverywhere{6000, 6000};
  PopupOverlay o{};
  o.dimming = Make("dimmingPop", parent, {0, 0, 0});
  // The dimming layer takes no taps itself; that is left to the catcher, so the two can be shown
  // independently.
  AddImage(o.dimming, art::White(), kEverywhere, Color{0.03f, 0.03f, 0.12f, 0.6f});
  o.dimming->SetActive(false);
  o.catcher = Make("hiddenButton", parent, {0, 0, 0});
  // Fully transparent, yet a raycast target: it catches taps without changing the picture. A popup
  // has to lie above it, or its buttons would lose their taps to this layer.
  AddImage(o.catcher, art::White(), kEverywhere, Color{1, 1, 1, 0}, true);
  auto* button = o.catcher->AddComponent<eng::Button>();
  button->handler = catcherHandler;
  button->onClick = std::move(onCatch);
  o.catcher->SetActive(false);
  return o;
}

}  // namespace content::kit
