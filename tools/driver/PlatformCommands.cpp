/*
 * Installs a scripted platform and connects it both ways: its calls and dialogs become driver
 * events, while `platform` keys and the `ad` and `dialog` commands tell it how to behave and
 * answer. The state part shows which dialog, ad and banner are up, so that a script can see what
 * awaits an answer.
 */
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "sdk/platform/ScriptedPlatform.h"
#include "services/AdManager.h"
#include "tools/driver/Driver.h"

namespace driver {

namespace {

Json DialogJson(const sdk::NativeDialog& d) {
  return {{"title", d.title}, {"message", d.message}, {"buttons", d.buttons}};
}

}  // namespace

void RegisterPlatformCommands(Driver& driver) {
  auto platform = std::make_shared<sdk::ScriptedPlatform>();
  // The commands, keys and state part use this plain pointer. After registration only the cleanup
  // owns the object, so none of them may run once the cleanup has.
  sdk::ScriptedPlatform* p = platform.get();
  p->Install();
  Driver* d = &driver;
  p->SetObservers(
      [d](const std::string& type, const std::string& call) {
        d->AddEvent(type, {{"call", call}});
      },
      [d](const sdk::NativeDialog& dialog) {
        Json e = DialogJson(dialog);
        e["kind"] = dialog.kind == sdk::NativeDialog::Kind::YesNo ? "yesno" : "confirm";
        d->AddEvent("dialog", std::move(e));
      });
  AdManager::onShowFullBanner = [d](float delay, bool gameOver) {
    d->AddEvent(
        "ad",
        {{"call", "ShowFullBanner"}, {"delay", Driver::Round(delay)}, {"gameOver", gameOver}});
  };
  driver.AddCleanup([platform]() mutable {
    AdManager::onShowFullBanner = nullptr;
    platform.reset();
  });

  for (const char* key : {"network", "consent", "ads.interstitial", "ads.rewarded", "ads.latency",
                          "review", "dialogs"}) {
    // Capturing `key` as a pointer is enough, since the names are string literals and last as long
    // as the program.
    driver.AddPlatformKey(key, [p, key](const std::string& value) { return p->Set(key, value); });
  }
  driver.AddCommand("ad", [p](const Args& a, Json&) -> std::optional<std::string> {
    if (a.size() != 1) return std::string("usage: ad reward|close|fail");
    if (a[0] == "reward") return p->RewardAd();
    if (a[0] == "close") return p->CloseAd();
    if (a[0] == "fail") return p->FailAd();
    return "ad: unknown action \"" + a[0] + "\" (reward, close or fail)";
  });
  driver.AddCommand("dialog", [p](const Args& a, Json&) -> std::optional<std::string> {
    if (a.empty()) return std::string("usage: dialog positive|negative [MESSAGE]");
    if (a[0] != "positive" && a[0] != "negative") {
      return "dialog: unknown button \"" + a[0] + "\" (positive or negative)";
    }
    // Stays empty when only a button is given. Otherwise the words are joined again with single
    // spaces: `dialog positive Are you sure` passes "Are you sure".
    std::optional<std::string> message;
    if (a.size() > 1) {
      std::string m = a[1];
      for (size_t i = 2; i < a.size(); ++i) m += " " + a[i];
      message = std::move(m);
    }
    if (!p->AnswerDialog(a[0] == "positive", message)) {
      return std::string("dialog: no native dialog is showing");
    }
    return std::nullopt;
  });
  driver.AddStatePart([p](Json& s) {
    const auto dialog = p->ShowingDialog();
    s["dialog"] = dialog ? DialogJson(*dialog) : Json(nullptr);
    const std::string showing = p->ShowingAd();
    s["ad"] = {{"showing", showing.empty() ? Json(nullptr) : Json(showing)},
               {"banner", p->BannerState()}};
  });
}

}  // namespace driver
