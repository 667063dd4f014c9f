/*
 * Checks what the play scene does frame by frame: the score counter, the timed countdown, the
 * popups, the camera fit, the labels and the effects. Tests set values directly on the game flow
 * or start a routine, run a counted number of frames, then compare labels, objects and events.
 * Frame counts stand for time at about 60 frames a second, so 30 frames are half a second. Reading
 * events uses them up, so some tests read once and drop the result before the part they measure.
 */
#include <gmock/gmock.h>

#include <climits>
#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "play/ParticleSortOrder.h"
#include "tests/play/PlayFixture.h"

namespace {

using ::testing::ElementsAreArray;

class FrameLoop : public PlayTest {};

TEST_F(FrameLoop, TheCounterMovesAFifthOfThePendingPointsPerFrame) {
  Play(GameMode::OneStage, "");
  Main& m = *main();
  struct Case {
    int pending;
    std::vector<int> steps;
  };
  // Each step is the pending points divided by five, rounded down, while at least 5 are left;
  // below that it is 2, or 1 when only 1 is left. From 10: 2 leaves 8, four steps of 1 reach 4,
  // then 2 and 2.
  const std::vector<Case> cases = {
      {10, {2, 1, 1, 1, 1, 2, 2}},
      {45, {9, 7, 5, 4, 4, 3, 2, 2, 1, 1, 1, 1, 1, 2, 2}},
      {100, {20, 16, 12, 10, 8, 6, 5, 4, 3, 3, 2, 2, 1, 1, 1, 1, 1, 2, 2}},
      {1, {1}},
      {3, {2, 1}},
      {5, {1, 2, 2}},
      {9, {1, 1, 1, 1, 1, 2, 2}},
  };
  for (const Case& c : cases) {
    m.flow().SetScore(0);
    m.flow().SetPending(c.pending);
    std::vector<int> steps;
    while (m.flow().pending() > 0 && steps.size() < 50) {
      const int before = m.flow().score();
      Frames(1);
      steps.push_back(m.flow().score() - before);
      EXPECT_EQ(Label(m.content().scoreText), std::to_string(m.flow().score()));
    }
    EXPECT_THAT(steps, ElementsAreArray(c.steps)) << c.pending;
  }
}

TEST_F(FrameLoop, ScoresSaturateInsteadOfWrapping) {
  Play(GameMode::OneStage, "");
  Main& m = *main();
  // IncreaseScore adds to the pending points, not to the score, so the limit is first met there:
  // 10 below the maximum plus 100 stays at the maximum.
  m.IncreaseScore(INT32_MAX - 10);
  m.IncreaseScore(100);
  EXPECT_EQ(m.flow().pending(), INT32_MAX);
  // The step is 1000 / 5 = 200, but the score has room for only 5. It stops at the maximum while
  // the pending points still drop by the full 200, so the counter can run out.
  m.flow().SetPending(1000);
  m.flow().SetScore(INT32_MAX - 5);
  Frames(1);
  EXPECT_EQ(m.flow().score(), INT32_MAX);
  EXPECT_EQ(m.flow().pending(), 800);
  Frames(40);
  EXPECT_EQ(m.flow().score(), INT32_MAX);
}

TEST_F(FrameLoop, TheBestLabelFollowsOnceTheScorePassesItAndTheRecordShowsOnce) {
  // With a best of 50, a score of 40 leaves the label alone, 140 moves it, and going on to 240
  // does not repeat the record sound. With a best of 0 the label follows from the start and no
  // sound plays. The waits outlast the counter, which needs 14 frames for 40 points and 19 for
  // 100.
  for (int best : {0, 50}) {
    Cmd("prefs set protected bestScore_1stage " + std::to_string(best));
    Play(GameMode::OneStage, "");
    Main& m = *main();
    EXPECT_EQ(m.flow().bestScore(), best);
    EXPECT_EQ(Label(m.content().bestText), std::to_string(best));
    m.flow().SetPending(40);
    Frames(30);
    EXPECT_EQ(Label(m.content().bestText), best == 0 ? "40" : "50") << best;
    m.flow().SetPending(100);
    Frames(40);
    EXPECT_EQ(Label(m.content().bestText), "140");
    EXPECT_EQ(m.flow().bestScore(), best) << "the stored best is not changed during play";
    m.flow().SetPending(100);
    Frames(40);
    EXPECT_EQ(Count(Sounds(), "Clear audio"), best == 0 ? 0 : 1) << best;
    // Torn down and set up by hand so that the next round has a fresh scene; the framework's own
    // SetUp and TearDown still wrap the whole test, so the calls pair up.
    TearDown();
    SetUp();
  }
}

TEST_F(FrameLoop, TimedCountsDownFromSixtyWithATickFromNine) {
  Load(GameMode::Timed);
  Main& m = *main();
  RunUntil([&] { return m.flow().timedGameStarted(); }, 600);
  EXPECT_EQ(Label(m.content().modeNumberText), "60");
  Events();
  std::vector<int> shown;
  uint64_t tickAt = 0, stopAt = 0, endAt = 0;
  int tickLabel = -1;
  for (int f = 0; f < 62 * 60 && m.flow().timedGameStarted(); ++f) {
    Frames(1);
    const int v = std::stoi(Label(m.content().modeNumberText));
    if (shown.empty() || shown.back() != v) shown.push_back(v);
    if (f == 30 * 60) {
      // The pause popup holds back taps only: the clock goes on.
      m.OnPauseButton();
      EXPECT_TRUE(PopupUp());
    }
    // Reading the sounds in each frame ties a sound to the label of that same frame, and uses it
    // up, so one tick is not counted twice.
    for (const Sound& s : Sounds()) {
      if (s.name != "tick_tock") continue;
      if (s.stop) {
        stopAt = s.frame;
      } else {
        EXPECT_EQ(tickAt, 0u) << "one tick sound";
        tickAt = s.frame;
        tickLabel = v;
      }
    }
    if (m.flow().finished() && !endAt) endAt = Frame();
  }
  std::vector<int> expected;
  for (int i = 60; i >= 0; --i) expected.push_back(i);
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(tickLabel, 9);
  EXPECT_NE(stopAt, 0u);
  EXPECT_EQ(stopAt, endAt) << "the tick stops in the frame the game ends";
  EXPECT_EQ(m.flow().remainTime(), 0);
  EXPECT_FALSE(m.flow().timedGameStarted());
  EXPECT_FALSE(m.tickSoundPlaying());
}

TEST_F(FrameLoop, ALongFrameTakesOneCountdownStepAtATime) {
  Load(GameMode::Timed);
  Main& m = *main();
  RunUntil([&] { return m.flow().timedGameStarted(); }, 600);
  // 0.75 and 0.25 are exact in binary, so the sum is exactly 1 and the test really meets the edge
  // of the comparison.
  m.flow().SetTimer(0.75f);
  Cmd("frame 0.25");  // exactly one second gathered: not more than the interval yet
  EXPECT_EQ(m.flow().remainTime(), 60);
  EXPECT_EQ(m.flow().timer(), 1.0f);
  m.flow().SetTimer(0.9f);
  Cmd("frame 0.3");  // 1.2 s gathered: one step, 0.2 s kept
  EXPECT_EQ(m.flow().remainTime(), 59);
  // More than three seconds are waiting, yet each frame takes off only one, so the count goes
  // through 58 and 57 without skipping a number.
  m.flow().SetTimer(3.5f);
  Frames(1);
  EXPECT_EQ(m.flow().remainTime(), 58);
  Frames(1);
  EXPECT_EQ(m.flow().remainTime(), 57);
}

class Popups : public PlayTest {
 protected:
  std::string PopupState() { return Cmd("state")["state"]["popup"]["state"]; }
  // Looks for the handler's name, among inactive children too, and gives null when no button has
  // it, so callers check before they click.
  eng::Button* CloseButton() {
    std::vector<eng::Button*> buttons;
    main()->content().pausePop->GetComponentsInChildren(buttons, true);
    for (eng::Button* b : buttons) {
      if (b->handler == "closeCurrentPopup") return b;
    }
    return nullptr;
  }
};

TEST_F(Popups, PauseIsRefusedDuringTheLayOutAndAfterTheEnd) {
  Load(GameMode::Classic);
  Frames(30);
  Cmd("key back");
  Frames(1);
  EXPECT_FALSE(PopupUp());
  Cmd("press OnPauseButton");
  EXPECT_FALSE(PopupUp());
  RunUntil([&] { return !main()->onProcessing(); }, 900);
  main()->flow().SetFinished(true);
  Cmd("press OnPauseButton");
  EXPECT_FALSE(PopupUp());
  // All three attempts are logged, the back key's included, so a refused pause still reaches the
  // handler.
  int logs = 0;
  for (const json& e : Events()) logs += e["t"] == "log" && e["text"] == "OnPauseButton";
  EXPECT_EQ(logs, 3);
}

TEST_F(Popups, ThePausePopupHoldsBackTapsAndClosesFourWays) {
  Play(GameMode::OneStage, "11");
  Main& m = *main();
  struct Way {
    const char* what;
    std::function<void()> close;
  };
  const std::vector<Way> ways = {
      {"close button", [&] { CloseButton()->Click(); }},
      {"back key",
       [&] {
         Cmd("key back");
         Frames(1);
       }},
      {"pause button again", [&] { Cmd("press OnPauseButton"); }},
      {"tap outside", [&] { Cmd("press OnHiddenButton"); }},
  };
  // Each round must begin with no popup and nothing selected. The selection is cleared at the end
  // because a second tap on the pair would pop it and leave the next round no blocks to test with.
  for (const Way& w : ways) {
    Cmd("key back");
    Frames(1);
    ASSERT_TRUE(PopupUp()) << w.what;
    EXPECT_EQ(m.content().pausePop.get(), PopupManager::instance->currentPopup.get());
    Frames(20);
    EXPECT_EQ(PopupState(), "shown");
    Tap(0, 0);
    EXPECT_TRUE(Selected().empty()) << w.what;
    ASSERT_NE(CloseButton(), nullptr);
    w.close();
    EXPECT_EQ(PopupState(), "closing") << w.what;
    Tap(0, 0);
    EXPECT_TRUE(Selected().empty()) << "still held back while it shrinks: " << w.what;
    Frames(20);
    EXPECT_EQ(PopupState(), "idle") << w.what;
    Tap(0, 0);
    EXPECT_EQ(Selected().size(), 2u) << w.what;
    m.CancelAllOtherSelectedBlocks();
  }
}

TEST_F(Popups, OnceFinishedATapOutsideOrTheBackKeyOnGameOverCloseNothing) {
  Play(GameMode::OneStage, "11");
  Main& m = *main();
  m.OnPauseButton();
  Frames(20);
  m.flow().SetFinished(true);
  Cmd("press OnHiddenButton");
  Frames(20);
  EXPECT_EQ(PopupState(), "shown");
  // The game counts as unfinished from here on, so what holds off the back key below is the
  // game-over popup being current, not the finished flag.
  m.flow().SetFinished(false);
  m.OnHiddenButton();
  Frames(20);
  EXPECT_EQ(PopupState(), "idle");
  PopupManager::instance->showThisPop(m.content().gameOverPop.get(), false);
  Frames(20);
  Cmd("key back");
  Frames(20);
  EXPECT_EQ(PopupManager::instance->currentPopup.get(), m.content().gameOverPop.get());
  EXPECT_EQ(PopupState(), "shown");
}

TEST_F(FrameLoop, TheSoundToggleLogsItsValue) {
  Play(GameMode::OneStage, "");
  main()->OnSoundToggle(true);
  main()->OnSoundToggle(false);
  std::vector<std::string> logs;
  for (const json& e : Events()) {
    if (e["t"] == "log") logs.push_back(e["text"]);
  }
  EXPECT_THAT(logs, ::testing::ElementsAre("OnSoundToggle:True", "OnSoundToggle:False"));
}

TEST_F(FrameLoop, TheCameraFitsTheScreensAspect) {
  Load(GameMode::OneStage);
  Main& m = *main();
  eng::GameObject* bg = m.content().bgObject.get();
  ASSERT_NE(bg, nullptr);
  // The scene's own scale, before the first fit.
  const eng::Vec3 base = m.bgBaseScale();
  EXPECT_NEAR(bg->localScale.x / base.x, 1.0133f, 1e-4f) << "fitted at start-up";
  struct Case {
    int w, h;
    float size;
  };
  // The size is 324.9 times height over width, which keeps the same width in view: 1920 / 1080
  // gives 577.6, 2400 / 1080 gives 722 and 2048 / 1536 gives 433.2. The background scales by size
  // / 570 from the scene's base scale, not from the last fit, so repeated fits do not pile up.
  for (const Case& c : {Case{1080, 1920, 577.6f}, Case{720, 1280, 577.6f}, Case{1080, 2400, 722.0f},
                        Case{1536, 2048, 433.2f}}) {
    eng::Screen::Set(c.w, c.h);
    m.ApplyCameraOrthSize();
    EXPECT_NEAR(eng::Camera::main()->orthographicSize, c.size, 1e-3f) << c.w << "x" << c.h;
    EXPECT_NEAR(bg->localScale.x, base.x * c.size / 570.0f, 1e-4f);
    EXPECT_NEAR(bg->localScale.y, base.y * c.size / 570.0f, 1e-4f);
    EXPECT_EQ(bg->localScale.z, base.z);
  }
  eng::Screen::Set(1080, 1920);
  m.ApplyCameraOrthSize();
  EXPECT_NEAR(bg->localScale.x / base.x, 1.0133f, 1e-4f);
  // A screen with no width or no height has no aspect to fit, so size and scale must match the
  // 1080 x 1920 fit made just before.
  for (auto [w, h] : {std::pair{0, 0}, std::pair{0, 1920}, std::pair{1080, 0}}) {
    eng::Screen::Set(w, h);
    m.ApplyCameraOrthSize();
    EXPECT_NEAR(eng::Camera::main()->orthographicSize, 577.6f, 1e-3f);
    EXPECT_NEAR(bg->localScale.x / base.x, 1.0133f, 1e-4f);
  }
}

TEST_F(FrameLoop, EachModeSetsUpItsLabels) {
  struct Case {
    GameMode mode;
    bool modeShown, stageShown;
    const char* number;
  };
  for (const Case& c :
       {Case{GameMode::Classic, true, true, "1000"}, Case{GameMode::Timed, true, false, "60"},
        Case{GameMode::Move, true, false, "40"}, Case{GameMode::OneStage, false, false, nullptr}}) {
    Load(c.mode);
    Main& m = *main();
    EXPECT_EQ(m.content().modeGo->activeSelf(), c.modeShown);
    EXPECT_EQ(m.content().stageGo->activeSelf(), c.stageShown);
    EXPECT_EQ(Label(m.content().scoreText), "0");
    EXPECT_EQ(Label(m.content().bestText), "0");
    if (c.number) {
      EXPECT_EQ(Label(m.content().modeNumberText), c.number);
    }
    if (c.mode == GameMode::Classic) {
      EXPECT_EQ(m.flow().currentStage(), 1);
      EXPECT_EQ(m.flow().targetScore(), 1000);
      EXPECT_EQ(Label(m.content().stageText), "1");
      EXPECT_EQ(m.flow().stageStartScore(), 0);
    }
    if (c.mode == GameMode::OneStage) {
      const eng::Vec3 s = m.content().scoreGo->position(), g = m.content().modeGo->position();
      EXPECT_TRUE(s.x == g.x && s.y == g.y) << "the score takes the mode group's place";
    }
    TearDown();
    SetUp();
  }
}

TEST_F(FrameLoop, TheBestScoreOfTheModeIsRead) {
  Cmd("prefs set protected bestScore_timed 1234");
  // Two modes have a stored best and Classic has none, so its 0 below shows that it does not pick
  // up another mode's record.
  Cmd("prefs set protected bestScore_moves 77");
  Load(GameMode::Timed);
  EXPECT_EQ(main()->flow().bestScore(), 1234);
  EXPECT_EQ(Label(main()->content().bestText), "1234");
  Load(GameMode::Classic);
  EXPECT_EQ(main()->flow().bestScore(), 0);
}

TEST_F(FrameLoop, AMutedSfxBusStartsTheToggleOn) {
  for (float volume : {0.0f, 1.0f}) {
    // Set before loading, because the toggle takes its first value from the bus; on means muted.
    eng::Audio::Get().SetBusVolume("SFX", volume);
    Load(GameMode::OneStage);
    EXPECT_EQ(main()->content().soundToggle->isOn(), volume <= 0) << volume;
  }
}

class Effects : public PlayTest {};

TEST_F(Effects, BurstColoursWithRedForUnknownNumbers) {
  struct Case {
    int index;
    int r, g, b;
  };
  // Indexes 0 to 4 have a colour each, and 3 is the same red that -1, 5 and 7 fall back to.
  for (const Case& c : {Case{0, 40, 195, 251}, Case{1, 105, 218, 76}, Case{2, 171, 39, 253},
                        Case{3, 251, 39, 101}, Case{4, 251, 221, 40}, Case{5, 251, 39, 101},
                        Case{7, 251, 39, 101}, Case{-1, 251, 39, 101}}) {
    const eng::Color col = Main::getColorForBubbleColor(c.index);
    EXPECT_FLOAT_EQ(col.r, c.r / 255.0f) << c.index;
    EXPECT_FLOAT_EQ(col.g, c.g / 255.0f) << c.index;
    EXPECT_FLOAT_EQ(col.b, c.b / 255.0f) << c.index;
    EXPECT_FLOAT_EQ(col.a, 1.0f) << c.index;
  }
}

TEST_F(Effects, ABurstTakesItsColourAndGoesAfterASecond) {
  Play(GameMode::OneStage, "");
  const size_t before = eng::World::Get().ObjectCount();
  main()->PopBubbleFx({10, 20, 80}, 2);
  std::vector<eng::ParticleSystem*> systems;
  // PopBubbleFx hands nothing back here, so the burst is found by its x and y among all particle
  // systems. Blue is enough to tell the colour: only index 2 has 253.
  for (eng::GameObject* r : eng::World::Get().Roots()) r->GetComponentsInChildren(systems, true);
  bool found = false;
  for (eng::ParticleSystem* ps : systems) {
    const eng::Vec3 p = ps->gameObject()->position();
    if (p.x == 10 && p.y == 20) {
      found = true;
      EXPECT_FLOAT_EQ(ps->startColor.b, 253 / 255.0f);
    }
  }
  EXPECT_TRUE(found);
  EXPECT_GT(eng::World::Get().ObjectCount(), before);
  Frames(62);
  EXPECT_EQ(eng::World::Get().ObjectCount(), before);
}

// Numbers start inside -250 .. 300; the total stands 70 above the tapped block's centre.
TEST_F(Effects, ScoreNumbersAreClampedAndCreditOnArrival) {
  Play(GameMode::OneStage, "");
  Main& m = *main();
  eng::GameObject* canvas = eng::World::Get().Find("Canvas");
  ASSERT_NE(canvas, nullptr);
  // New children go to the end of the canvas, so call this before anything else is added there.
  auto newest = [&] { return canvas->children().back(); };
  struct Case {
    float x;
    float want;
  };
  // StartRoutine runs the routine up to its first wait, so the number can be checked before a
  // frame passes. An x of -400 is brought to -250 and 350 to 300, while y is kept.
  for (const Case& c : {Case{-400, -250}, Case{350, 300}, Case{0, 0}}) {
    m.StartRoutine(m.ShowScoreParticle(25, {c.x, 10, 0}));
    eng::GameObject* n = newest();
    EXPECT_EQ(n->position().x, c.want);
    EXPECT_EQ(n->position().y, 10.0f);
    EXPECT_EQ(n->position().z, -3.0f);
    EXPECT_EQ(n->GetComponentInChildren<eng::Text>(true)->text, "25");
  }
  EXPECT_EQ(m.flow().pending(), 0);
  // Nothing is credited after 35 frames, and all three numbers, 3 x 25 = 75, are by 37. Pending
  // points and score are added together because the counter may already have moved some across.
  Frames(35);
  EXPECT_EQ(m.flow().pending(), 0);
  Frames(2);
  EXPECT_EQ(m.flow().pending() + m.flow().score(), 75);

  m.StartRoutine(m.ShowScoreFx(45, {-320, -320, 80}));
  Frames(1);
  eng::GameObject* total = newest();
  EXPECT_EQ(total->position().x, -250.0f);
  // 32 leads from the given position to the block's centre and 70 lifts the total above it: -320 +
  // 32 + 70 = -218.
  EXPECT_EQ(total->position().y, -320.0f + 32 + 70);
  EXPECT_EQ(total->GetComponentInChildren<eng::Text>(true)->text, "45");
  Frames(120);
  EXPECT_EQ(m.flow().pending() + m.flow().score(), 75) << "the total credits nothing";
}

TEST_F(Effects, PraiseByGroupSize) {
  Play(GameMode::OneStage, "");
  Main& m = *main();
  eng::Image* image = m.content().extraPopImageGo->GetComponent<eng::Image>();
  ASSERT_NE(image, nullptr);
  struct Case {
    int count;
    const eng::Sprite* sprite;
  };
  // The counts stand at both ends of each band: 8 to 11 good, 12 to 15 excellent, 16 to 19
  // awesome, 20 and up unbelievable. 7 gets neither picture nor sound.
  for (const Case& c :
       {Case{7, nullptr}, Case{8, m.content().goodSprite}, Case{11, m.content().goodSprite},
        Case{12, m.content().excellentSprite}, Case{15, m.content().excellentSprite},
        Case{16, m.content().awesomeSprite}, Case{19, m.content().awesomeSprite},
        Case{20, m.content().unbelievableSprite}, Case{100, m.content().unbelievableSprite}}) {
    // An earlier case's sprite must not pass for this one's, and 200 frames outlast its 2.5 s
    // animation. The praise then waits half a second: hidden at 29 frames, decided by 31.
    image->sprite = nullptr;
    Frames(200);
    Events();
    m.StartRoutine(m.ShowGoodPopEffect(c.count));
    Frames(29);
    EXPECT_FALSE(m.content().extraPopImageGo->activeSelf()) << c.count;
    Frames(2);
    EXPECT_EQ(image->sprite, c.sprite) << c.count;
    EXPECT_EQ(m.content().extraPopImageGo->activeSelf(), c.sprite != nullptr) << c.count;
    EXPECT_EQ(Count(Sounds(), "Good audio"), c.sprite ? 1 : 0) << c.count;
  }
}

TEST_F(Effects, ThePraiseAnimationLastsTwoAndAHalfSecondsAndRestarts) {
  Play(GameMode::OneStage, "");
  Main& m = *main();
  eng::GameObject* go = m.content().extraPopImageGo.get();
  m.showGoodTextEffect("Good");
  EXPECT_TRUE(go->activeSelf());
  EXPECT_EQ(go->localScale.x, 10.0f);
  Frames(6);  // the first blink
  EXPECT_FALSE(go->activeSelf());
  Frames(138);  // 2.4 s in: fading out
  EXPECT_TRUE(go->activeSelf());
  // The first run has about 0.1 s left here, so if it carried on it would hide the image well
  // within the next 70 frames.
  m.showGoodTextEffect("Awesome");
  EXPECT_EQ(go->GetComponent<eng::Image>()->sprite, m.content().awesomeSprite);
  EXPECT_EQ(go->GetComponent<eng::Image>()->alpha(), 1.0f);
  Frames(70);  // 1.17 s in: past the blinks, before the fade
  EXPECT_TRUE(go->activeSelf()) << "restarted from its first step";
  EXPECT_EQ(go->GetComponent<eng::Image>()->alpha(), 1.0f) << "the old fade does not carry on";
  Frames(85);
  EXPECT_FALSE(go->activeSelf());
  m.showGoodTextEffect("Nice");
  EXPECT_EQ(go->GetComponent<eng::Image>()->sprite, m.content().awesomeSprite)
      << "other texts keep it";
}

}  // namespace

