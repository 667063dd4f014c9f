/*
 * Pins down the order in which the engine runs a frame's work. Small behaviours append a word to a
 * shared trace from their callbacks, and each test runs a few headless frames and compares the
 * whole trace, so a missing, extra or misplaced step fails it. The remaining tests cover the
 * clock's scaling and cap, objects made in the middle of a frame, and a camera refitted before a
 * touch is mapped.
 */
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/Gui.h"
#include "engine/render/Screen.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "tests/engine/EngineFixture.h"

namespace {

// Start queues one piece of work of each kind: three routines, a delayed call and a tween. The
// end-of-frame routine then destroys the object in the same frame, so whatever was still waiting
// must vanish with it. The trace belongs to the test and outlives the behaviour, which is why it
// can be read after the object is gone.
class Recorder : public eng::Behaviour {
 public:
  explicit Recorder(Trace* trace) : _trace(trace) {}
  void Awake() override { _trace->push_back("Awake"); }
  void OnEnable() override { _trace->push_back("OnEnable"); }
  void Start() override {
    _trace->push_back("Start");
    StartRoutine("one", OneFrame());
    StartRoutine("end", EndOfFrame());
    StartRoutine("secs", Seconds());
    Invoke<Recorder>("Call", 0, &Recorder::Call);
    // Zero delay and zero duration still do not run inside Start; they are due in the next frame
    // at the earliest, which this object never reaches.
    eng::Tweens::MoveX(gameObject(), 1, 0).OnComplete([this] { _trace->push_back("Tween"); });
  }
  void Update() override { _trace->push_back("Update " + std::to_string(eng::Time::frameCount())); }
  void OnGUI() override {
    _trace->push_back(eng::Gui::pass() == eng::Gui::Pass::Layout ? "GUI layout" : "GUI repaint");
  }
  void OnDisable() override { _trace->push_back("OnDisable"); }
  void OnDestroy() override { _trace->push_back("OnDestroy"); }
  void Call() { _trace->push_back("Call"); }

