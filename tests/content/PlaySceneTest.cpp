/*
 * Loads the play scene on a headless backend, runs engine frames, and checks what was built, what
 * was drawn and what taps do. Load sets the screen size and starts the game, Frames advances it,
 * and the checks then read either the controller's objects or the draw list the backend keeps from
 * the last frame. Taps go through eng::UiEvents at screen positions, so they take the same path
 * from screen point to handler as a player's tap. The layout arithmetic is also tested by itself,
 * without a scene, over a table of screen sizes. Screen size and game mode outlive a test, so the
 * fixture puts both back afterwards.
 */
#include "content/PlayScene.h"
#include "play/PlayLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/Block.h"
#include "content/Art.h"
#include "content/Game.h"
#include "content/TitleArt.h"
#include "engine/app/Backend.h"
#include "engine/app/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SceneRender.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEvents.h"
#include "frontend/PopupManager.h"
#include "play/Main.h"

namespace {

using eng::GameObject;

// Past the lay-out of the first board (intro banner and the rows' falls).
constexpr int kLaidOutFrames = 8 * 60;

// A size in pixels. It is a different type from eng::Screen, which holds the size in force and is
// written with its namespace throughout.
struct Screen {
  int w, h;
};

// Owns the backend and the engine for one test, while the game itself is started and stopped
// through content::StartGame and content::StopGame.
class PlaySceneTest : public ::testing::Test {
 protected:
  // Runs after a failed ASSERT too, so a test that stops half way still leaves Classic mode and a
  // 1080 × 1920 screen to the next one. A test that has already stopped its game gets a second
  // StopGame here.
  void TearDown() override {
    content::StopGame();
    Main::SetGameMode(GameMode::Classic);
    eng::Screen::Set(1080, 1920);
  }

  // The order matters: the size is set before StartGame so that the scene is built for that shape,
  // and keepDrawList is set before the frame runs so that backend.lastDrawn holds that frame. One
  // frame is not enough for the board to be laid out; tests that need the blocks at rest also run
  // kLaidOutFrames.
  void Load(Screen s, GameMode mode = GameMode::Classic) {
    eng::Screen::Set(s.w, s.h);
    content::GameOptions o;
    o.firstScene = 1;
    o.mode = mode;
    content::StartGame(o);
    backend.keepDrawList = true;
    Frames(1);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.RunFrame();
  }
  // Uses EXPECT because GoogleTest's ASSERT macros return without a value and so do not compile in
  // a function that returns something.
  static Main& Ctl() {
    Main* m = Main::Current();
    EXPECT_NE(m, nullptr);
    return *m;
  }
  // Returns a copy of the first control bound to the handler. Its screen rectangle is where the
  // control was at the time of the call, so ask again after a popup, a resize or a new scene. When
  // nothing matches, the failure is recorded and an empty control comes back, which lets the
  // caller run on.
  static eng::UiEvents::Control ControlOf(const std::string& handler) {
    for (const auto& c : eng::UiEvents::Controls()) {
      if (c.handler == handler) return c;
    }
    ADD_FAILURE() << "no active control bound to " << handler;
    return {};
  }
  static eng::Vec2 Centre(const eng::Rect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }
  PopupManager& Popups() {
    PopupManager* pm = PopupManager::instance.get();
    EXPECT_NE(pm, nullptr);
    return *pm;
  }