namespace {

// Particle renderers below the component, inactive ones too, go to the foreground layer;
// other renderers keep theirs.
TEST_F(Effects, ParticleSortOrderMovesParticleRenderersToTheForeground) {
  Play(GameMode::OneStage, "");
  eng::World& w = eng::World::Get();
  eng::Template t;
  t.name = "fx";
  // Sparks is an inactive particle renderer and Label a renderer of another kind, so the two cover
  // both halves of the rule. ParticleSortOrder is added last, when the children it has to look
  // through exist.
  t.build = [](eng::GameObject& root) {
    eng::GameObject* sparks = eng::World::Get().Create("Sparks", &root);
    sparks->AddComponent<eng::ParticleSystem>()->playOnAwake = false;
    sparks->SetActive(false);
    eng::GameObject* label = eng::World::Get().Create("Label", &root);
    label->AddComponent<eng::Text>()->sortingLayer = eng::SortingLayer::Default;
    root.AddComponent<ParticleSortOrder>();
  };
  eng::GameObject* fx = w.Instantiate(t, {0, 0, 0});
  // No frame has run since Instantiate, so the layer must already have changed when it returns.
  EXPECT_EQ(fx->Find("Sparks")->GetComponent<eng::ParticleSystem>()->sortingLayer,
            eng::SortingLayer::Foreground);
  EXPECT_EQ(fx->Find("Label")->GetComponent<eng::Text>()->sortingLayer, eng::SortingLayer::Default);
  std::vector<std::string> logs;
  for (const json& e : Events()) {
    if (e["t"] == "log") logs.push_back(e["text"]);
  }
  EXPECT_THAT(logs, ::testing::ElementsAre("Changing sortingLayerName of Sparks to Foreground"));
}

}  // namespace
