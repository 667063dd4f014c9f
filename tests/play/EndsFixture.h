#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/prefs/Prefs.h"
#include "services/AdManager.h"
#include "tests/play/PlayFixture.h"

// The play scene with the ad service's calls recorded: the ends of boards and games.
class EndsTest : public PlayTest {
 protected:
  struct Recorder {
    std::vector<std::pair<float, bool>> fullBanners;  // (delay, gameOver)
    std::vector<uint64_t> fullBannerFrames;
    int bannerHides = 0;
  };

  void SetUp() override {
    PlayTest::SetUp();
    // Beside the driver's own observers, which turn the calls into events.
    auto driverFull = AdManager::onShowFullBanner;
    AdManager::onShowFullBanner = [this, driverFull](float delay, bool gameOver) {
      ads.fullBanners.emplace_back(delay, gameOver);
      ads.fullBannerFrames.push_back(eng::Time::frameCount());
      if (driverFull) driverFull(delay, gameOver);
    };
    AdManager::onHideBannerAd = [this] { ++ads.bannerHides; };
  }

  // Frames of the events of type `t` (and `name`, when given) since the last read.
  static std::vector<uint64_t> FramesOf(const json& events, const std::string& t,
                                        const std::string& name = "") {
    std::vector<uint64_t> out;
    for (const json& e : events) {
      if (e["t"] != t) continue;
      if (!name.empty() && e.value("name", e.value("text", e.value("id", std::string()))) != name)
        continue;
      out.push_back(e["frame"].get<uint64_t>());
    }
    return out;
  }
  static std::vector<std::string> Logs(const json& events) {
    std::vector<std::string> out;
    for (const json& e : events) {
      if (e["t"] == "log") out.push_back(e["text"].get<std::string>());
    }
    return out;
  }
  bool GameOverShown() const {
    const PopupManager* pm = PopupManager::instance.get();
    return pm && pm->state() == PopupManager::State::Shown &&
           pm->currentPopup.get() == main()->content().gameOverPop.get();
  }
  // Runs until the game-over popup is fully up (its grow takes 0.3 s).
  int RunToGameOver(int limit = 3000) {
    const int n = RunUntil([&] { return GameOverShown(); }, limit);
    Frames(20);
    return n;
  }

  Recorder ads;
};
