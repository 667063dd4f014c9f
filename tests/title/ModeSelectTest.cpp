/*
 * Checks how a chosen button becomes a game mode, at three levels. The table test calls the
 * position lookup alone; the fixture builds a picker, a title controller and buttons by hand and
 * reads back sprites, text and mode after each selection; the last two tests drive the whole game
 * by commands, on into the play scene. What ties them together is the button's position: it picks
 * the pictures, the description and the mode, and a position without a table row counts as
 * Classic.
 */
#include <string>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "frontend/ModeImage.h"
#include "play/GameModes.h"
#include "tests/engine/EngineFixture.h"
#include "tests/title/TitleFixture.h"
#include "title/ModeSelect.h"

namespace {

// Positions past the mode table's rows.
const int kPast = static_cast<int>(kGameModes.size());

TEST(ModeTable, PositionsMapToModesAndTextsAndPastTheTableReadAsClassic) {
  struct Row {
    int position;
    GameMode mode;
    const char* text;
  };
  // The last three rows probe the edges: the first position past the table, one well beyond it,
  // and a negative one, which must not be used as an index.
  const Row rows[] = {
      {0, GameMode::Classic, "CLASSIC - meet the stage target"},
      {1, GameMode::Timed, "TIMED - 60 seconds"},
      {2, GameMode::Move, "MOVES - 40 moves"},
      {3, GameMode::OneStage, "1 STAGE - play only 1 stage"},
      {kPast, GameMode::Classic, "CLASSIC - meet the stage target"},
      {kPast + 5, GameMode::Classic, "CLASSIC - meet the stage target"},
      {-1, GameMode::Classic, "CLASSIC - meet the stage target"},
  };
  for (const Row& r : rows) {
    const ModeSelect::ModeEntry e = ModeSelect::ModeAt(r.position);
    EXPECT_EQ(e.mode, r.mode) << r.position;
    EXPECT_EQ(e.description, r.text) << r.position;
  }
}

// A picker of a button per mode and two past them beside a title controller on "Main".
class ModeSelectWalk : public EngineTest {
 protected:
  // Nothing here hands the title to the picker, yet the tests expect a selection to change the
  // title's mode, so both must stand in the same world.
  void SetUp() override {
    EngineTest::SetUp();
    title = world().Create("Main")->AddComponent<TitleMain>();
    picker = world().Create("ModeSelect")->AddComponent<ModeSelect>();
    picker->modeText = world().Create("modeText")->AddComponent<eng::Text>();
    // With four modes this makes buttons 0 to 5, where 4 and 5 have pictures but no table row.
    // Every list grows once per pass, so one index means the same button in all of them.
    for (int i = 0; i < kPast + 2; ++i) {
      eng::GameObject* b = world().Create("Button" + std::to_string(i));
      images.push_back(b->AddComponent<eng::Image>());
      buttons.push_back(b);
      picker->modeButtons.emplace_back(b);
      picker->selectedSprite.push_back(Picture("on", i));
      picker->unselectedSprite.push_back(Picture("off", i));
    }
  }
  // Each kind and number gives its own name, such as "test/mode/on2", so that sprites can be told
  // apart by pointer; the single white pixel is never looked at.
  static const eng::Sprite* Picture(const char* kind, int i) {
    return eng::SpriteLibrary::Add(std::string("test/mode/") + kind + std::to_string(i), 1, 1,
                                   [](int, int, std::vector<uint8_t>& px) { px.assign(4, 255); });
  }
  // Which positions show their selected picture.
  std::vector<int> SelectedPictures() const {
    std::vector<int> out;
    for (size_t i = 0; i < images.size(); ++i) {
      if (images[i]->sprite == picker->selectedSprite[i]) out.push_back(static_cast<int>(i));
      // An image must show one of its own two pictures, so a missing sprite or another button's
      // fails here instead of passing as unselected.
      EXPECT_TRUE(images[i]->sprite == picker->selectedSprite[i] ||
                  images[i]->sprite == picker->unselectedSprite[i]);
    }
    return out;
  }

