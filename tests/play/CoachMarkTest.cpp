#include "play/CoachMark.h"

#include <gtest/gtest.h>

#include "engine/scene/World.h"
#include "tests/play/PlayFixture.h"

namespace {

bool MarkShown() {
  const eng::GameObject* go = eng::World::Get().Find("coachMark");
  return go && go->activeInHierarchy();
}

// The first Classic board a player ever plays shows the coach mark once it takes taps; the
// first pop takes it away and no later board shows it again. Other modes never show it.
TEST_F(PlayTest, TheFirstClassicBoardShowsTheCoachMarkOnce) {
  Load(GameMode::Move);
  RunUntil([] { return !main()->onProcessing(); }, 600);
  Frames(30);
  EXPECT_FALSE(MarkShown());

  Cmd("load 0");
  Frames(1);
  Load(GameMode::Classic);
  RunUntil([] { return !main()->onProcessing() && main()->BlockAt(0, 0); }, 600);
  Frames(2);
  ASSERT_TRUE(MarkShown());
  EXPECT_EQ(Cmd("state")["state"]["prefs"]["plain"][CoachMark::Pref_CoachMarkShown], 1);
  // Taps still reach the board: select and pop a pair.
  Board("22");
  Frames(2);
  Tap(0, 0);
  EXPECT_EQ(Selected().size(), 2u);
  Tap(0, 0);
  Frames(2);
  EXPECT_FALSE(MarkShown());

  main()->RestartGame();
  RunUntil([] { return !main()->onProcessing() && main()->BlockAt(0, 0); }, 600);
  Frames(5);
  EXPECT_FALSE(MarkShown());
}

}  // namespace
