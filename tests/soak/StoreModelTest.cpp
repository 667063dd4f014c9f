/*
 * Tests the model that follows what the game keeps in its protected prefs and objects to a change
 * that the game does not account for. Known() gives a model its starting store through Begin().
 * AfterFrame() then holds a new store against the last one, with the frame's log lines and the
 * game in play, while AfterRelaunch() does so across a restart. Both return nothing when the store
 * is right and otherwise a text with the reason.
 */
#include "tools/soak/StoreModel.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "board/BoardRules.h"
#include "play/SavedRun.h"

namespace {

using soak::StoreModel;
using Json = StoreModel::Json;

Json Prefs(Json store) { return {{"protected", std::move(store)}, {"plain", Json::object()}}; }

Json NewScore(int before, int after) {
  return Json::array(
      {{{"t", "log"},
        {"level", "info"},
        {"text", "[New Score] : " + std::to_string(before) + " -> " + std::to_string(after)}}});
}

// A Classic game on stage 3 (begun with 4000 points) with 6500 counted and 6600 to come.
StoreModel::Game Classic() {
  StoreModel::Game g;
  g.mode = "Classic";
  g.stage = 3;
  g.score = 6500;
  // The 6500 counted plus the 100 to come; a new best or a saved run is held against this, not
  // against `score`.
  g.total = 6600;
  g.previousTotal = 6600;
  g.stageStartScore = 4000;
  return g;
}

// The store as the last frame left it: a best of 5000 and the stage-3 keys.
StoreModel Known() {
  StoreModel m;
  const Json start = {
      {"bestScore_classic", 5000}, {"classic_lastStage", 3}, {"classic_lastScore", 4000}};
  EXPECT_EQ(m.Begin(Prefs(start)), std::nullopt);
  return m;
}

Json SavedRunOf(int stage, int score) {
  SavedRun run;
  run.stage = stage;
  // Taken from the rules for the given stage, so that a run of stage 2 is sound in itself and
  // differs only from the game in play.
  run.targetScore = board::getTargetScore(stage);
  run.score = score;
  run.stageStartScore = 4000;
  Json store = {{"bestScore_classic", 5000}, {"classic_lastStage", 3}, {"classic_lastScore", 4000}};
  // The run's own keys are added beside the best score and the stage keys, which stay as Known()
  // has them.
  for (const auto& [key, value] : run.Encode()) store[std::string(key)] = value;
  return store;
}

TEST(SoakStoreModel, OnlyWhatAGameWritesIsAccepted) {
  struct Case {
    const char* broken;  // empty: a write a game makes
    Json store;
    Json events;
    bool inPlay;
  };
  const Json keys = {{"classic_lastStage", 3}, {"classic_lastScore", 4000}};
  // Works on a copy of the stage keys. The best score is left out unless a case gives it, so
  // `keys` alone stands for a store that has lost its best.
  const auto with = [&keys](Json extra) {
    Json s = keys;
    for (auto& [k, v] : extra.items()) s[k] = v;
    return s;
  };
  // The first case shows an accepted best: it goes from 5000 to the game's total of 6600 and has
  // its log line. Those after it each spoil something, such as the missing line, a best of 7000
  // that the game has not reached, or no game in play.
  const std::vector<Case> cases = {
      {"", with({{"bestScore_classic", 6600}}), NewScore(5000, 6600), true},
      {"with no \"[New Score]\" line", with({{"bestScore_classic", 6600}}), Json::array(), true},
      {"while the Classic game has 6600", with({{"bestScore_classic", 7000}}), NewScore(5000, 7000),
       true},
      {"with no game in play", with({{"bestScore_classic", 6600}}), NewScore(5000, 6600), false},
      {"never falls", with({{"bestScore_classic", 4000}}), Json::array(), true},
      {"never falls", keys, Json::array(), true},
      {"bestScore_timed went from absent to 6600",
       with({{"bestScore_classic", 5000}, {"bestScore_timed", 6600}}), NewScore(0, 6600), true},
      // A stage clear keeps the new stage and the score it begins with.
      {"",
       {{"bestScore_classic", 5000}, {"classic_lastStage", 3}, {"classic_lastScore", 6500}},
       Json::array(),
       true},
      {"while the Classic game plays stage 3",
       {{"bestScore_classic", 5000}, {"classic_lastStage", 4}, {"classic_lastScore", 4000}},
       Json::array(),
       true},
      {"in the play scene", {{"bestScore_classic", 5000}}, Json::array(), true},
      // The title forgets them when the player declines to continue.
      {"", {{"bestScore_classic", 5000}}, Json::array(), false},
      {"", SavedRunOf(3, 6600), Json::array(), true},
      {"a run of stage 2 with 6600 points was saved", SavedRunOf(2, 6600), Json::array(), true},
      {"does not read back",
       [] {
         // One spoilt column is enough to make the saved run unreadable, though its other keys are
         // as before.
         Json s = SavedRunOf(3, 6600);
         s["ClassicGameData_column0"] = -1;
         return s;
       }(),
       Json::array(), true},
  };
  for (const Case& c : cases) {
    StoreModel m = Known();
    // Passed by pointer below; null tells the model that no game is in play.
    const StoreModel::Game game = Classic();
    const std::optional<std::string> why =
        m.AfterFrame(Prefs(c.store), c.events, c.inPlay ? &game : nullptr);
    if (!*c.broken) {
      EXPECT_EQ(why, std::nullopt) << c.store.dump();
      continue;
    }
    ASSERT_TRUE(why.has_value()) << c.broken;
    EXPECT_NE(why->find(c.broken), std::string::npos)
        << "expected \"" << c.broken << "\", got: " << *why;
  }
}

TEST(SoakStoreModel, ARelaunchFindsWhatTheLastLaunchKept) {
  {
    StoreModel m = Known();
    // The going-to-background save wrote the run and the stage it is on.
    EXPECT_EQ(m.AfterRelaunch(Prefs(SavedRunOf(3, 6600))), std::nullopt);
    EXPECT_TRUE(m.HasSavedRun());
    // The saved run has 6600 points, but the best stays at 5000, as the store says.
    EXPECT_EQ(m.Best("Classic"), 5000);
  }
  {
    StoreModel m = Known();
    // The stage keys are unchanged, so the lost best score is the only difference.
    const std::optional<std::string> why =
        m.AfterRelaunch(Prefs({{"classic_lastStage", 3}, {"classic_lastScore", 4000}}));
    ASSERT_TRUE(why.has_value());
    EXPECT_NE(why->find("bestScore_classic was 5000, it reads absent"), std::string::npos) << *why;
  }
  {
    StoreModel m = Known();
    // Here the best is kept and the stage jumps from 3 to 7 with no game played in between.
    const std::optional<std::string> why = m.AfterRelaunch(Prefs(
        {{"bestScore_classic", 5000}, {"classic_lastStage", 7}, {"classic_lastScore", 4000}}));
    ASSERT_TRUE(why.has_value());
    EXPECT_NE(why->find("where the last launch left 3 / 4000"), std::string::npos) << *why;
  }
}

}  // namespace
