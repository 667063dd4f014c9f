#include <memory>
#include <string>
#include <vector>

#include "engine/scene/World.h"
#include "frontend/Fading.h"
#include "sdk/games/ScriptedGameServices.h"
#include "tools/driver/Driver.h"

namespace driver {

void RegisterGamesCommands(Driver& driver) {
  auto services = std::make_shared<sdk::ScriptedGameServices>();
  services->onScore = [&driver](const std::string& id, int64_t score) {
    driver.AddEvent("leaderboard", {{"id", id}, {"score", score}});
  };
  services->onProgress = [&driver](const std::string& id, double progress) {
    driver.AddEvent("achievement", {{"id", id}, {"progress", Driver::Round(progress)}});
  };
  sdk::GameServices::Install(services.get());
  driver.AddCleanup([services] {
    if (&sdk::GameServices::Get() == services.get()) sdk::GameServices::Install(nullptr);
  });

  driver.AddPlatformKey("games", [services](const std::string& v) -> std::optional<std::string> {
    if (v != "signed_in" && v != "signed_out") {
      return "platform: games takes signed_in or signed_out, not \"" + v + "\"";
    }
    services->signedIn = v == "signed_in";
    return std::nullopt;
  });

  driver.AddStatePart([services](Json& s) {
    s["games"] = {{"signedIn", services->signedIn},
                  {"activations", services->activations},
                  {"achievementsShown", services->achievementsShown},
                  {"leaderboardsShown", services->leaderboardsShown}};
    // The overlay of the loaded scene.
    std::vector<Fading*> fades;
    for (eng::GameObject* root : eng::World::Get().Roots()) root->GetComponentsInChildren(fades);
    for (const Fading* f : fades) {
      // The first enabled overlay is the one reported; if there is none, `fade` is left out.
      if (!f->isActiveAndEnabled()) continue;
      s["fade"] = {{"alpha", Driver::Round(f->alpha)}, {"dir", f->fadeDir}};
      break;
    }
  });
}

}  // namespace driver
