/*
 * Checks when routines and delayed calls run, and what ends them. A Stepper marks each step with
 * the current frame number, so a trace such as "w end@6" shows both the order and the exact frame.
 * A routine runs up to its first wait inside StartRoutine and is resumed by later frames. Stopping
 * it, destroying its owner or loading a scene lets the current step finish but prevents the next
 * one. Frame numbers count from the fixture's reset, so a test that loops over cases resets
 * between them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/routine/Routine.h"
#include "engine/tween/Tweens.h"
#include "tests/engine/EngineFixture.h"

namespace {

// Records the frame at which each step of its routines runs.
class Stepper : public eng::Behaviour {
 public:
  Trace trace;
  void Mark(const std::string& what) {
    trace.push_back(what + "@" + std::to_string(eng::Time::frameCount()));
  }
  // The routines here take their arguments by value: the coroutine keeps its own copies across
  // waits, while a reference to a caller's temporary would dangle after the first one.
  eng::Routine WaitFor(std::string tag, float seconds) {
    Mark(tag + " begin");
    co_await eng::WaitSeconds{seconds};
    Mark(tag + " end");
  }
  // A routine of the behaviour, unlike the fixture's Frames, which runs the engine. It marks after
  // each wait, so nothing is recorded in the starting call.
  eng::Routine Frames(std::string tag, int n) {
    for (int i = 0; i < n; ++i) {
      co_await eng::NextFrame{};
      Mark(tag);
    }
  }
  eng::Routine StopsItself() {
    Mark("self begin");
    // The routine is found by its name even during its first step, inside StartRoutine. Being
    // stopped does not unwind it; it simply is not resumed after the wait below.
    StopRoutine("self");
    Mark("self still running until its wait");
    co_await eng::NextFrame{};
    Mark("self must not resume");
  }
  eng::Routine DestroysOwner() {
    co_await eng::NextFrame{};
    Mark("destroying");
    eng::World::Get().Destroy(gameObject());
    co_await eng::NextFrame{};
    Mark("must not resume after destroy");
  }
  eng::Routine LoadsScene() {
    co_await eng::NextFrame{};
    Mark("load asked");
    // Called from inside a frame, the load is put off until the flush, so the next mark still runs
    // in the old scene.
    eng::SceneManager::LoadScene(1);
    Mark("old scene still here");
    co_await eng::NextFrame{};
    Mark("must not resume in the new scene");
  }
  eng::Routine Until(std::function<bool()> condition) {
    Mark("until begin");
    co_await eng::WaitUntil{std::move(condition)};
    Mark("until end");
  }
  eng::Routine TweenEnd(eng::TweenRef tween) {
    co_await eng::WaitForTween{tween};
    Mark("tween over");
  }
  void Ping() { Mark("ping"); }
};

class RoutineTest : public EngineTest {
 protected:
  Stepper* Make() { return world().Create("stepper")->AddComponent<Stepper>(); }
};

TEST_F(RoutineTest, FirstStepRunsInsideTheStartingCall) {
  Stepper* s = Make();
  s->StartRoutine("w", s->WaitFor("w", 1));
  EXPECT_EQ(s->trace, (Trace{"w begin@0"}));
  EXPECT_TRUE(s->IsRoutineRunning("w"));
}

// A wait of S game seconds started in frame F resumes in the first frame whose game time
// reaches start + S (never in F itself), counted on exact frames of 1/60 s.
TEST_F(RoutineTest, SecondWaitsResumeAtTheRightFrame) {
  struct Case {
    float seconds;
    uint64_t frame;
  };
  // Zero, negative and one-frame waits all end in frame 1. The others are seconds * 60: 0.1 s
  // gives 6 and 0.7 s gives 42, and float rounding must not make them a frame late.
  for (const Case c : {Case{0, 1}, Case{-1, 1}, Case{1.0f / 60, 1}, Case{0.1f, 6}, Case{0.7f, 42},
                       Case{1.0f, 60}}) {
    Reset();
    Stepper* s = Make();
    s->StartRoutine(s->WaitFor("w", c.seconds));
    Frames(70);
    // Two entries, begin and end; ASSERT keeps the next line from indexing past a trace whose wait
    // never ended.
    ASSERT_EQ(s->trace.size(), 2u);
    EXPECT_EQ(s->trace[1], "w end@" + std::to_string(c.frame)) << "seconds " << c.seconds;
  }
}

TEST_F(RoutineTest, WaitsCountGameTime) {
  Stepper* s = Make();
  s->StartRoutine(s->WaitFor("w", 0.5f));
  eng::Time::SetTimeScale(0);
  Frames(100);
  EXPECT_EQ(s->trace.size(), 1u) << "a stopped clock never ends a wait";
  eng::Time::SetTimeScale(2);
  Frames(15);
  // At scale 2 each frame adds 2/60 s, so 0.5 s takes 15 frames after the 100 stopped ones.
  EXPECT_EQ(s->trace.back(), "w end@115");
}

TEST_F(RoutineTest, StopByNameStopsEveryRoutineOfThatNameOnly) {
  Stepper* s = Make();
  s->StartRoutine("a", s->Frames("a1", 5));
  s->StartRoutine("a", s->Frames("a2", 5));
  s->StartRoutine("b", s->Frames("b", 5));
  Frames(1);
  s->StopRoutine("a");
  Frames(1);
  // Both "a" routines ran in frame 1, in the order they were started; after the stop only "b"
  // reaches frame 2.
  EXPECT_EQ(s->trace, (Trace{"a1@1", "a2@1", "b@1", "b@2"}));
  EXPECT_FALSE(s->IsRoutineRunning("a"));
  EXPECT_TRUE(s->IsRoutineRunning("b"));
}

TEST_F(RoutineTest, ARoutineStoppingItselfEndsAtItsNextWait) {
  Stepper* s = Make();
  s->StartRoutine("self", s->StopsItself());
  Frames(3);
  EXPECT_EQ(s->trace, (Trace{"self begin@0", "self still running until its wait@0"}));
  EXPECT_FALSE(s->IsRoutineRunning("self"));
}

TEST_F(RoutineTest, RoutinesAndCallsEndWithTheirObject) {
  Stepper* s = Make();
  s->StartRoutine(s->Frames("f", 100));
  s->StartRoutine(s->DestroysOwner());
  // Due at frame 30, well inside the 60 frames run below, so a call that outlived its object would
  // have had its chance to run.
  s->Invoke<Stepper>("Ping", 0.5f, &Stepper::Ping);
  Trace* trace = &s->trace;
  Trace seen;
  // The behaviour is freed at the flush; copy its trace before.
  class Spy : public eng::Behaviour {
   public:
    Spy(Trace* from, Trace* to) : _from(from), _to(to) {}
    // Runs during destruction, while the Stepper on the same object can still be read; the copy
    // lives in the test.
    void OnDestroy() override { *_to = *_from; }
    Trace *_from, *_to;
  };
  s->gameObject()->AddComponent<Spy>(trace, &seen);
  Frames(60);
  // "f" was started first and still gets its step in frame 1, before the owner is destroyed;
  // neither routine is resumed again.
  EXPECT_EQ(seen, (Trace{"f@1", "destroying@1"}));
}

TEST_F(RoutineTest, SceneLoadFromARoutineHappensAtTheFlush) {
  eng::SceneManager::Register(0, "a", [] {});
  eng::SceneManager::Register(1, "b", [] { eng::World::Get().Create("in b"); });
  // Done before the stepper is made, as a scene load destroys objects that were not marked to be
  // kept.
  eng::SceneManager::LoadScene(0);
  Stepper* s = Make();
  s->StartRoutine(s->LoadsScene());
  Trace seen;
  class Spy : public eng::Behaviour {
   public:
    Spy(Trace* from, Trace* to) : _from(from), _to(to) {}
    void OnDestroy() override { *_to = *_from; }
    Trace *_from, *_to;
  };
  s->gameObject()->AddComponent<Spy>(&s->trace, &seen);
  Frames(3);
  EXPECT_EQ(seen, (Trace{"load asked@1", "old scene still here@1"}));
  EXPECT_EQ(eng::SceneManager::activeScene(), 1);
  EXPECT_NE(world().Find("in b"), nullptr);
  EXPECT_EQ(world().Find("stepper"), nullptr);
}

TEST_F(RoutineTest, DelayedCallsRunOnceWhenDueAndArePendingUntilThen) {
  Stepper* s = Make();
  s->Invoke<Stepper>("Ping", 0.25f, &Stepper::Ping);
  EXPECT_TRUE(s->IsInvoking("Ping"));
  // 0.25 s is 15 frames, so after 14 the call is still pending.
  Frames(14);
  EXPECT_TRUE(s->trace.empty());
  EXPECT_TRUE(s->IsInvoking("Ping"));
  Frames(1);
  EXPECT_EQ(s->trace, (Trace{"ping@15"}));
  EXPECT_FALSE(s->IsInvoking("Ping"));
  Frames(30);
  EXPECT_EQ(s->trace.size(), 1u);
}

TEST_F(RoutineTest, ZeroOrNegativeDelayRunsNextFrameAndCancelWorks) {
  Stepper* s = Make();
  s->Invoke<Stepper>("Ping", 0, &Stepper::Ping);
  s->Invoke<Stepper>("Ping", -3, &Stepper::Ping);
  // Also calls Ping and would be due at frame 6, so a cancel that failed would show as a third
  // ping.
  s->Invoke<Stepper>("Other", 0.1f, &Stepper::Ping);
  s->CancelInvoke("Other");
  EXPECT_FALSE(s->IsInvoking("Other"));
  Frames(20);
  // A second call under the same name does not replace the first; both run.
  EXPECT_EQ(s->trace, (Trace{"ping@1", "ping@1"}));
}

// A condition is first asked in the frame after the wait began, then once per frame; the
// routine resumes in the routine step of the frame in which it holds, and the engine keeps
// frames coming meanwhile.
TEST_F(RoutineTest, WaitUntilResumesInTheFrameItsConditionHolds) {
  for (const int trueFrom : {0, 1, 5}) {
    Reset();
    Stepper* s = Make();
    int asked = 0;
    s->StartRoutine(s->Until([&] {
      ++asked;
      return static_cast<int>(eng::Time::frameCount()) >= trueFrom;
    }));
    EXPECT_EQ(asked, 0) << "not asked inside the starting call";
    Frames(1);
    if (trueFrom > 1) {
      EXPECT_FALSE(engine.idle()) << "a pending condition keeps frames coming";
    }
    Frames(9);
    // A condition true from the start still waits for frame 1. For trueFrom 5 it is asked in
    // frames 1 to 5, so asked is 5, and the frames after that must not ask again.
    const int resumedAt = std::max(trueFrom, 1);
    EXPECT_EQ(s->trace, (Trace{"until begin@0", "until end@" + std::to_string(resumedAt)}));
    EXPECT_EQ(asked, resumedAt);
  }
}

// A tween of 0.1 s made in frame 0 first advances in frame 1 and ends in frame 6's tween
// step; a routine waiting on it resumes in frame 7. A killed tween, or one whose target
// goes, also ends the wait.
TEST_F(RoutineTest, WaitForTweenResumesAfterTheTweenEnds) {
  Stepper* s = Make();
  eng::GameObject* target = world().Create("target");
  s->StartRoutine(s->TweenEnd(eng::Tweens::MoveX(target, 10, 0.1f)));
  Frames(10);
  EXPECT_EQ(s->trace, (Trace{"tween over@7"}));
  EXPECT_EQ(target->localPosition.x, 10.0f);

  s->trace.clear();
  // Five seconds would be 300 frames, so within this test only the kill can end the wait.
  eng::TweenRef killed = eng::Tweens::MoveX(target, 0, 5.0f);
  s->StartRoutine(s->TweenEnd(killed));
  Frames(3);
  killed.Kill();
  Frames(1);
  // Frames 11 to 13 passed before the kill, and the waiting routine notices in the next one, 14.
  EXPECT_EQ(s->trace, (Trace{"tween over@14"}));

  s->trace.clear();
  s->StartRoutine(s->TweenEnd(eng::Tweens::MoveX(target, 0, 5.0f)));
  world().Destroy(target);
  Frames(3);
  // Destroying the target ends its tween unfinished, yet the routine waiting on it must still
  // resume, and just once.
  EXPECT_EQ(s->trace.size(), 1u);
}

}  // namespace
