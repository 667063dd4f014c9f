// The bot's simulated boards are the game's: the same board played through the driver, tap
// by tap, passes through exactly the grids the simulation predicts and scores its points.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "board/search/Bot.h"
#include "tools/bot/BoardRun.h"
#include "tools/driver/Driver.h"
#include "tools/soak/Invariants.h"

namespace {

using Json = nlohmann::json;

class BotGame : public ::testing::Test {
 protected:
  void SetUp() override { driver = std::make_unique<driver::Driver>(content::GameOptions{}); }
  void TearDown() override {
    Cmd("mode classic");
    driver.reset();
  }
  Json Cmd(const std::string& line) {
    const std::optional<std::string> r = driver->Handle(line);
    EXPECT_TRUE(r.has_value()) << line;
    Json j = Json::parse(r.value_or("{}"));
    EXPECT_EQ(j["ok"], true) << line << " -> " << j.dump();
    return j;
  }
  Json Play() { return Cmd("state")["state"]["play"]; }
  board::Grid Board() {
    std::string why;
    const std::optional<board::Grid> g = soak::Invariants::BoardOf(Play(), why);
    EXPECT_TRUE(g.has_value()) << why;
    return g.value_or(board::Grid());
  }
  static std::string Rows(const board::Grid& g) {
    std::string rows;
    for (int y = board::HEIGHT - 1; y >= 0; --y) {
      for (int x = 0; x < board::WIDTH; ++x) rows += g.IsEmpty(x, y) ? '.' : char('0' + g.At(x, y));
      if (y > 0) rows += '/';
    }
    return rows;
  }

  std::unique_ptr<driver::Driver> driver;
};

TEST_F(BotGame, TheGamePlaysTheBoardTheSimulationPredicts) {
  Cmd("mode onestage");
  Cmd("load 1");
  Cmd("seconds 3");
  bot::Rng rng(2024);
  board::Grid sim = bot::BoardRun::RandomGrid(rng);
  Cmd("board " + Rows(sim));
  Cmd("frames 2");
  bot::Bot player({bot::Strategy::Search, 1, 5, {}});
  int points = 0, pops = 0;
  while (const std::optional<board::Cell> move = player.ChooseMove(sim)) {
    const std::string tap = "tap " + std::to_string(move->x) + " " + std::to_string(move->y);
    Cmd(tap);  // highlights the group
    Cmd("frames 1");
    Cmd(tap);  // pops it
    points += board::ScoreByBlockCount(board::Pop(sim, move->x, move->y));
    ++pops;
    // Removal (three frames a block), falls and slides: the grid reaches the predicted one.
    int frames = 0;
    while ((Board() != sim || !Play()["userInputEnabled"].get<bool>()) && frames < 600) {
      Cmd("frames 1");
      ++frames;
    }
    ASSERT_EQ(Board().ToString(), sim.ToString()) << "after pop " << pops;
    Cmd("frames 40");  // the slide has ended before the next tap
  }
  ASSERT_GT(pops, 5);
  Cmd("seconds 4");
  const Json play = Play();
  EXPECT_TRUE(play["finished"].get<bool>());
  const int score = play["score"].get<int>();
  const int bonus = board::BonusScore(board::CountBlocks(sim));
  // Every pop's points; the end-of-board bonus once the game pays it.
  EXPECT_TRUE(score == points || score == points + bonus)
      << score << " for " << points << " points and a bonus of " << bonus;
}

}  // namespace