 private:
  eng::Routine OneFrame() {
    _trace->push_back("one: first step");
    co_await eng::NextFrame{};
    _trace->push_back("one: resumed");
  }
  eng::Routine EndOfFrame() {
    co_await eng::WaitEndOfFrame{};
    _trace->push_back("end: resumed");
    // Destroying the owner does not cut this step short: the next line still runs, and OnDisable
    // and OnDestroy follow at the flush.
    eng::World::Get().Destroy(gameObject());
    _trace->push_back("end: destroy asked");
  }
  eng::Routine Seconds() {
    co_await eng::WaitSeconds{0};
    _trace->push_back("secs: resumed");
  }
  Trace* _trace;
};

// One frame's phases, from a behaviour's point of view: start-up, per-frame step, routines,
// delayed calls, tweens, GUI (twice), end of frame, destroy at the flush.
TEST_F(EngineTest, FrameRunsItsPhasesInOrder) {
  Trace trace;
  eng::GameObject* obj = world().Create("rec");
  obj->AddComponent<Recorder>(&trace);
  // Awake and OnEnable run inside AddComponent, before any frame; Start waits for the first frame.
  EXPECT_EQ(trace, (Trace{"Awake", "OnEnable"}));
  trace.clear();

  Frames(1);  // frame 1: Start runs, routines take their first step inside it
  // The end-of-frame routine destroys its own object; the flush of the same frame takes it.
  EXPECT_EQ(trace, (Trace{"Start", "one: first step", "Update 1", "GUI layout", "GUI repaint",
                          "end: resumed", "end: destroy asked", "OnDisable", "OnDestroy"}));
  trace.clear();
  // Nothing of it runs again: not the waiting routines, the delayed call nor the tween.
  Frames(3);
  // The message is evaluated only when the check fails, so front() is never called on an empty
  // trace.
  EXPECT_TRUE(trace.empty()) << trace.front();
  EXPECT_EQ(world().ObjectCount(), 0u);
  EXPECT_EQ(eng::Tweens::ActiveCount(), 0);
}

TEST_F(EngineTest, DueWorkRunsInPhaseOrderWithinAFrame) {
  Trace trace;
  class Late : public eng::Behaviour {
   public:
    explicit Late(Trace* t) : _t(t) {}
    void Start() override {
      StartRoutine(Wait());
      Invoke<Late>("Call", 0, &Late::Call);
      eng::Tweens::MoveX(gameObject(), 1, 0).OnComplete([this] { _t->push_back("tween"); });
    }
    void Update() override { _t->push_back("update"); }
    void OnGUI() override {
      // OnGUI runs twice a frame; recording the repaint pass alone leaves one entry per frame.
      if (eng::Gui::pass() == eng::Gui::Pass::Repaint) _t->push_back("gui");
    }
    void Call() { _t->push_back("call"); }
    eng::Routine Wait() {
      co_await eng::NextFrame{};
      _t->push_back("routine");
      co_await eng::WaitEndOfFrame{};
      _t->push_back("end of frame");
    }
    Trace* _t;
  };
  world().Create("late")->AddComponent<Late>(&trace);
  Frames(1);
  // The first frame just starts the work. In the second the routine, the call and the tween are
  // all due at once, so the trace shows the order of the phases and not of the requests.
  trace.clear();
  Frames(1);
  EXPECT_EQ(trace, (Trace{"update", "routine", "call", "tween", "gui", "end of frame"}));
}

TEST_F(EngineTest, TimeIsScaledAndTheDeltaCapped) {
  backend.step = 0.5f;  // a long frame
  Frames(1);
  // The 0.5 s step is cut to 1/3 s, and the cut applies to unscaled time too.
  EXPECT_FLOAT_EQ(eng::Time::unscaledDeltaTime(), 1.0f / 3.0f);
  eng::Time::SetTimeScale(0.5f);
  backend.step = 0.1f;
  Frames(1);
  EXPECT_FLOAT_EQ(eng::Time::deltaTime(), 0.05f);
  // The first frame ran at scale 1 and adds 1/3; the second adds 0.1 * 0.5 = 0.05. The scale
  // affects later frames and does not rewrite time already counted.
  EXPECT_NEAR(eng::Time::time(), 1.0 / 3.0 + 0.05, 1e-6);
  EXPECT_NEAR(eng::Time::unscaledTime(), 1.0 / 3.0 + 0.1, 1e-6);
  EXPECT_EQ(eng::Time::frameCount(), 2u);
}

TEST_F(EngineTest, ObjectsMadeDuringAFrameStartInTheNext) {
  Trace trace;
  class Child : public eng::Behaviour {
   public:
    explicit Child(Trace* t) : _t(t) {}
    void Start() override {
      _t->push_back("child start " + std::to_string(eng::Time::frameCount()));
    }
    Trace* _t;
  };
  class Spawner : public eng::Behaviour {
   public:
    explicit Spawner(Trace* t) : _t(t) {}
    void Update() override {
      // Spawns in the first frame alone, so the trace holds a single child, whose Start must wait
      // for frame 2.
      if (eng::Time::frameCount() == 1) {
        eng::World::Get().Create("child")->AddComponent<Child>(_t);
      }
    }
    Trace* _t;
  };
  world().Create("spawner")->AddComponent<Spawner>(&trace);
  Frames(3);
  EXPECT_EQ(trace, (Trace{"child start 2"}));
}

// The camera follows the frame's screen before the frame's touch is mapped: the click and
// the per-frame step both see the camera that frame draws.
TEST_F(EngineTest, TheCameraIsFittedBeforeTheFramesTouchIsMapped) {
  Trace trace;
  class Step : public eng::Behaviour {
   public:
    explicit Step(Trace* t) : _t(t) {}
    void Update() override { _t->push_back("update"); }
    Trace* _t;
  };
  auto* cam = world().Create("camera")->AddComponent<eng::Camera>();
  cam->orthographicSize = 100;
  // Wide screens look 500 units to the right.
  cam->fitToScreen = [&trace, cam] {
    trace.push_back("fit");
    cam->gameObject()->localPosition.x = eng::Screen::width() > eng::Screen::height() ? 500 : 0;
  };
  eng::GameObject* target = world().Create("target");
  target->localPosition = {500, 0, 0};
  auto* image = target->AddComponent<eng::Image>();
  image->size = {20, 20};
  auto* button = target->AddComponent<eng::Button>();
  button->onClick = [&trace] { trace.push_back("click"); };
  world().Create("step")->AddComponent<Step>(&trace);
  // A tall first frame leaves the camera at x = 0, so the wide frame below has to move it.
  eng::Screen::Set(1080, 1920);
  Frames(1);
  trace.clear();

  eng::Screen::Set(1920, 1080);
  // The centre of the new screen maps to the camera's own position. With the camera refitted to x
  // = 500 the touch hits the button there; with last frame's x = 0 it would miss the 20-unit
  // image, which spans 490 to 510.
  backend.next.touches.push_back({{960, 540}, true});
  Frames(1);
  EXPECT_EQ(trace, (Trace{"fit", "click", "update"}));
  EXPECT_TRUE(eng::Input::clickTaken());
}

}  // namespace