  // Must stay declared before the engine: members are built in this order and destroyed in
  // reverse, and the engine is constructed from the backend.
  eng::HeadlessBackend backend;
  eng::Engine engine{backend};
};

// The world box the camera shows in the last drawn frame.
eng::Rect View(const eng::DrawList& list) {
  // orthographicSize is half the height of the view, and the half width follows from the screen's
  // shape: 577.6 on a 1080 × 1920 screen gives 577.6 × 1080 / 1920 = 324.9.
  const float hh = list.orthographicSize;
  const float hw =
      hh * static_cast<float>(list.screenWidth) / static_cast<float>(list.screenHeight);
  return {list.cameraCenter.x - hw, list.cameraCenter.y - hh, 2 * hw, 2 * hh};
}

// Draw items are stored as centre and full size, the view as corner and size. The small tolerance
// lets an item that lies exactly on the edge pass in spite of float rounding.
bool Inside(const eng::Rect& view, const eng::DrawItem& it) {
  constexpr float kEps = 0.01f;
  return it.center.x - it.size.x / 2 >= view.x - kEps &&
         it.center.x + it.size.x / 2 <= view.x + view.w + kEps &&
         it.center.y - it.size.y / 2 >= view.y - kEps &&
         it.center.y + it.size.y / 2 <= view.y + view.h + kEps;
}

// Finds what an object drew by its index, and gives null if it drew nothing. The pointer leads
// into the list itself, so look the item up again after running more frames.
const eng::DrawItem* ItemOf(const eng::DrawList& list, const GameObject* go) {
  for (const auto& it : list.items) {
    if (it.objectIndex == go->id().index) return &it;
  }
  return nullptr;
}

// A reference left unset in the scene would otherwise show only when play first reaches it. ASSERT
// stands where the following line dereferences the pointer, EXPECT where the remaining checks can
// still run.
TEST_F(PlaySceneTest, EveryReferenceOfTheControllerIsSetAndFindable) {
  Load({1080, 1920});
  Main& m = Ctl();
  EXPECT_TRUE(m.content().Missing().empty());
  for (const eng::Template* t :
       {&m.content().block_blue, &m.content().block_green, &m.content().block_purple,
        &m.content().block_red, &m.content().block_yellow, &m.content().bubbleFxPrefab,
        &m.content().scoreFxPrefab, &m.content().scoreBigFxPrefab, &m.content().excellentPsPrefab,
        &m.content().clearedPsPrefab}) {
    EXPECT_TRUE(static_cast<bool>(*t)) << t->name;
  }
  for (const eng::Sprite* s :
       {m.content().goodSprite, m.content().excellentSprite, m.content().awesomeSprite,
        m.content().unbelievableSprite, m.content().clearTextSprite, m.content().failedTextSprite,
        m.content().nomoremoveTextSprite, m.content().timeoverTextSprite}) {
    EXPECT_NE(s, nullptr);
  }
  // Labels carry the names the driver reports them by.
  EXPECT_EQ(m.content().scoreText->gameObject()->name, "scoreText");
  EXPECT_EQ(m.content().bestText->gameObject()->name, "bestText");
  EXPECT_EQ(m.content().stageText->gameObject()->name, "stageText");
  EXPECT_EQ(m.content().modeNumberText->gameObject()->name, "modeNumberText");
  for (const auto* go :
       {&m.content().modeGo, &m.content().stageGo, &m.content().scoreGo, &m.content().bgObject,
        &m.content().stageInfoGo, &m.content().bonusScoreGo, &m.content().extraPopImageGo,
        &m.content().pausePop, &m.content().gameOverPop, &m.content().stageClearGo,
        &m.content().resultImageGo}) {
    EXPECT_TRUE(static_cast<bool>(*go));
  }
  // Sound toggle, info lines and popup score are looked up by child name, so renaming one of these
  // children in the scene breaks the lookup.
  ASSERT_TRUE(m.content().soundToggle);
  GameObject* toggleLook = m.content().soundToggle->gameObject()->Find("Background");
  ASSERT_NE(toggleLook, nullptr);
  EXPECT_NE(toggleLook->GetComponent<eng::Image>(), nullptr);
  for (const char* line : {"Line1", "Line2", "Line3"}) {
    GameObject* go = m.content().stageInfoGo->Find(line);
    ASSERT_NE(go, nullptr) << line;
    EXPECT_NE(go->GetComponent<eng::Text>(), nullptr) << line;
  }
  for (const char* child : {"Bonus Score", "Remain Block"}) {
    GameObject* go = m.content().bonusScoreGo->Find(child);
    ASSERT_NE(go, nullptr) << child;
    EXPECT_NE(go->GetComponent<eng::Text>(), nullptr) << child;
  }
  GameObject* score = m.content().gameOverPop->Find("Score");
  ASSERT_NE(score, nullptr);
  EXPECT_NE(score->GetComponent<eng::Text>(), nullptr);
  EXPECT_NE(m.content().extraPopImageGo->GetComponent<eng::Image>(), nullptr);
  EXPECT_NE(m.content().resultImageGo->GetComponent<eng::Image>(), nullptr);
  EXPECT_NE(Main::CanvasObject(), nullptr);
  PopupManager& pm = Popups();
  EXPECT_TRUE(pm.dimmingPop);
  EXPECT_TRUE(pm.hiddenButton);
  // The popups and their overlay start hidden; the groups the mode shows are up.
  EXPECT_FALSE(m.content().pausePop->activeSelf());
  EXPECT_FALSE(m.content().gameOverPop->activeSelf());
  EXPECT_FALSE(pm.dimmingPop->activeSelf());
  EXPECT_FALSE(pm.hiddenButton->activeSelf());
  // Holds for Classic, the mode Load starts by default; One Stage hides both groups.
  EXPECT_TRUE(m.content().modeGo->activeInHierarchy());
  EXPECT_TRUE(m.content().stageGo->activeInHierarchy());
}

// The order of the array is the colour numbering: blue 0, green 1, purple 2, red 3, yellow 4.
// Reordering it makes the colorType check fail.
TEST_F(PlaySceneTest, BlockTemplatesCarryTheirColourAndFillTheirCell) {
  Load({1080, 1920});
  Main& m = Ctl();
  const eng::Template* templates[] = {&m.content().block_blue, &m.content().block_green,
                                      &m.content().block_purple, &m.content().block_red,
                                      &m.content().block_yellow};
  for (int c = 0; c < 5; ++c) {
    // Cell (0, 0) is the bottom left of the board, at (-320, -320). A block's position is its
    // lower left corner, not its centre, as the rectangle checked below shows.
    GameObject* go = eng::World::Get().Instantiate(*templates[c], m.CellPosition(0, 0));
    auto* block = go->GetComponent<Block>();
    ASSERT_NE(block, nullptr) << c;
    EXPECT_EQ(block->colorType, c);
    ASSERT_NE(block->render(), nullptr) << c;
    // Sprites are compared by pointer, so art::Block has to hand out the same picture each time it
    // is asked with the same arguments.
    EXPECT_EQ(block->render()->sprite, content::art::Block(c, false, true));
    block->setState(Block::STATE_SELECTED);
    EXPECT_EQ(block->render()->sprite, content::art::Block(c, true, true));
    // Drawn over the square from the block's position to 64 units up and right.
    const eng::Rect r = eng::WorldRect(*block->render());
    EXPECT_FLOAT_EQ(r.x, -320);
    EXPECT_FLOAT_EQ(r.y, -320);
    EXPECT_FLOAT_EQ(r.w, 64);
    EXPECT_FLOAT_EQ(r.h, 64);
    EXPECT_EQ(block->render()->sortingLayer, eng::SortingLayer::Default);
  }
}

// Needs neither engine nor scene, since ComputePlayLayout works from the width and height alone.
TEST(PlayLayoutTest, BoardAndHudStayInViewOnEveryShape) {
  struct Case {
    int w, h;
    float viewHalfHeight;
    bool side;
  };
  // The portrait rows all come to a half width of 324.9 units: 577.6 × 1080 / 1920, 433.2 × 1536 /
  // 2048 and 722 × 1080 / 2400. At 1920 × 1080 that same width would leave a half height of only
  // 182.8, less than the board's 320, so the landscape rows expect the minimum height and the HUD
  // at the side.
  const Case cases[] = {
      {1080, 1920, 577.6f, false},             // 9:16
      {1536, 2048, 433.2f, false},             // 3:4
      {1920, 1080, kMinViewHalfHeight, true},  // 16:9: the width fit would cut the board
      {1024, 768, kMinViewHalfHeight, true},   // 4:3 landscape: more room beside than above
      {1024, 600, kMinViewHalfHeight, true},
      {800, 300, kMinViewHalfHeight, true},
      {1080, 2400, 722.0f, false},
      {0, 0, 577.6f, false},  // no area: laid out as 1080 × 1920
      {0, 1920, 577.6f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    const PlayLayout l = ComputePlayLayout(c.w, c.h);
    EXPECT_NEAR(l.viewHalfHeight, c.viewHalfHeight, 0.01f);
    EXPECT_EQ(l.side, c.side);
    // Mirrors the fallback for a screen without area: if either side is zero, the shape is taken
    // as 1080 / 1920 = 0.5625, which also avoids dividing by zero.
    const float aspect = c.w > 0 && c.h > 0 ? static_cast<float>(c.w) / c.h : 1080.0f / 1920;
    const eng::Rect view{-l.viewHalfHeight * aspect, l.viewCenterY - l.viewHalfHeight,
                         2 * l.viewHalfHeight * aspect, 2 * l.viewHalfHeight};
    // The board with its backdrop, and the strip for the banner below it.
    constexpr float kE = kBoardExtent;
    EXPECT_LE(view.x, -kE);
    EXPECT_LE(view.y, -kE - kBannerStrip + 0.01f);
    EXPECT_GE(view.y + view.h, kE);
    // The lower bound keeps the HUD readable. Above the board it may not grow beyond its full
    // size; at the side it may, up to kMaxColumnScale.
    ASSERT_GT(l.hudScale, 0.3f);
    EXPECT_LE(l.hudScale, l.side ? kMaxColumnScale : 1);
    // The band above the board, or the two columns on either side of it.
    const eng::Vec2 ext = l.side ? kHudColumn : kHudBand;
    // One box centred on hudX for the band, or two boxes placed columnX to the left and right of
    // it. The offset is scaled along with the HUD, and both columns share hudY.
    std::vector<float> centres{l.hudX};
    if (l.side) centres = {l.hudX - l.columnX * l.hudScale, l.hudX + l.columnX * l.hudScale};
    for (const float x : centres) {
      const eng::Rect hud{x - ext.x * l.hudScale / 2, l.hudY - ext.y * l.hudScale / 2,
                          ext.x * l.hudScale, ext.y * l.hudScale};
      EXPECT_GE(hud.x, view.x);
      EXPECT_LE(hud.x + hud.w, view.x + view.w);
      EXPECT_GE(hud.y, view.y);
      EXPECT_LE(hud.y + hud.h, view.y + view.h);
      // Left of, right of or above the board will do. Below is not accepted, since that room
      // belongs to the banner.
      const bool clearOfBoard = hud.x + hud.w <= -kE || hud.x >= kE || hud.y >= kE;
      EXPECT_TRUE(clearOfBoard);
    }
    // The popups fit the view.
    EXPECT_LE(kPopupExtent.x * l.popupScale, view.w);
    EXPECT_LE(kPopupExtent.y * l.popupScale, view.h);
  }
  // A 9:16 phone: the band at full size, band and board in the middle of the screen above
  // the banner's strip, which is all that is left below the board.
  const PlayLayout phone = ComputePlayLayout(1080, 1920);
  EXPECT_FLOAT_EQ(phone.hudScale, 1);
  // The distance from the board's lower edge, at -kBoardExtent, down to the view's lower edge, at
  // viewCenterY - viewHalfHeight.
  EXPECT_NEAR(phone.viewHalfHeight - phone.viewCenterY - kBoardExtent, kBannerStrip, 1.0f);
  // Taller phones share what is left between above and below.
  const PlayLayout tall = ComputePlayLayout(1080, 2400);
  const float below = tall.viewHalfHeight - tall.viewCenterY - kBoardExtent;
  const float aboveHud = tall.viewCenterY + tall.viewHalfHeight - (tall.hudY + kHudBand.y / 2);
  EXPECT_GT(below, kBannerStrip);
  // The gap between board and band equals the gap between band and the top of the view, so the
  // band stands in the middle of the space above the board.
  EXPECT_NEAR(tall.hudY - kHudBand.y / 2 - kBoardExtent, aboveHud, 1.0f);
  // Wide screens fill both sides and grow the HUD where there is room.
  EXPECT_GT(ComputePlayLayout(800, 300).hudScale, 1.2f);
  EXPECT_GT(ComputePlayLayout(800, 300).popupScale, 1.2f);
}

// Everything the player needs is drawn inside the camera's view, the HUD above or beside the
// board and its labels apart from one another.
TEST_F(PlaySceneTest, DrawnInViewOnEveryShape) {
  // The scene is loaded afresh for each shape, so this checks the layout made at start; turning
  // the screen during play is covered by the One Stage test.
  for (const Screen s : {Screen{1080, 1920}, Screen{1536, 2048}, Screen{1920, 1080},
                         Screen{1024, 768}, Screen{720, 1280}, Screen{1080, 2400}}) {
    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
    Load(s);
    Frames(kLaidOutFrames);
    // A reference, not a copy. No frame may run between here and the end of the pass, or the items
    // pointed to below would be replaced.
    const eng::DrawList& list = backend.lastDrawn;
    const eng::Rect view = View(list);
    EXPECT_GE(list.orthographicSize, kMinViewHalfHeight - 0.01f);

    int blocks = 0;
    for (const auto& it : list.items) {
      if (it.layer != eng::SortingLayer::Default || !it.sprite) continue;
      // rfind with position 0 matches only at the start of the name, so this keeps sprites whose
      // names begin with "block/". Items without a sprite were skipped above, before their name is
      // read.
      if (it.sprite->name().rfind("block/", 0) != 0) continue;
      ++blocks;
      EXPECT_TRUE(Inside(view, it)) << it.center.x << "," << it.center.y;
    }
    // A full board: 640 units from -320 to 320 at 64 units a cell makes ten by ten. The count also
    // shows that the loop above really examined blocks.
    EXPECT_EQ(blocks, 100);

    // The background covers the whole view.
    const eng::DrawItem* bg = nullptr;
    for (const auto& it : list.items) {
      if (it.sprite == content::art::Background()) bg = &it;
    }
    ASSERT_NE(bg, nullptr);
    EXPECT_LE(bg->center.x - bg->size.x / 2, view.x);
    EXPECT_GE(bg->center.x + bg->size.x / 2, view.x + view.w);
    EXPECT_LE(bg->center.y - bg->size.y / 2, view.y);
    EXPECT_GE(bg->center.y + bg->size.y / 2, view.y + view.h);

    Main& m = Ctl();
    std::vector<eng::Rect> boxes;
    for (const eng::Text* label : {m.content().scoreText.get(), m.content().bestText.get(),
                                   m.content().stageText.get(), m.content().modeNumberText.get()}) {
      const eng::DrawItem* it = ItemOf(list, label->gameObject());
      ASSERT_NE(it, nullptr) << label->gameObject()->name;
      EXPECT_TRUE(Inside(view, *it)) << label->gameObject()->name;
      // The board's edges are at 320 units from the origin. A label has to lie wholly above, left
      // or right of them.
      const bool clearOfBoard = it->center.y - it->size.y / 2 > 320.0f ||
                                it->center.x + it->size.x / 2 < -320.0f ||
                                it->center.x - it->size.x / 2 > 320.0f;
      EXPECT_TRUE(clearOfBoard) << label->gameObject()->name;
      boxes.push_back(
          {it->center.x - it->size.x / 2, it->center.y - it->size.y / 2, it->size.x, it->size.y});
    }
    for (size_t i = 0; i < boxes.size(); ++i) {
      // Starting at i + 1 compares each pair once and no label with itself. Boxes that merely
      // touch count as apart.
      for (size_t j = i + 1; j < boxes.size(); ++j) {
        const eng::Rect &a = boxes[i], &b = boxes[j];
        const bool apart =
            a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
        EXPECT_TRUE(apart) << "labels " << i << " and " << j << " overlap";
      }
    }
    // The controls can be reached on screen.
    for (const char* handler : {"OnPauseButton", "OnSoundToggle"}) {
      // These bounds are in screen pixels, unlike the world units used for the drawn items above.
      const eng::Rect r = ControlOf(handler).screen;
      EXPECT_GE(r.x, 0) << handler;
      EXPECT_GE(r.y, 0) << handler;
      EXPECT_LE(r.x + r.w, static_cast<float>(s.w)) << handler;
      EXPECT_LE(r.y + r.h, static_cast<float>(s.h)) << handler;
    }
    // Ends this shape's game before the next Load starts another; TearDown would come only after
    // the last shape.
    content::StopGame();
  }
}

// Taps on the screen reach the pause button, the popup's close button and the catcher
// beside the popup; a tap on the popup's panel closes nothing.
TEST_F(PlaySceneTest, PauseButtonCloseButtonAndHiddenButtonAreBound) {
  Load({1080, 1920});
  Frames(kLaidOutFrames);
  Main& m = Ctl();
  PopupManager& pm = Popups();
  // The taps below need a controller that is ready for input, which is why the opening is played
  // through first.
  ASSERT_FALSE(m.onProcessing());

  // ASSERT, because the rest of the test depends on the popup being open. The frames that follow
  // give it time to open before its state is read.
  ASSERT_TRUE(eng::UiEvents::Click(Centre(ControlOf("OnPauseButton").screen)));
  Frames(30);
  ASSERT_EQ(pm.currentPopup.get(), m.content().pausePop.get());
  EXPECT_TRUE(pm.dimmingPop->activeSelf());

  // The panel swallows the tap.
  const eng::Vec2 panel = eng::Camera::main()->WorldToScreenPoint(m.content().pausePop->position() +
                                                                  eng::Vec3{0, 200, 0});
  // Click returns true because something took the tap. That the popup is still current shows it
  // was not the hidden button behind the panel.
  EXPECT_TRUE(eng::UiEvents::Click(panel));
  Frames(30);
  EXPECT_EQ(pm.currentPopup.get(), m.content().pausePop.get());

  ASSERT_TRUE(eng::UiEvents::Click(Centre(ControlOf("closeCurrentPopup").screen)));
  Frames(30);
  EXPECT_FALSE(pm.isPopuped());
  EXPECT_FALSE(m.content().pausePop->activeSelf());
  EXPECT_FALSE(pm.hiddenButton->activeSelf());

  // Beside the popup: the hidden button closes it while the game runs...
  ASSERT_TRUE(eng::UiEvents::Click(Centre(ControlOf("OnPauseButton").screen)));
  Frames(30);
  ASSERT_TRUE(pm.isPopuped());
  // A point near the screen's corner, in pixels, well away from the panel in the middle.
  const eng::Vec2 beside{20, 20};
  EXPECT_TRUE(eng::UiEvents::Click(beside));
  Frames(30);
  EXPECT_FALSE(pm.isPopuped());

  // ...and not once the game has ended.
  ASSERT_TRUE(eng::UiEvents::Click(Centre(ControlOf("OnPauseButton").screen)));
  Frames(30);
  ASSERT_TRUE(pm.isPopuped());
  // Marks the game as ended directly instead of playing it to the end. The next tap is still
  // taken, but the popup must stay, so that the player has to choose one of its buttons.
  m.flow().SetFinished(true);
  EXPECT_TRUE(eng::UiEvents::Click(beside));
  Frames(30);
  EXPECT_TRUE(pm.isPopuped());
}

// Restart and main menu are on both popups, bound to the controller's handlers.
TEST_F(PlaySceneTest, PopupsOfferRestartAndMainMenu) {
  Load({1080, 1920});
  // Both popups are hidden at this point, so the buttons are found by child name and their handler
  // read from the component; ControlOf looks among active controls.
  for (GameObject* pop : {Ctl().content().pausePop.get(), Ctl().content().gameOverPop.get()}) {
    for (auto [name, handler] :
         {std::pair{"RestartButton", "RestartGame"}, std::pair{"MainMenuButton", "GotoMainMenu"}}) {
      GameObject* go = pop->Find(name);
      ASSERT_NE(go, nullptr) << pop->name << "/" << name;
      const auto* b = go->GetComponent<eng::Button>();
      ASSERT_NE(b, nullptr);
      EXPECT_TRUE(b->interactable) << name;
      EXPECT_EQ(b->handler, handler) << name;
    }
  }
}

// On means muted: the toggle starts off with the SoundOn icon, and one tap turns it on and brings
// the SoundOff icon.
TEST_F(PlaySceneTest, SoundToggleReportsAndShowsTheMuteState) {
  Load({1080, 1920});
  Main& m = Ctl();
  GameObject* look = m.content().soundToggle->gameObject()->Find("Background");
  const auto* image = look->GetComponent<eng::Image>();
  ASSERT_FALSE(m.content().soundToggle->isOn());
  Frames(1);
  namespace title = content::title_art;
  EXPECT_EQ(image->sprite, title::IconButton(title::Icon::SoundOn));
  ASSERT_TRUE(eng::UiEvents::Click(Centre(ControlOf("OnSoundToggle").screen)));
  EXPECT_TRUE(m.content().soundToggle->isOn());
  // The toggle's own state is checked straight after the click, but the icon only after a frame
  // has run.
  Frames(1);
  EXPECT_EQ(image->sprite, title::IconButton(title::Icon::SoundOff));
}

// A burst takes the colour its maker gives it after creation and is drawn over the blocks.
TEST_F(PlaySceneTest, BurstPlaysInItsColourInTheForeground) {
  Load({1080, 1920});
  Main& m = Ctl();
  // Colour 1 is green in the block numbering. No wait for the board is needed, as the burst is
  // asked for directly at a point in the world.
  m.PopBubbleFx({100, -100, 0}, 1);
  Frames(1);
  const eng::Color green = Main::getColorForBubbleColor(1);
  int particles = 0;
  for (const auto& it : backend.lastDrawn.items) {
    if (it.kind != eng::DrawItem::Kind::Particle) continue;
    ++particles;
    EXPECT_EQ(it.layer, eng::SortingLayer::Foreground);
    EXPECT_FLOAT_EQ(it.color.r, green.r);
    EXPECT_FLOAT_EQ(it.color.g, green.g);
    // Particles scatter around the point of the burst, so their centres are only held to within 40
    // units of it.
    EXPECT_NEAR(it.center.x, 100, 40);
    EXPECT_NEAR(it.center.y, -100, 40);
  }
  // Without this the test would pass with no particle drawn, as the checks in the loop would never
  // run.
  EXPECT_GT(particles, 0);
}

// In One Stage the score takes the mode group's place in the HUD.
TEST_F(PlaySceneTest, OneStageScoreTakesTheModePlace) {
  Load({1080, 1920}, GameMode::OneStage);
  Main& m = Ctl();
  EXPECT_FALSE(m.content().modeGo->activeInHierarchy());
  EXPECT_FALSE(m.content().stageGo->activeInHierarchy());
  // The mode group is hidden in this mode, but its position is still kept up and serves as the
  // reference for the score.
  const eng::Vec3 s = m.content().scoreGo->position(), mode = m.content().modeGo->position();
  EXPECT_FLOAT_EQ(s.x, mode.x);
  EXPECT_FLOAT_EQ(s.y, mode.y);
  const eng::DrawItem* it = ItemOf(backend.lastDrawn, m.content().scoreText->gameObject());
  ASSERT_NE(it, nullptr);
  EXPECT_TRUE(Inside(View(backend.lastDrawn), *it));

  // Turned to landscape, the HUD becomes a column left of the board and the score keeps the
  // mode group's place there.
  eng::Screen::Set(1920, 1080);
  // Gives the running scene time to take up the new size and draw with it, without a reload.
  Frames(2);
  const eng::Vec3 s2 = m.content().scoreGo->position(), mode2 = m.content().modeGo->position();
  EXPECT_LT(mode2.x, -320);
  EXPECT_NEAR(s2.x, mode2.x, 0.01f);
  EXPECT_NEAR(s2.y, mode2.y, 0.01f);
  // Looked up again because the frames just run have replaced the list the earlier pointer led
  // into.
  it = ItemOf(backend.lastDrawn, m.content().scoreText->gameObject());
  ASSERT_NE(it, nullptr);
  EXPECT_TRUE(Inside(View(backend.lastDrawn), *it));
}

}  // namespace
