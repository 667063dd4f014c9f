#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/Game.h"
#include "engine/audio/Audio.h"
#include "engine/render/Camera.h"
#include "engine/render/SceneRender.h"
#include "engine/render/Screen.h"
#include "engine/scene/World.h"
#include "engine/text/Translation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEvents.h"
#include "frontend/PopupManager.h"
#include "frontend/UIManager.h"
#include "play/GameModes.h"
#include "title/ModeSelect.h"
#include "title/SettingPop.h"
#include "title/TitleMain.h"
#include "tools/driver/Driver.h"

namespace driver {

namespace {

Json TitleState(const TitleMain& t) {
  Json s = Json::object();
  s["gameMode"] = ModeInfo(t.gameMode).name;
  const ModeSelect* picker = eng::World::Get().FindObjectOfType<ModeSelect>();
  s["selectedMode"] = picker ? Json(picker->selectedIndex()) : Json(nullptr);
  const eng::Toggle* toggle = t.soundToggle.get();
  s["soundToggle"] = toggle ? Json(toggle->isOn()) : Json(nullptr);
  s["initialSceneLoaded"] = TitleMain::initialSceneLoaded;
  s["moreGamesShown"] = TitleMain::moreGamesShown;
  s["leaving"] = t.leaving();
  Json pending = Json::array();
  for (const char* step : {"doAutoLogin", "lateAudioSetting", "showMoreGamesPop"}) {
    if (t.IsInvoking(step)) pending.push_back(step);
  }
  s["pending"] = std::move(pending);
  return s;
}

// The settings popup that UIManager presents, if any: its switches as the player sees them.
Json SettingsState() {
  const UIManager* ui = UIManager::ui_instance.get();
  const eng::GameObject* pop = ui && ui->popupShown ? ui->currentPop.get() : nullptr;
  const SettingPop* settings = pop ? pop->GetComponent<SettingPop>() : nullptr;
  if (!settings) return nullptr;
  const eng::Toggle* bgm = settings->bgmCheckBox.get();
  const eng::Toggle* sfx = settings->sfxCheckBox.get();
  return {{"music", bgm ? Json(bgm->isOn()) : Json(nullptr)},
          {"effects", sfx ? Json(sfx->isOn()) : Json(nullptr)}};
}

// The popup an object belongs to (the one the presenters show, or the settings popup), or
// "scene".
std::string GroupOf(const eng::GameObject* o) {
  const PopupManager* pm = PopupManager::instance.get();
  const UIManager* ui = UIManager::ui_instance.get();
  const eng::GameObject* popup = pm ? pm->currentPopup.get() : nullptr;
  const eng::GameObject* settings = ui ? ui->currentPop.get() : nullptr;
  for (; o; o = o->parent()) {
    if (o == popup || o == settings) return o->name;
  }
  return "scene";
}

const char* AlignName(eng::TextAlign a) {
  switch (a) {
    case eng::TextAlign::Left:
      return "left";
    case eng::TextAlign::Right:
      return "right";
    case eng::TextAlign::Center:
      break;
  }
  return "center";
}

// The control a label belongs to (a caption on its button): its nearest such ancestor.
const eng::GameObject* ControlOf(const eng::GameObject* o) {
  for (; o; o = o->parent()) {
    if (o->GetComponent<eng::Button>() || o->GetComponent<eng::Toggle>()) return o;
  }
  return nullptr;
}

// Every text drawn now and every control, with their screen boxes (pixels, origin
// bottom-left), font sizes, colours and the popup they belong to, so that a screenshot can
// be checked for contrast and overlap where they are.
Json Layout() {
  Json out = Json::object();
  const eng::Camera* cam = eng::Camera::main();
  const float ppu = cam && cam->orthographicSize > 0
                        ? static_cast<float>(eng::Screen::height()) / (2 * cam->orthographicSize)
                        : 0;
  const auto pixels = [cam](const eng::Rect& r) -> Json {
    if (!cam) return nullptr;
    const eng::Vec2 a = cam->WorldToScreenPoint({r.x, r.y, 0});
    const eng::Vec2 b = cam->WorldToScreenPoint({r.x + r.w, r.y + r.h, 0});
    return {Driver::Round(a.x), Driver::Round(a.y), Driver::Round(b.x - a.x),
            Driver::Round(b.y - a.y)};
  };
  const auto byte = [](float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * 255));
  };
  Json texts = Json::array();
  eng::ForEachGraphicInDrawOrder([&](eng::Graphic& g) {
    if (g.kind() != eng::Graphic::Kind::Text) return;
    const auto& t = static_cast<const eng::Text&>(g);
    const eng::GameObject* o = t.gameObject();
    if (t.text.empty() || !(t.color.a > 0) || !o->activeInHierarchy()) return;
    const eng::GameObject* control = ControlOf(o);
    texts.push_back(
        {{"name", o->name},
         {"text", t.text},
         {"rect", pixels(eng::WorldRect(t))},
         {"fontPx", Driver::Round(t.fontSize * o->lossyScale().y * ppu)},
         {"color", {byte(t.color.r), byte(t.color.g), byte(t.color.b), byte(t.color.a)}},
         {"align", AlignName(t.alignment)},
         {"copy", o->name == "Outline" || o->name == "Shadow"},
         {"control", control ? Json(control->name) : Json(nullptr)},
         {"group", GroupOf(o)}});
  });
  Json controls = Json::array();
  for (const auto& c : eng::UiEvents::Controls()) {
    controls.push_back({{"name", c.object->name},
                        {"handler", c.handler},
                        {"rect",
                         {Driver::Round(c.screen.x), Driver::Round(c.screen.y),
                          Driver::Round(c.screen.w), Driver::Round(c.screen.h)}},
                        {"group", GroupOf(c.object)}});
  }
  out["screen"] = {eng::Screen::width(), eng::Screen::height()};
  out["texts"] = std::move(texts);
  out["controls"] = std::move(controls);
  return out;
}

}  // namespace

void RegisterTitleCommands(Driver& driver) {
  driver.AddCommand("layout", [](const Args& a, Json& reply) -> std::optional<std::string> {
    if (!a.empty()) return std::string("usage: layout");
    reply["layout"] = Layout();
    return std::nullopt;
  });
  // The player's language, as the settings' language row sets it (and stores it).
  driver.AddCommand("language", [](const Args& a, Json& reply) -> std::optional<std::string> {
    if (a.size() != 1) return std::string("usage: language CODE");
    if (!content::ChangeLanguage(a[0])) {
      std::string known = "en";
      for (const eng::tr::Catalogue& c : eng::tr::Catalogues()) known += " " + std::string(c.code);
      return "language: no catalogue \"" + std::string(a[0]) + "\" (there are: " + known + ")";
    }
    reply["language"] = std::string(eng::tr::Language());
    return std::nullopt;
  });
  RegisterTitleState(driver);
}

void RegisterTitleState(Driver& driver) {
  driver.AddStatePart([](Json& s) {
    if (const TitleMain* t = TitleMain::current.get()) s["title"] = TitleState(*t);
    s["settings"] = SettingsState();
    // What the mixer's persistent settings hold beside the live volumes.
    const eng::Audio& audio = eng::Audio::Get();
    Json stored = Json::object();
    for (const auto& [name, v] : audio.storedBuses()) stored[name] = Driver::Round(v);
    const std::optional<float> music = audio.storedMusic();
    s["audio"]["stored"] = {{"buses", std::move(stored)},
                            {"music", music ? Json(Driver::Round(*music)) : Json(nullptr)}};
  });
}

}  // namespace driver
