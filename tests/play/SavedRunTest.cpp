#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

#include "play/SavedRun.h"

namespace {

using Store = std::map<std::string, int32_t, std::less<>>;

Store Stored(const SavedRun& run) {
  Store s;
  for (const auto& [k, v] : run.Encode()) s[std::string(k)] = v;
  return s;
}

std::optional<SavedRun> Read(const Store& s, std::string* error = nullptr) {
  return SavedRun::Decode(
      [&s](std::string_view key) -> std::optional<int32_t> {
        const auto it = s.find(key);
        if (it == s.end()) return std::nullopt;
        return it->second;
      },
      error);
}

SavedRun MakeRun(int stage, int score, int start, bool cleared, const char* rows) {
  SavedRun r;
  r.stage = stage;
  r.targetScore = board::getTargetScore(stage);
  r.score = score;
  r.stageStartScore = start;
  r.stageCleared = cleared;
  r.board = *board::Grid::Parse(rows);
  return r;
}

TEST(SavedRunTest, RunsComeBackExactly) {
  std::mt19937 rng(7);
  std::string full;
  for (int i = 0; i < board::kCellCount; ++i) {
    full += static_cast<char>('0' + rng() % 5);
    if (i % 10 == 9) full += '/';
  }
  for (const SavedRun& run : {
           MakeRun(1, 0, 0, false, ""),              // saved before the board was laid out
           MakeRun(1, 1200, 0, true, full.c_str()),  // every colour in every cell
           MakeRun(4, 7420, 5100, true, "4/3/21/0123/01234444"),
           MakeRun(SavedRun::kMaxStage, INT32_MAX, 0, true, "1"),
       }) {
    const std::optional<SavedRun> back = Read(Stored(run));
    ASSERT_TRUE(back.has_value()) << run.board.ToString();
    EXPECT_TRUE(*back == run) << run.board.ToString();
  }
  // The marker comes last, so a save cut short leaves none.
  EXPECT_EQ(MakeRun(1, 0, 0, false, "").Encode().back().first, SavedRun::kMarkerKey);
}

TEST(SavedRunTest, DamagedOrIncompleteRunsAreRefusedWithTheirReason) {
  const Store good = Stored(MakeRun(3, 5600, 3400, true, "12/012/0123"));
  ASSERT_TRUE(Read(good).has_value());
  struct Case {
    const char* key;
    int64_t value;  // kMissing removes the key
  };
  constexpr int64_t kMissing = INT64_MIN;
  for (const Case& c : {
           Case{"ClassicGameData", kMissing},
           Case{"ClassicGameData_column7", kMissing},
           Case{"ClassicGameData", 2},  // a format this build does not know
           Case{"ClassicGameData_stage", 0},
           Case{"ClassicGameData_stage", -3},
           Case{"ClassicGameData_stage", 1'000'000'000},
           Case{"ClassicGameData_target", 3000},  // not stage 3's
           Case{"ClassicGameData_stageStartScore", -1},
           Case{"ClassicGameData_score", 3000},  // below the stage's start
           Case{"ClassicGameData_stageCleared", 2},
       }) {
    Store s = good;
    if (c.value == kMissing) {
      s.erase(c.key);
    } else {
      s[c.key] = static_cast<int32_t>(c.value);
    }
    std::string error;
    EXPECT_FALSE(Read(s, &error).has_value()) << c.key << " = " << c.value;
    EXPECT_FALSE(error.empty()) << c.key;
  }
  // Marked cleared below its target.
  Store low = Stored(MakeRun(3, 4900, 3400, false, "12"));
  low["ClassicGameData_stageCleared"] = 1;
  EXPECT_FALSE(Read(low).has_value());
}

TEST(SavedRunTest, ColumnsHoldOnlyBlocksStandingOnEachOther) {
  board::Grid g;
  EXPECT_TRUE(SavedRun::DecodeColumn(0, g, 0));
  EXPECT_TRUE(SavedRun::DecodeColumn((5 << 3) | 1, g, 0));  // colour 0, colour 4 on it
  EXPECT_EQ(g.At(0, 0), 0);
  EXPECT_EQ(g.At(0, 1), 4);
  EXPECT_TRUE(g.IsEmpty(0, 2));
  for (const int32_t bad : {
           6,        // a colour number 5
           7 << 9,   // a colour number 6 four cells up
           1 << 30,  // bits above the tenth cell
           -1,
           1 << 3,  // a block floating above an empty cell
       }) {
    EXPECT_FALSE(SavedRun::DecodeColumn(bad, g, 0)) << bad;
  }
  // An empty column left of a filled one cannot happen: columns close up.
  Store s = Stored(MakeRun(1, 0, 0, false, "1"));
  s["ClassicGameData_column4"] = 1;
  EXPECT_FALSE(Read(s).has_value());
}

// Any stored values at all: no crash, and whatever is accepted is stored back unchanged.
TEST(SavedRunTest, ArbitraryValuesDecodeSafelyAndCanonically) {
  std::mt19937 rng(11);
  const Store good = Stored(MakeRun(2, 3400, 1100, true, "1/01/012/0123/01234"));
  int accepted = 0;
  for (int i = 0; i < 20000; ++i) {
    Store s = good;
    for (std::string_view key : SavedRun::Keys()) {
      if (rng() % 3 != 0) continue;
      const uint32_t pick = rng() % 4;
      int32_t v = static_cast<int32_t>(rng());
      if (pick == 1) v = static_cast<int32_t>(rng() % 8);
      if (pick == 2) v = static_cast<int32_t>(rng() % (1 << 30));
      if (pick == 3) {
        s.erase(std::string(key));
        continue;
      }
      s[std::string(key)] = v;
    }
    if (const std::optional<SavedRun> run = Read(s)) {
      ++accepted;
      EXPECT_EQ(Stored(*run), s);
    }
  }
  EXPECT_GT(accepted, 0);
}

}  // namespace
