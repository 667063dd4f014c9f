#include "content/SettingsPopup.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "content/Art.h"
#include "content/Game.h"
#include "content/MuteToggleLook.h"
#include "content/SceneKit.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "engine/text/Translation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FocusScope.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "frontend/UIManager.h"
#include "title/SettingPop.h"

namespace content {

using eng::GameObject;
using eng::Vec2;

namespace {

// One column on tall views; on short wide ones the switches stand in two columns.
constexpr Vec2 kPanel{600, 1120};
constexpr Vec2 kWidePanel{1160, 580};

// A labelled switch: the caption on the left, the toggle (a child "Background" shows it) on
// the right, apart so that the caption never runs into the switch.
void SwitchRow(GameObject* pop, const char* caption, const char* name, const char* handlerName,
               Vec2 at, void (SettingPop::*handler)(), eng::Handle<SettingPop> owner) {
  // A caption longer than English's may take the room before the switch (40 units).
  const float more = std::min(40.0f, kit::LongerBy(caption, 44));
  kit::TextObject(std::string(caption) + " Caption", pop, {at.x - 90 + more / 2, at.y, 0}, caption,
                  44, kit::kPanelText, {300 + more, 60}, eng::TextAlign::Left);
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

// The languages the row offers, by their own names: English, then the catalogues; the made-up
// language of the overflow checks only while it is the one in use.
std::vector<std::pair<std::string, std::string>> Languages() {
  std::vector<std::pair<std::string, std::string>> out = {{"en", "English"}};
  for (const eng::tr::Catalogue& c : eng::tr::Catalogues()) {
    if (c.code == "pseudo" && eng::tr::Language() != "pseudo") continue;
    out.emplace_back(std::string(c.code), std::string(c.name));
  }
  return out;
}

std::string LanguageName() {
  for (const auto& [code, name] : Languages()) {
    if (code == eng::tr::Language()) return name;
  }
  return std::string(eng::tr::Language());
}

// The language row: its caption and a button with the language's name (in itself) that
// moves on to the next language; the texts on screen follow at once (ChangeLanguage), this
// popup's too. The button is wide enough for the longest name at a caption's size.
void LanguageRow(GameObject* pop, Vec2 caption, Vec2 at, float width) {
  kit::TextObject("LANGUAGE Caption", pop, {caption.x, caption.y, 0}, TR_NOOP("LANGUAGE"), 44,
                  kit::kPanelText, {width, 60});
  eng::Button* button =
      kit::MakeButton("LanguageButton", pop, {at.x, at.y, 0}, art::ButtonStyle::Blue, {width, 88},
                      "", "OnLanguageButton", {});
  kit::OutlinedText("Caption", button->gameObject(), {0, 4, 0}, LanguageName(), 40, kit::kWhite,
                    art::ButtonInk(art::ButtonStyle::Blue), {width * 0.92f, 56});
  const eng::Handle<eng::Button> self(button);
  button->onClick = [self] {
    const auto languages = Languages();
    size_t next = 0;
    for (size_t i = 0; i < languages.size(); ++i) {
      if (languages[i].first == eng::tr::Language()) next = (i + 1) % languages.size();
    }
    eng::Log::Info("OnLanguageButton " + languages[next].first);
    ChangeLanguage(languages[next].first);
    const std::string shown = LanguageName();
    if (eng::Button* b = self.get()) {
      std::vector<eng::Text*> texts;
      b->gameObject()->GetComponentsInChildren(texts, true);
      for (eng::Text* t : texts) t->text = shown;  // the name and its outline
    }
  };
  button->interactable = true;
}

}  // namespace

eng::Template SettingsPopupTemplate(bool wide) {
  eng::Template t;
  t.name = "SettingPop";
  t.build = [wide](GameObject& root) {
    const Vec2 panel = wide ? kWidePanel : kPanel;
    root.AddComponent<eng::FocusScope>();
    kit::AddImage(&root, art::PopupPanel(), panel, kit::kWhite, true);
    kit::TextObject("Title", &root, {0, panel.y * 0.5f - 70, 0}, TR_NOOP("SETTINGS"), 52,
                    kit::kPanelTitle, {panel.x, 70});
    auto* pop = root.AddComponent<SettingPop>();
    const eng::Handle<SettingPop> owner(pop);
    // Where the n-th switch stands: down one column, or two to a row.
    const auto at = [wide](int n) -> Vec2 {
      if (!wide) return {0, 400.0f - 72.0f * static_cast<float>(n)};
      const int row = n / 2;
      return {n % 2 == 0 ? -290.0f : 290.0f, 140.0f - 68.0f * static_cast<float>(row)};
    };
    SwitchRow(&root, TR_NOOP("MUSIC"), "BGM checkbox", "OnBGMToggle", at(0),
              &SettingPop::OnBGMToggle, owner);
    SwitchRow(&root, TR_NOOP("EFFECTS"), "SFX checkbox", "OnSFXToggle", at(1),
              &SettingPop::OnSFXToggle, owner);
    SwitchRow(&root, TR_NOOP("SYMBOLS"), "Symbols checkbox", "OnSymbolsToggle", at(2),
              &SettingPop::OnSymbolsToggle, owner);
    SwitchRow(&root, TR_NOOP("HINT"), "Hint checkbox", "OnHintToggle", at(3),
              &SettingPop::OnHintToggle, owner);
    SwitchRow(&root, TR_NOOP("LESS MOTION"), "Motion checkbox", "OnMotionToggle", at(4),
              &SettingPop::OnMotionToggle, owner);
    SwitchRow(&root, TR_NOOP("VIBRATION"), "Haptics checkbox", "OnHapticsToggle", at(5),
              &SettingPop::OnHapticsToggle, owner);
    SwitchRow(&root, TR_NOOP("SKIP BY TAP"), "Skip checkbox", "OnSkipToggle", at(6),
              &SettingPop::OnSkipToggle, owner);
    // Wide: beside the last switch, where the second column has room.
    if (wide) {
      LanguageRow(&root, {170, -64}, {440, -64}, 250);
    } else {
      LanguageRow(&root, {0, -100}, {0, -175}, 480);
    }
    const eng::Vec3 privacy = wide ? eng::Vec3{-170, -150, 0} : eng::Vec3{0, -280, 0};
    const eng::Vec3 close = wide ? eng::Vec3{260, -150, 0} : eng::Vec3{0, -455, 0};
    kit::MakeButton("PrivacyButton", &root, privacy, art::ButtonStyle::Blue, {440, 104},
                    TR_NOOP("PRIVACY CHOICES"), "OnPrivacyChoicesButton", [owner] {
                      if (SettingPop* s = owner.get()) s->OnPrivacyChoicesButton();
                    });
    // The choice in force, just under the button.
    kit::TextObject("PrivacyChoice", &root, {privacy.x, privacy.y - 72, 0}, "", 38, kit::kPanelText,
                    {440, 48});
    kit::MakeButton("CloseButton", &root, close, art::ButtonStyle::Grey, {300, 104},
                    TR_NOOP("CLOSE"), "OnCloseButton", [owner] {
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
