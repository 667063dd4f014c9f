// The play aids: the points preview, the hint, the block symbols' switch, the statistics and
// what bad stored values of theirs read as.
#include <gmock/gmock.h>

#include <string>
#include <utility>
#include <vector>

#include "content/Art.h"
#include "engine/prefs/Prefs.h"
#include "play/AssistSettings.h"
#include "play/GameStatistics.h"
#include "play/Hint.h"
#include "play/HintSearch.h"
#include "play/PointsPreview.h"
#include "tests/play/PlayFixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Pair;

// Rows are written from the top down, so the last line of kRows is y = 0: (0, 0) lies in the four
// 2s, (2, 0) in the pair of 0s, and (4, 0) is the lone 4. (9, 2) is the 3 in the top right corner,
// away from all of these.
class Assists : public PlayTest {
 protected:
  // A group of four 2s, a pair of 0s, a lone 4 and a board that never runs out of pairs
  // elsewhere.
  static constexpr const char* kRows =
      "1313131313\n"
      "2213131313\n"
      "2200431313";

  // Needs a running play scene, so call it only after Play.
  static Hint& TheHint() { return *main()->gameObject()->GetComponent<Hint>(); }
  json Label(const std::string& name) { return Cmd("state")["state"]["labels"][name]; }
  std::string PreviewText() { return Label("previewText")["text"].get<std::string>(); }
  // Events() hands out what has come since its last call, so each call here returns only new error
  // lines and also uses up the other events.
  std::vector<std::string> Errors() {
    std::vector<std::string> out;
    for (const json& e : Events()) {
      if (e["t"] == "log" && e["level"] == "error") out.push_back(e["text"]);
    }
    return out;
  }
  // Sorted, so that two groups compare equal whatever order their cells were collected in.
  static std::vector<std::pair<int, int>> Cells(const board::Group& g) {
    std::vector<std::pair<int, int>> out;
    for (const board::Cell& c : g) out.emplace_back(c.x, c.y);
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(Assists, ThePreviewShowsTheHighlightedGroupsWorth) {
  struct Case {
    int blocks;
    const char* text;
  };
  // A group of n blocks is worth 5 × n × n: 2 give 20, 12 give 720, 100 give 50000.
  for (const Case& c : {Case{0, ""}, Case{1, "no group"}, Case{2, "2 blocks \u00B7 20"},
                        Case{12, "12 blocks \u00B7 720"}, Case{100, "100 blocks \u00B7 50000"}}) {
    EXPECT_EQ(PointsPreview::TextFor(c.blocks), c.text);
  }

  Play(GameMode::Classic, kRows);
  EXPECT_EQ(Label("previewText")["visible"], false);
  Tap(0, 0);
  EXPECT_EQ(Label("previewText"), (json{{"text", "4 blocks \u00B7 80"}, {"visible", true}}));
  Tap(4, 0);
  EXPECT_EQ(PreviewText(), "no group");
  Tap(2, 0);
  EXPECT_EQ(PreviewText(), "2 blocks \u00B7 20") << "a new selection, a new sum";
  // The second tap on a group already selected pops it.
  Tap(2, 0);
  EXPECT_EQ(Label("previewText")["visible"], false) << "gone with the pop";
  RunUntil([] { return main()->userInputEnabled(); }, 300);
  Frames(60);
  EXPECT_EQ(Label("previewText")["visible"], false);
}

TEST_F(Assists, TheHintShowsTheSearchsGroupAndChangesNothing) {
  Play(GameMode::Classic, kRows);
  const board::Grid before = main()->ToGrid();
  HintSearch search;
  // A separate search on a copy of the same grid gives the group the button has to show. It must
  // hold at least two blocks, or the comparison would say nothing about a real pop.
  const board::Group expected = search.Next(before);
  ASSERT_GE(expected.size, 2);

  Cmd("press OnHintButton");
  Frames(1);
  EXPECT_EQ(Cells(TheHint().shown()), Cells(expected)) << "the search player's next pop";
  EXPECT_TRUE(TheHint().pulsing());
  EXPECT_EQ(Cmd("state")["state"]["play"]["hint"].size(), static_cast<size_t>(expected.size));
  EXPECT_TRUE(Selected().empty());
  // 240 frames are 4 s, enough for the pulse to end by itself.
  Frames(240);
  EXPECT_EQ(main()->ToGrid(), before);
  EXPECT_EQ(main()->flow().score(), 0);
  EXPECT_FALSE(TheHint().pulsing()) << "three breaths, then it rests";

  // Asked twice in one frame it answers once; a tap ends the pulse.
  TheHint().OnHintButton();
  // Called directly, with no frame in between, unlike the presses that go through Cmd.
  TheHint().OnHintButton();
  EXPECT_TRUE(TheHint().pulsing());
  Tap(9, 2);
  EXPECT_FALSE(TheHint().pulsing());
  EXPECT_EQ(TheHint().shown().size, 0);

  // No hint while a popup is up, during a pop, or once the board is over.
  Cmd("press OnPauseButton");
  Frames(30);
  Cmd("press OnHintButton");
  Frames(1);
  EXPECT_FALSE(TheHint().pulsing());
  Cmd("press OnHiddenButton");
  Frames(30);
  Tap(0, 0);
  Tap(0, 0);
  // The second tap has started a pop, which locks input. Without that lock the next check would
  // not be testing a hint during a pop, hence the ASSERT.
  ASSERT_FALSE(main()->userInputEnabled());
  TheHint().OnHintButton();
  EXPECT_FALSE(TheHint().pulsing());
  Board("0123401234");
  RunUntil([] { return main()->userInputEnabled(); }, 300);
  main()->flow().SetFinished(true);
  Frames(1);
  TheHint().OnHintButton();
  EXPECT_FALSE(TheHint().pulsing());
}

TEST_F(Assists, TheHintPulsesAfterTwelveSecondsWithoutATapWhileItsSwitchIsOn) {
  Play(GameMode::Classic, kRows);
  // RunUntil returns the frames it ran; 20 s is only its limit, and the pulse is due by frame 722.
  const int toPulse = RunUntil([] { return TheHint().pulsing(); }, 60 * 20);
  EXPECT_LE(toPulse, 12 * 60 + 2);
  Tap(9, 2);
  EXPECT_FALSE(TheHint().pulsing());
  Frames(11 * 60);
  EXPECT_FALSE(TheHint().pulsing()) << "the wait starts again at the tap";
  // 660 quiet frames and these 62 make 722, the same bound as above, now counted from the tap.
  Frames(62);
  EXPECT_TRUE(TheHint().pulsing());

  AssistSettings::SetHintPulse(false);
  Tap(9, 2);
  Frames(30 * 60);
  EXPECT_FALSE(TheHint().pulsing());
  // The fallback of -1 tells a stored 0 from a switch that was never written.
  EXPECT_EQ(eng::Prefs::plain().GetInt(AssistSettings::Pref_HintPulse, -1), 0);
  // The button still answers.
  Cmd("press OnHintButton");
  Frames(1);
  EXPECT_TRUE(TheHint().pulsing());
}

TEST_F(Assists, TheSymbolsSwitchRedrawsTheBoardInBothStates) {
  Play(GameMode::Classic, kRows);
  Tap(0, 0);
  // Both pointers are kept across the switch, so the checks below see the same blocks redrawn, not
  // new ones. The arguments of Block() are the block's number, whether it is selected and whether
  // it carries its symbol.
  const Block* selected = main()->BlockAt(0, 0);
  const Block* normal = main()->BlockAt(4, 0);
  ASSERT_TRUE(selected && normal);
  EXPECT_EQ(selected->render()->sprite, content::art::Block(2, true, true)) << "on by default";
  AssistSettings::SetBlockSymbols(false);
  Frames(1);
  EXPECT_EQ(selected->render()->sprite, content::art::Block(2, true, false));
  EXPECT_EQ(normal->render()->sprite, content::art::Block(4, false, false));
  EXPECT_EQ(eng::Prefs::plain().GetInt(AssistSettings::Pref_BlockSymbols, -1), 0);
  // New blocks come without them too.
  Board("0000000000");
  EXPECT_EQ(main()->BlockAt(5, 0)->render()->sprite, content::art::Block(0, false, false));
  AssistSettings::SetBlockSymbols(true);
  Frames(1);
  EXPECT_EQ(main()->BlockAt(5, 0)->render()->sprite, content::art::Block(0, false, true));
}

// Values another launch (or a hand) left in the plain store: out of range or not numbers,
// they read as the defaults with one error line each, however often they are read.
TEST_F(Assists, BadStoredSwitchesAndStatisticsReadAsDefaultsWithOneErrorLine) {
  // Drops the events so far, so that only errors caused by the values below are counted.
  Events();
  eng::PlainPrefs& plain = eng::Prefs::plain();
  plain.SetInt(AssistSettings::Pref_BlockSymbols, 7);
  plain.SetString(AssistSettings::Pref_HintPulse, "yes");
  plain.SetInt(GameStatistics::Key(GameMode::Timed, "Games"), -3);
  // Average above the best: a record no run of games leaves.
  plain.SetInt(GameStatistics::Key(GameMode::Move, "Games"), 2);
  // Each of Move's three numbers would pass alone; only an average of 50 over a best of 10 gives
  // the record away.
  plain.SetInt(GameStatistics::Key(GameMode::Move, "Best"), 10);
  plain.SetInt(GameStatistics::Key(GameMode::Move, "Average"), 50);
  // The order of the first round's reads fixes the order of errors[0] to errors[3]. Repeating the
  // line on each read would give at least 12 errors instead of 4.
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(AssistSettings::blockSymbols());
    EXPECT_TRUE(AssistSettings::hintPulse());
    EXPECT_EQ(GameStatistics::Of(GameMode::Timed).games, 0);
    EXPECT_EQ(GameStatistics::Of(GameMode::Move).games, 0);
    Cmd("state");
  }
  const std::vector<std::string> errors = Errors();
  ASSERT_EQ(errors.size(), 4u) << ::testing::PrintToString(errors);
  EXPECT_THAT(errors[0], HasSubstr("Pref_BlockSymbols holds 7"));
  EXPECT_THAT(errors[1], HasSubstr("Pref_HintPulse holds the text \"yes\""));
  EXPECT_THAT(errors[2], HasSubstr("Pref_Stats_Timed_Games holds -3"));
  EXPECT_THAT(errors[3], HasSubstr("Move do not fit together"));

  // The next game of the mode starts its record afresh.
  GameStatistics::RecordGame(GameMode::Move, 300, 0);
  // The 2 games of the bad record are not carried over: the count is 1, not 3.
  const ModeStatistics m = GameStatistics::Of(GameMode::Move);
  EXPECT_EQ(std::make_pair(m.games, m.best), std::make_pair(1, 300));
  EXPECT_TRUE(Errors().empty());
}

TEST_F(Assists, StatisticsKeepAnExactMeanTheBestAndClassicsHighestStage) {
  // Means are cut down to whole numbers but must come from the exact sum: after four games 32 / 4
  // is 8, while going on from the cut mean would give (10 × 3 + 0) / 4 = 7. The fifth score takes
  // the sum to 2147483679, beyond int32_t, and the mean is still 429496735.
  const int32_t scores[] = {10, 11, 11, 0, 2147483647, 2147483647};
  const int32_t means[] = {10, 10, 10, 8, 429496735, 715827887};
  int32_t best = 0;
  for (size_t i = 0; i < std::size(scores); ++i) {
    GameStatistics::RecordGame(GameMode::Classic, scores[i], static_cast<int32_t>(7 - i));
    const ModeStatistics s = GameStatistics::Of(GameMode::Classic);
    best = std::max(best, scores[i]);
    EXPECT_EQ(s.games, static_cast<int32_t>(i + 1));
    EXPECT_EQ(s.average, means[i]) << "after " << i + 1 << " games";
    EXPECT_EQ(s.best, best);
    EXPECT_EQ(s.highestStage, 7) << "the highest, not the last";
  }
  EXPECT_EQ(GameStatistics::Of(GameMode::Timed).games, 0) << "each mode its own";
  EXPECT_FALSE(eng::Prefs::plain().HasKey(GameStatistics::Key(GameMode::Timed, "HighestStage")));
}

// A Timed game played to its end counts once, and the statistics screen on the title shows
// it, as the driver reads them.
TEST_F(Assists, AFinishedGameCountsOnceAndTheTitleShowsIt) {
  Play(GameMode::Timed, kRows);
  Tap(0, 0);
  Tap(0, 0);
  RunUntil([] { return PopupUp(); }, 70 * 60);
  // Two more seconds with the popup up, in which a second count of the same game would show.
  Frames(120);
  json s = Cmd("state")["state"];
  const int score = main()->flow().score();
  EXPECT_GE(score, 80);
  // After a single game the best and the average both equal its score.
  EXPECT_EQ(s["stats"]["Timed"], (json{{"games", 1}, {"best", score}, {"average", score}}));
  EXPECT_EQ(s["stats"]["Classic"]["highestStage"], 0);

  Cmd("load 0");
  Frames(60);
  Cmd("press OnStatisticsButton");
  Frames(30);
  s = Cmd("state")["state"];
  EXPECT_EQ(s["popup"]["current"], "statisticsPop");
  EXPECT_EQ(s["labels"]["TimedGames"]["text"], "1");
  EXPECT_EQ(s["labels"]["TimedBest"]["text"], std::to_string(score));
  EXPECT_EQ(s["labels"]["ClassicGames"]["text"], "0");
  // A mode without games shows a dash for its best, not a 0 that could pass for a score.
  EXPECT_EQ(s["labels"]["ClassicBest"]["text"], "\u2014");
  EXPECT_EQ(s["labels"]["TimedGames"]["visible"], true);
}

}  // namespace
