/*
 * Drives the game through text commands and checks the JSON that comes back. One test calls the
 * game services directly, then reads the resulting events and sign-in state through the driver;
 * the other follows the fade overlay. Completions wait for a later frame, so a test makes its
 * call, sends "frames 1" and then looks at what arrived.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "sdk/games/GameServices.h"
#include "tools/driver/Driver.h"

namespace {

using nlohmann::json;

// A command without a reply fails the test but still yields a null json, so the caller carries on
// instead of dereferencing an empty optional.
json Reply(driver::Driver& d, const std::string& line) {
  auto r = d.Handle(line);
  EXPECT_TRUE(r.has_value()) << line;
  return r ? json::parse(*r) : json();
}

// The events of one type, without their frame numbers.
std::vector<json> EventsOf(driver::Driver& d, const std::string& type) {
  std::vector<json> out;
  const json events = Reply(d, "events")["events"];  // kept: the loop must not outlive it
  // Taken by value because events is const and the frame number is erased from the copy.
  for (json e : events) {
    if (e["t"] != type) continue;
    e.erase("frame");
    out.push_back(e);
  }
  return out;
}

TEST(GamesDriver, ReportsBecomeEventsAndSigningOutStopsThem) {
  driver::Driver d({});
  sdk::GameServices& games = sdk::GameServices::Get();
  EXPECT_TRUE(games.IsSignedIn());
  std::vector<bool> done;
  // 5 << 33 is 42949672960, past 32 bits, so a score narrowed on its way into the event would
  // show.
  games.ReportScore(int64_t{5} << 33, "leaderboard.classic", [&](bool ok) { done.push_back(ok); });
  games.ReportProgress("achievement.megashot", 100.0, [&](bool ok) { done.push_back(ok); });
  EXPECT_TRUE(done.empty()) << "completions come in a later frame, never inside the call";
  Reply(d, "frames 1");
  EXPECT_EQ(done, (std::vector<bool>{true, true}));
  json ev = Reply(d, "events")["events"];
  std::vector<json> reports;
  for (const json& e : ev) {
    if (e["t"] == "leaderboard" || e["t"] == "achievement") reports.push_back(e);
  }
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0]["id"], "leaderboard.classic");
  EXPECT_EQ(reports[0]["score"], int64_t{5} << 33);
  EXPECT_EQ(reports[1]["id"], "achievement.megashot");
  EXPECT_EQ(reports[1]["progress"], 100.0);

  EXPECT_TRUE(Reply(d, "platform games signed_out")["ok"]);
  EXPECT_FALSE(games.IsSignedIn());
  done.clear();
  games.Authenticate([&](bool ok) { done.push_back(ok); });
  games.ReportScore(10, "leaderboard.timed", [&](bool ok) { done.push_back(ok); });
  Reply(d, "frames 1");
  // While signed out both requests still complete, with false, so a caller waiting for its
  // callback is not left hanging.
  EXPECT_EQ(done, (std::vector<bool>{false, false}));
  EXPECT_TRUE(EventsOf(d, "leaderboard").empty());
  EXPECT_EQ(Reply(d, "state")["state"]["games"]["signedIn"], false);

  EXPECT_TRUE(Reply(d, "platform games signed_in")["ok"]);
  games.ShowLeaderboardUI();
  EXPECT_EQ(Reply(d, "state")["state"]["games"]["leaderboardsShown"], 1);

  for (const char* bad : {"platform", "platform games", "platform games maybe",
                          "platform nosuchkey 1", "platform games signed_in extra"}) {
    json r = Reply(d, bad);
    EXPECT_FALSE(r["ok"]) << bad;
    EXPECT_FALSE(r["error"].get<std::string>().empty()) << bad;
  }
}

TEST(GamesDriver, FadeStateFollowsTheSceneOverlay) {
  driver::Driver d({});
  // The title scene's overlay, after its first frame (two GUI passes).
  json f = Reply(d, "state")["state"]["fade"];
  // Each GUI pass takes 0.8/60 off the alpha: 1 - 2 * 0.01333 = 0.97333.
  EXPECT_NEAR(f["alpha"].get<double>(), 1 - 2 * 0.8 / 60, 1e-5);
  EXPECT_EQ(f["dir"], -1);
  // Play covers the scene before the play scene loads.
  Reply(d, "press OnPlayButton");
  Reply(d, "frames 1");
  EXPECT_EQ(Reply(d, "state")["state"]["fade"]["dir"], 1);
}

}  // namespace
