#include "content/SceneKit.h"

#include <utility>

#include "content/TextShadow.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/World.h"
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
  t->text = text;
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

eng::Text* ShadowUnder(GameObject* go, eng::Text* label, Vec3 drop) {
  GameObject* sh = Make("Shadow", go, drop);
  eng::Text* shadow =
      AddText(sh, label->text, label->fontSize, kShadow, label->size, label->alignment);
  shadow->sortingOrder = -1;
  auto* link = go->AddComponent<TextShadow>();
  link->source = label;
  link->shadow = shadow;
  return label;
}

}  // namespace

eng::Text* ShadowedText(const std::string& name, GameObject* parent, Vec3 local,
                        const std::string& text, float fontSize, Color color, Vec2 box,
                        eng::TextAlign align) {
  GameObject* go = Make(name, parent, local);
  eng::Text* label = AddText(go, text, fontSize, color, box, align);
  return ShadowUnder(go, label, {fontSize * 0.05f, -fontSize * 0.07f, 0});
}

eng::Text* AddShadowedText(GameObject* go, float fontSize, Color color, Vec2 box,
                           float shadowDrop) {
  eng::Text* label = AddText(go, "", fontSize, color, box);
  return ShadowUnder(go, label, {fontSize * 0.05f, -fontSize * shadowDrop, 0});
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
  b->interactable = static_cast<bool>(b->onClick);
  if (!caption.empty()) {
    GameObject* label = Make("Caption", go, {0, size.y * 0.05f, 0});
    AddText(label, caption, size.y * 0.40f, kWhite, {size.x * 0.9f, size.y * 0.6f});
  }
  return b;
}

GameObject* Band(const std::string& name, GameObject* parent, Vec3 local, Vec2 size) {
  GameObject* band = Make(name, parent, local);
  AddImage(band, art::White(), size, kBand);
  band->SetActive(false);
  return band;
}

GameObject* Popup(const std::string& name, GameObject* parent, Vec2 size,
                  const std::string& title) {
  GameObject* pop = Make(name, parent, {0, 20, 0});
  pop->AddComponent<eng::FocusScope>();
  AddImage(pop, art::PopupPanel(), size, kWhite, true);
  AddText(Make("Title", pop, {0, size.y * 0.5f - 70, 0}), title, 50, kPanelTitle, {size.x, 64});
  pop->SetActive(false);
  return pop;
}

PopupOverlay MakePopupOverlay(GameObject* parent, const std::string& catcherHandler,
                              std::function<void()> onCatch) {
  constexpr Vec2 kEverywhere{6000, 6000};
  PopupOverlay o{};
  o.dimming = Make("dimmingPop", parent, {0, 0, 0});
  AddImage(o.dimming, art::White(), kEverywhere, Color{0.03f, 0.03f, 0.12f, 0.6f});
  o.dimming->SetActive(false);
  o.catcher = Make("hiddenButton", parent, {0, 0, 0});
  AddImage(o.catcher, art::White(), kEverywhere, Color{1, 1, 1, 0}, true);
  auto* button = o.catcher->AddComponent<eng::Button>();
  button->handler = catcherHandler;
  button->onClick = std::move(onCatch);
  o.catcher->SetActive(false);
  return o;
}

}  // namespace content::kit
