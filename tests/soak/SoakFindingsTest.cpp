// What the soak found in the pop routine, each as the shortest driver lines that show it,
// kept so that the mended faults stay mended.

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "tools/driver/Driver.h"
#include "tools/soak/BlockScan.h"

namespace {

using Json = nlohmann::json;

class SoakFindings : public ::testing::Test {
 protected:
  void SetUp() override { driver = std::make_unique<driver::Driver>(content::GameOptions{}); }
  void TearDown() override {
    Run("mode classic");
    driver.reset();
  }
  // Runs the lines; the reply of the last one.
  Json Run(const std::string& lines) {
    std::istringstream in(lines);
    std::string line;
    Json last;
    while (std::getline(in, line)) {
      const std::optional<std::string> r = driver->Handle(line);
      if (!r) continue;
      last = Json::parse(*r);
      EXPECT_EQ(last["ok"], true) << line << " -> " << *r;
    }
    return last;
  }

  std::unique_ptr<driver::Driver> driver;
};

// Two pops in flight: the first one's end-of-board test runs while the second is still
// taking its blocks away, sees the board with holes and no group of two, and ends it. When
// the second pop has closed its column, "22" is left on a finished board.
TEST_F(SoakFindings, ABoardEndsOnlyOnTheGridThePopsLeave) {
  const Json play =
      Run("mode onestage\nload 1\nseconds 4\n"
          "board ........../........../........../........../........../........../.1......../"
          ".1......../.1......../212334....\n"
          "frames 2\ntap 3 0\nframes 1\ntap 3 0\nframes 23\n"  // pops the 3s; column 5 slides
          "tap 1 0\nframes 1\ntap 1 0\n"                       // pops the 1s during the slide
          "frames 90\nstate")["state"]["play"];
  ASSERT_EQ(play["board"][9], "224.......");
  EXPECT_FALSE(play["finished"].get<bool>()) << "finished with a group of two left";
}

// A column that slides again while its first slide runs gets a second horizontal tween
// beside the first. When both end in one long frame the older one's end wins: the block
// rests on the cell it was first sent to, not the one the grid holds it in.
TEST_F(SoakFindings, ASecondSlideTakesTheBlockToItsNewCell) {
  const Json play =
      Run("mode onestage\nload 1\nseconds 4\n"
          "board ........../........../........../........../........../........../........../"
          "........../........../433221....\n"
          "frames 2\ntap 3 0\nframes 1\ntap 3 0\nframes 8\n"  // the 2s: column 5 slides to 3
          "tap 1 0\nframes 1\ntap 1 0\nframes 6\n"            // the 3s: it slides on to 1
          "frame 0.3\nframe 0.3\nframes 60\nstate")["state"]["play"];
  ASSERT_EQ(play["board"][9], "41........");
  const soak::BlockScan scan = soak::BlockScan::Take();
  ASSERT_EQ(scan.blocks.size(), 2u);
  ASSERT_FALSE(scan.anyMoving);
  for (const soak::BlockScan::Seen& b : scan.blocks) {
    const float cellX = soak::BlockScan::kOrigin + soak::BlockScan::kCell * (b.color == 4 ? 0 : 1);
    EXPECT_EQ(b.x, cellX) << "the block of colour " << b.color << " rests off its cell";
  }
}

// Timed: the first pop's refill lands while the second is still taking its column away, so
// new blocks fill the cells it has already emptied. That is only a sight: every cell still
// ends with exactly one block of the grid's colour, and none that the grid holds is gone.
TEST_F(SoakFindings, ARefillDuringAnotherPopLeavesOneBlockOnEveryCell) {
  const Json during =
      Run("mode timed\nload 1\nseconds 4\n"
          "board ........../........../........../........../........../........../.1......../"
          ".1......../.1......../212334....\n"
          "frames 2\ntap 3 0\nframes 1\ntap 3 0\nframes 27\n"  // the 3s; column 5 slides
          "tap 1 0\nframes 1\ntap 1 0\nframes 8\nstate")["state"]["play"];
  ASSERT_EQ(during["popsInFlight"], 1);
  ASSERT_EQ(during["selected"], Json::parse("[[1, 0]]")) << "the 1s are still being removed";
  ASSERT_NE(during["board"][8].get<std::string>()[1], '.') << "the refill filled the emptied cells";

  const Json play = Run("frames 90\nstate")["state"]["play"];
  const soak::BlockScan scan = soak::BlockScan::Take();
  ASSERT_FALSE(scan.anyMoving);
  ASSERT_EQ(scan.blocks.size(), 100u);
  bool taken[10][10] = {};
  for (const soak::BlockScan::Seen& b : scan.blocks) {
    const int x =
        static_cast<int>(std::lround((b.x - soak::BlockScan::kOrigin) / soak::BlockScan::kCell));
    const int y =
        static_cast<int>(std::lround((b.y - soak::BlockScan::kOrigin) / soak::BlockScan::kCell));
    ASSERT_TRUE(x >= 0 && x < 10 && y >= 0 && y < 10) << b.x << ", " << b.y;
    EXPECT_FALSE(taken[x][y]) << "two blocks on (" << x << ", " << y << ")";
    taken[x][y] = true;
    const std::string row = play["board"][9 - y];
    EXPECT_EQ(row[static_cast<size_t>(x)], static_cast<char>('0' + b.color)) << x << ", " << y;
  }
}

}  // namespace
