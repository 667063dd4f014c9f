#include "content/SettingsPopup.h"

#include <algorithm>

#include "content/Art.h"
#include "content/MuteToggleLook.h"
#include "content/SceneKit.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FocusScope.h"
#include "engine/ui/Image.h"
#include "frontend/SettingPop.h"
#include "frontend/UIManager.h"

namespace content {

using eng::GameObject;
using eng::Vec2;

namespace {

constexpr Vec2 kPanel{600, 840};

// A labelled switch: the caption on the left, the toggle (a child "Background" shows it) on
// the right, apart so that the caption never runs into the switch.
void SwitchRow(GameObject* pop, const char* caption, const char* name, const char* handlerName,
               float y, void (SettingPop::*handler)(), eng::Handle<SettingPop> owner) {
  kit::TextObject(std::string(caption) + " Caption", pop, {-90, y, 0}, caption, 44, kit::kPanelText,
                  {300, 60}, eng::TextAlign::Left);
  GameObject* go = kit::Make(name, pop, {180, y, 0});
  auto* toggle = go->AddComponent<eng::Toggle>();
  toggle->handler = handlerName;
  toggle->onValueChanged = [owner, handler](bool) {
    if (SettingPop* s = owner.get()) (s->*handler)();
  };
  kit::AddImage(go, art::White(), {150, 84}, eng::Color{1, 1, 1, 0}, true);
  eng::Image* look =
      kit::ImageObject("Background", go, {0, 0, 0}, art::ToggleBackground(true), {128, 64});
  auto* sync = go->AddComponent<MuteToggleLook>();
  sync->toggle = toggle;
  sync->background = look;
  sync->mute = false;
}

}  // namespace

eng::Template SettingsPopupTemplate() {
  eng::Template t;
  t.name = "SettingPop";
  t.build = [](GameObject& root) {
    root.AddComponent<eng::FocusScope>();
    kit::AddImage(&root, art::PopupPanel(), kPanel, kit::kWhite, true);
    kit::TextObject("Title", &root, {0, kPanel.y * 0.5f - 70, 0}, "SETTINGS", 52, kit::kPanelTitle,
                    {kPanel.x, 70});
    auto* pop = root.AddComponent<SettingPop>();
    const eng::Handle<SettingPop> owner(pop);
    SwitchRow(&root, "MUSIC", "BGM checkbox", "OnBGMToggle", 250, &SettingPop::OnBGMToggle, owner);
    SwitchRow(&root, "EFFECTS", "SFX checkbox", "OnSFXToggle", 150, &SettingPop::OnSFXToggle,
              owner);
    SwitchRow(&root, "SYMBOLS", "Symbols checkbox", "OnSymbolsToggle", 50,
              &SettingPop::OnSymbolsToggle, owner);
    SwitchRow(&root, "HINT", "Hint checkbox", "OnHintToggle", -50, &SettingPop::OnHintToggle,
              owner);
    kit::MakeButton("PrivacyButton", &root, {0, -165, 0}, art::ButtonStyle::Blue, {440, 104},
                    "PRIVACY CHOICES", "OnPrivacyChoicesButton", [owner] {
                      if (SettingPop* s = owner.get()) s->OnPrivacyChoicesButton();
                    });
    kit::MakeButton("CloseButton", &root, {0, -300, 0}, art::ButtonStyle::Grey, {300, 104}, "CLOSE",
                    "OnCloseButton", [owner] {
                      if (SettingPop* s = owner.get()) s->OnCloseButton();
                    });
  };
  return t;
}

void PresentSettings(GameObject* from) {
  // On the UI's root, above everything (the gear may sit deeper, on a popup).
  GameObject* canvas = from;
  while (canvas && !canvas->GetComponent<eng::Canvas>()) canvas = canvas->parent();
  if (!canvas) canvas = from;
  if (!canvas) return;
  UIManager* ui = UIManager::instance();
  if (!ui || ui->popupShown) return;
  eng::Vec3 at = canvas->position();
  float room = 1;
  if (const eng::Camera* cam = eng::Camera::main()) {
    const eng::Vec3 c = cam->gameObject()->position();
    at = {c.x, c.y, canvas->position().z};
    const float margin = 40;
    room = std::min({1.0f, (2 * cam->orthographicSize - margin) / kPanel.y,
                     (2 * cam->halfWidth() - margin) / kPanel.x});
  }
  // The dimming layer behind it, made on first use above everything made so far.
  if (!ui->popup_dimming) ui->popup_dimming = MakeSettingsDimming(canvas);
  static const eng::Template kTemplate = SettingsPopupTemplate();
  GameObject* pop = eng::World::Get().Instantiate(kTemplate, at, canvas);
  // The presenter grows the popup to the scale it has now.
  pop->localScale = {room, room, 1};
  ui->Popup(pop);
}

GameObject* MakeSettingsDimming(GameObject* canvas) {
  GameObject* d = kit::Make("settingsDimming", canvas, {0, 0, 0});
  kit::AddImage(d, art::White(), {6000, 6000}, eng::Color{0.03f, 0.03f, 0.12f, 0.6f}, true);
  d->SetActive(false);
  return d;
}

}  // namespace content
