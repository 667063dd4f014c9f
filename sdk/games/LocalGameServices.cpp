/*
 * Serves leaderboards and achievements from a local catalogue and record store, and shows them on
 * a screen it creates in the world. A report is checked for sign-in, then for a registered id,
 * then for its value; if it changes the records, an open page is redrawn. Answers go through
 * _completions, so a caller's callback does not run inside the call that passed it. Entries must
 * be registered before reports for them are accepted.
 */
#include "sdk/games/LocalGameServices.h"

#include <cstdio>
#include <ctime>
#include <utility>

#include "engine/core/Log.h"
#include "engine/prefs/PrefsFile.h"
#include "engine/scene/World.h"

namespace sdk {

LocalGameServices::LocalGameServices() {
  screen();
  // No account to sign in to: the local player is there as soon as the platform is.
  _completions.Post(kSignInDelay, [this] { _signedIn = true; });
}

LocalGameServices::~LocalGameServices() {
  // The screen points into this object's members, so its pointers are cleared before its host is
  // handed to Destroy. The handle is empty when the world has already destroyed the screen.
  if (GameServicesScreen* s = _screen.get()) {
    s->catalog = nullptr;
    s->records = nullptr;
    s->Close();
    eng::World::Get().Destroy(s->gameObject());
  }
}

GameServicesScreen* LocalGameServices::screen() {
  if (!_screen) {
    eng::GameObject* host = eng::World::Get().Create("GameServices");
    eng::World::Get().DontDestroyOnLoad(host);
    GameServicesScreen* s = host->AddComponent<GameServicesScreen>();
    s->catalog = &_catalog;
    s->records = &_records;
    _screen = s;
  }
  return _screen.get();
}

void LocalGameServices::RegisterLeaderboard(std::string id, std::string title) {
  for (LeaderboardInfo& l : _catalog.leaderboards) {
    if (l.id == id) {
      // A known id keeps its place, and so its tab, and takes only the new title; an open page
      // shows it at its next build.
      l.title = std::move(title);
      return;
    }
  }
  _catalog.leaderboards.push_back({std::move(id), std::move(title)});
}

void LocalGameServices::RegisterAchievement(std::string id, std::string name,
                                            std::string description) {
  for (AchievementInfo& a : _catalog.achievements) {
    if (a.id == id) {
      a.name = std::move(name);
      a.description = std::move(description);
      return;
    }
  }
  _catalog.achievements.push_back({std::move(id), std::move(name), std::move(description)});
}

void LocalGameServices::Open(std::optional<std::filesystem::path> file) {
  _records.Open(std::move(file));
}

// Nothing is left to start here, as the constructor has already posted the sign-in.
void LocalGameServices::Activate() {}

void LocalGameServices::Complete(std::function<void(bool)> done, bool ok) {
  if (!done) return;
  _completions.Post(0, [done = std::move(done), ok] { done(ok); });
}

void LocalGameServices::Authenticate(std::function<void(bool)> done) {
  if (_signedIn) {
    Complete(std::move(done), true);
    return;
  }
  // Answered once the start-up sign-in (posted earlier, due no later) has happened.
  _completions.Post(kSignInDelay, [this, done = std::move(done)] {
    // Asked 0.1 s after start-up, this answers at about 0.4 s. Setting the flag here too means
    // IsSignedIn is true inside done whichever entry runs first.
    _signedIn = true;
    if (done) done(true);
  });
}

void LocalGameServices::ReportScore(int64_t score, const std::string& leaderboardId,
                                    std::function<void(bool)> done) {
  if (!_signedIn) {
    Complete(std::move(done), false);
    return;
  }
  if (!_catalog.FindLeaderboard(leaderboardId)) {
    eng::Log::Error("games: no leaderboard " + eng::PrefsFile::Quote(leaderboardId) +
                    " is registered; the score " + std::to_string(score) + " is not kept");
    Complete(std::move(done), false);
    return;
  }
  if (score < 0) {
    eng::Log::Error("games: a negative score (" + std::to_string(score) + ") is not kept");
    Complete(std::move(done), false);
    return;
  }
  // A valid score completes with true even when it misses the best ten; a miss only skips the
  // redraw.
  if (_records.AddScore(leaderboardId, score, Today())) screen()->Refresh();
  Complete(std::move(done), true);
}

void LocalGameServices::ReportProgress(const std::string& achievementId, double progress,
                                       std::function<void(bool)> done) {
  if (!_signedIn) {
    Complete(std::move(done), false);
    return;
  }
  if (!_catalog.FindAchievement(achievementId)) {
    eng::Log::Error("games: no achievement " + eng::PrefsFile::Quote(achievementId) +
                    " is registered");
    Complete(std::move(done), false);
    return;
  }
  if (!(progress >= 0)) {  // negative or not a number
    Complete(std::move(done), false);
    return;
  }
  // A repeated or lower value changes nothing and skips the redraw, yet still completes with true.
  if (_records.SetProgress(achievementId, progress, Today())) screen()->Refresh();
  Complete(std::move(done), true);
}

void LocalGameServices::ShowAchievementsUI() {
  if (_signedIn) screen()->ShowAchievements();
}

void LocalGameServices::ShowLeaderboardUI() {
  if (_signedIn) screen()->ShowLeaderboards();
}

std::string LocalGameServices::Today() const {
  const std::time_t now = clock ? clock() : std::time(nullptr);
  std::tm local{};
  if (!localtime_r(&now, &local)) return "1970-01-01";
  // Not strftime: the browser's is a large piece of script for this one fixed form.
  char text[36];  // room for any int in each field
  // tm_year counts from 1900 and tm_mon from 0, so 125 and 2 print as 2025-03. The zero padding
  // gives the ten-character form that ReadableDate expects.
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday);
  return text;
}

}  // namespace sdk
