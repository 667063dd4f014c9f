/*
 * Gives scripts the layout report and the language switch, and describes the title scene, the
 * settings popup and the stored sound settings in the driver's state. The commands write their
 * results into the reply and return an error text on failure. The state part reads the live
 * objects each time it runs and puts a JSON null where a control is missing.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/Game.h"
#include "content/LayoutReport.h"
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
  // The picker is looked up in the world on each call, so no pointer to it outlives a scene
  // change.
  const ModeSelect* picker = eng::World::Get().FindObjectOfType<ModeSelect>();
  s["selectedMode"] = picker ? Json(picker->selectedIndex()) : Json(nullptr);
  const eng::Toggle* toggle = t.soundToggle.get();
  s["soundToggle"] = toggle ? Json(toggle->isOn()) : Json(nullptr);
  s["initialSceneLoaded"] = TitleMain::initialSceneLoaded;
  s["moreGamesShown"] = TitleMain::moreGamesShown;
  s["leaving"] = t.leaving();
  Json pending = Json::array();
  // Lists those of these delayed calls that are still waiting to run, so a script can tell whether
  // the title has more to do by itself.
  for (const char* step : {"doAutoLogin", "lateAudioSetting", "showMoreGamesPop"}) {
    if (t.IsInvoking(step)) pending.push_back(step);
  }
  s["pending"] = std::move(pending);
  return s;
}

// The settings popup that UIManager presents, if any: its switches as the player sees them.
Json SettingsState() {
  // Each step falls through to null: no manager, no popup shown, or a popup without a SettingPop
  // on it. The caller then reports `settings` as null instead of leaving the key out.
  const UIManager* ui = UIManager::ui_instance.get();
  const eng::GameObject* pop = ui && ui->popupShown ? ui->currentPop.get() : nullptr;
  const SettingPop* settings = pop ? pop->GetComponent<SettingPop>() : nullptr;
  if (!settings) return nullptr;
  const eng::Toggle* bgm = settings->bgmCheckBox.get();
  const eng::Toggle* sfx = settings->sfxCheckBox.get();
  return {{"music", bgm ? Json(bgm->isOn()) : Json(nullptr)},
          {"effects", sfx ? Json(sfx->isOn()) : Json(nullptr)}};
}

}  // namespace

void RegisterTitleCommands(Driver& driver) {
  driver.AddCommand("layout", [](const Args& a, Json& reply) -> std::optional<std::string> {
    if (!a.empty()) return std::string("usage: layout");
    reply["layout"] = content::LayoutReport();
    return std::nullopt;
  });
  // The player's language, as the settings' language row sets it (and stores it).
  driver.AddCommand("language", [](const Args& a, Json& reply) -> std::optional<std::string> {
    if (a.size() != 1) return std::string("usage: language CODE");
    // A failed change is answered with the codes to choose from, "en" first and then the code of
    // each catalogue.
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
    // Goes under its own `stored` key, so that entries already in `audio` stay. A music volume
    // that was not stored reads as null, which differs from a stored 0.
    Json stored = Json::object();
    for (const auto& [name, v] : audio.storedBuses()) stored[name] = Driver::Round(v);
    const std::optional<float> music = audio.storedMusic();
    s["audio"]["stored"] = {{"buses", std::move(stored)},
                            {"music", music ? Json(Driver::Round(*music)) : Json(nullptr)}};
  });
}

}  // namespace driver