  TitleMain* title = nullptr;
  ModeSelect* picker = nullptr;
  std::vector<eng::GameObject*> buttons;
  std::vector<eng::Image*> images;
};

TEST_F(ModeSelectWalk, OneButtonSelectedItsModeAndTextApplied) {
  const GameMode modes[] = {GameMode::Classic, GameMode::Timed, GameMode::Move, GameMode::OneStage};
  for (int i : {2, 2, 1, 3, kPast + 1, 0, kPast}) {  // 2 twice: nothing toggles off
    picker->OnModeButtonClicked(buttons[static_cast<size_t>(i)]);
    EXPECT_EQ(SelectedPictures(), std::vector<int>{i});
    // The bound is tested first because `modes` has no entry for the positions past the table.
    EXPECT_EQ(title->gameMode, i < kPast ? modes[i] : GameMode::Classic) << i;
    EXPECT_EQ(picker->modeText->text, ModeSelect::ModeAt(i).description);
  }
}

TEST_F(ModeSelectWalk, AnUnknownButtonUnselectsAllAndChangesNothingElse) {
  // Starts from Timed because Classic is also what position -1 reads as: a lookup that failed and
  // was still applied would show up below.
  picker->selectModeButton(buttons[1]);
  eng::GameObject* stranger = world().Create("Stranger");
  picker->selectModeButton(stranger);
  EXPECT_TRUE(SelectedPictures().empty());
  EXPECT_EQ(title->gameMode, GameMode::Timed);
  EXPECT_EQ(picker->modeText->text, "TIMED - 60 seconds");
  picker->selectModeButton(nullptr);
  EXPECT_TRUE(SelectedPictures().empty());
  EXPECT_EQ(title->gameMode, GameMode::Timed);
}

TEST_F(ModeSelectWalk, AButtonAtTwoPositionsCountsAtTheLast) {
  const auto past = static_cast<size_t>(kPast);
  // With four modes, button 2 now stands at positions 2 and 4. Position 2 alone would give Move;
  // the last match, 4, gives Classic.
  picker->modeButtons[past] = buttons[2];
  picker->selectModeButton(buttons[2]);
  EXPECT_EQ(images[2]->sprite, picker->selectedSprite[past]) << "painted at both, the last stays";
  EXPECT_EQ(picker->selectedIndex(), kPast);
  EXPECT_EQ(title->gameMode, GameMode::Classic) << "the mode of the position past the table";
  EXPECT_EQ(picker->modeText->text, "CLASSIC - meet the stage target");
}

// In the scene: every visit opens on Classic; a press logs its sender and switches the mode.
TEST_F(TitleTest, EveryVisitStartsOnClassicAndAPressSelectsItsMode) {
  Launch();
  json s = State();
  EXPECT_EQ(s["title"]["selectedMode"], 0);
  EXPECT_EQ(s["labels"]["modeText"]["text"], "CLASSIC - meet the stage target");
  Cmd("press OnModeButtonClicked 2");
  s = State();
  EXPECT_EQ(s["title"]["gameMode"], "Move");
  EXPECT_EQ(s["title"]["selectedMode"], 2);
  EXPECT_EQ(s["labels"]["modeText"]["text"], "MOVES - 40 moves");
  EXPECT_TRUE(Has(Logs(Events()), "sender:MovesButton"));
  // Uses Reply, since Cmd would itself fail the test on a refused command.
  EXPECT_EQ(Reply("press OnModeButtonClicked " + std::to_string(kPast))["ok"], false)
      << "a button per mode, no more";
  Cmd("press OnPlayButton");
  // The play scene loads 0.8 s after the press, about 48 frames at 60 a second, so 60 leave some
  // room.
  Frames(60);
  ASSERT_EQ(State()["scene"], 1);
  EXPECT_EQ(State()["gameMode"], "Move");
  Cmd("load 0");
  Frames(1);
  s = State();
  EXPECT_EQ(s["title"]["gameMode"], "Classic");
  EXPECT_EQ(s["labels"]["modeText"]["text"], "CLASSIC - meet the stage target");
}

// The play scene's icon follows the mode the title chose; One Stage keeps the scene's own.
TEST_F(TitleTest, ThePlaySceneShowsTheChosenModesIcon) {
  const char* expected[4] = {"mode/target", "mode/timed", "mode/moves", "mode/one-stage"};
  for (int i = 0; i < 4; ++i) {
    // A new launch for each mode, so that no choice carries over from the pass before.
    Launch();
    Cmd("press OnModeButtonClicked " + std::to_string(i));
    Cmd("press OnPlayButton");
    Frames(60);
    ASSERT_EQ(State()["scene"], 1);
    // One Stage hides the icon's group: look among the hidden objects too.
    std::vector<ModeImage*> icons;
    for (eng::GameObject* root : eng::World::Get().Roots()) {
      root->GetComponentsInChildren(icons, true);
    }
    ASSERT_EQ(icons.size(), 1u);
    const eng::Image* image = icons[0]->gameObject()->GetComponent<eng::Image>();
    ASSERT_NE(image->sprite, nullptr);
    EXPECT_EQ(image->sprite->name(), expected[i]) << i;
  }
}

}  // namespace
