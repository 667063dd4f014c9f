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

// One column on tall views; on short wide ones the switches stand in two columns.
constexpr Vec2 kPanel{600, 840};
constexpr Vec2 kWidePanel{1160, 540};

// A labelled switch: the caption on the left, the toggle (a child "Background" shows it) on
// the right, apart so that the caption never runs into the switch.
void SwitchRow(GameObject* pop, const char* caption, const char* name, const char* handlerName,
               Vec2 at, void (SettingPop::*handler)(), eng::Handle<SettingPop> owner) {
  kit::TextObject(std::string(caption) + " Caption", pop, {at.x - 90, at.y, 0}, caption, 44,
                  kit::kPanelText, {300, 60}, eng::TextAlign::Left);
  GameObject* go = kit::Make(name, pop, {at.x + 180, at.y, 0});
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

eng::Template SettingsPopupTemplate(bool wide) {
  eng::Template t;
  t.name = "SettingPop";
  t.build = [wide](GameObject& root) {
    const Vec2 panel = wide ? kWidePanel : kPanel;
    root.AddComponent<eng::FocusScope>();
    kit::AddImage(&root, art::PopupPanel(), panel, kit::kWhite, true);
    kit::TextObject("Title", &root, {0, panel.y * 0.5f - 70, 0}, "SETTINGS", 52, kit::kPanelTitle,
                    {panel.x, 70});
    auto* pop = root.AddComponent<SettingPop>();
    const eng::Handle<SettingPop> owner(pop);
    // Where the n-th switch stands: down one column, or two to a row.
    const auto at = [wide](int n) -> Vec2 {
      if (!wide) return {0, 250.0f - 100.0f * static_cast<float>(n)};
      const int row = n / 2;
      return {n % 2 == 0 ? -290.0f : 290.0f, 90.0f - 100.0f * static_cast<float>(row)};
    };
    SwitchRow(&root, "MUSIC", "BGM checkbox", "OnBGMToggle", at(0), &SettingPop::OnBGMToggle,
              owner);
    SwitchRow(&root, "EFFECTS", "SFX checkbox", "OnSFXToggle", at(1), &SettingPop::OnSFXToggle,
              owner);
    SwitchRow(&root, "SYMBOLS", "Symbols checkbox", "OnSymbolsToggle", at(2),
              &SettingPop::OnSymbolsToggle, owner);
    SwitchRow(&root, "HINT", "Hint checkbox", "OnHintToggle", at(3), &SettingPop::OnHintToggle,
              owner);
    const eng::Vec3 privacy = wide ? eng::Vec3{-170, -175, 0} : eng::Vec3{0, -165, 0};
    const eng::Vec3 close = wide ? eng::Vec3{260, -175, 0} : eng::Vec3{0, -300, 0};
    kit::MakeButton("PrivacyButton", &root, privacy, art::ButtonStyle::Blue, {440, 104},
                    "PRIVACY CHOICES", "OnPrivacyChoicesButton", [owner] {
                      if (SettingPop* s = owner.get()) s->OnPrivacyChoicesButton();
                    });
    // The choice in force, just under the button.
    kit::TextObject("PrivacyChoice", &root, {privacy.x, privacy.y - 70, 0}, "", 28, kit::kPanelText,
                    {440, 36});
    kit::MakeButton("CloseButton", &root, close, art::ButtonStyle::Grey, {300, 104}, "CLOSE",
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
  bool wide = false;
  if (const eng::Camera* cam = eng::Camera::main()) {
    const eng::Vec3 c = cam->gameObject()->position();
    at = {c.x, c.y, canvas->position().z};
    // The arrangement that shows it larger, up to half again its own size where the view
    // has room (small wide windows).
    const auto fit = [cam](Vec2 panel) {
      const float margin = 40;
      return std::min({1.5f, (2 * cam->orthographicSize - margin) / panel.y,
                       (2 * cam->halfWidth() - margin) / panel.x});
    };
    wide = fit(kWidePanel) > fit(kPanel);
    room = fit(wide ? kWidePanel : kPanel);
  }
  // The dimming layer behind it, made on first use above everything made so far.
  if (!ui->popup_dimming) ui->popup_dimming = MakeSettingsDimming(canvas);
  static const eng::Template kTall = SettingsPopupTemplate(false);
  static const eng::Template kWide = SettingsPopupTemplate(true);
  GameObject* pop = eng::World::Get().Instantiate(wide ? kWide : kTall, at, canvas);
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
