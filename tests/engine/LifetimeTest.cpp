/*
 * Checks when objects stop existing for the code that uses them. Destroying an object hides it
 * from handles and from Find at once, while its memory goes at a later flush. Further tests cover
 * delayed destruction, inactive objects, scene loads and placement under a parent. Components can
 * be freed during a test, so counts needed afterwards live in a static.
 */
#include <gtest/gtest.h>

#include "engine/scene/Handle.h"
#include "tests/engine/EngineFixture.h"

namespace {

class Counter : public eng::Behaviour {
 public:
  // Starts at -1, which no registered scene index uses, so a load that was never reported can be
  // told from scene 0.
  int updates = 0, loaded = -1;
  // Counts every update of any counter, readable after the counters are freed.
  static inline int allUpdates = 0;
  void Update() override {
    ++updates;
    ++allUpdates;
  }
  void OnSceneLoaded(int index) override { loaded = index; }
};

using LifetimeTest = EngineTest;

TEST_F(LifetimeTest, ADestroyedObjectReadsAsNoneAtOnceEverywhere) {
  eng::GameObject* parent = world().Create("parent");
  eng::GameObject* child = world().Create("child", parent);
  auto* counter = child->AddComponent<Counter>();
  eng::Handle<eng::GameObject> h(child);
  eng::Handle<Counter> hc(counter);
  world().Destroy(parent);
  // Cleared after Destroy: any later count means a destroyed object was still stepped.
  Counter::allUpdates = 0;
  EXPECT_FALSE(h) << "children go with their parent";
  EXPECT_FALSE(hc);
  EXPECT_EQ(world().Find("child"), nullptr);
  EXPECT_EQ(world().Find("parent"), nullptr);
  Frames(2);
  EXPECT_EQ(Counter::allUpdates, 0) << "freed at the flush without running";
  // A new object in the reused slot does not revive the stale handle.
  eng::GameObject* fresh = world().Create("fresh");
  (void)fresh;
  EXPECT_FALSE(h);
}

TEST_F(LifetimeTest, DelayedDestroyCountsGameTime) {
  eng::GameObject* o = world().Create("o");
  o->AddComponent<Counter>();
  eng::Handle<eng::GameObject> h(o);
  Counter::allUpdates = 0;
  world().Destroy(o, 0.5f);
  // 0.5 s is 30 frames of 1/60 s, so the object is still there after 29 and gone after the 30th.
  Frames(29);
  EXPECT_TRUE(h);
  EXPECT_EQ(Counter::allUpdates, 29) << "it keeps stepping while the delay runs";
  Frames(1);
  EXPECT_FALSE(h);
  // Read after the object has gone, so the test does not depend on whether it still stepped in its
  // last frame.
  const int seen = Counter::allUpdates;
  Frames(3);
  EXPECT_EQ(Counter::allUpdates, seen) << "nothing runs once it is gone";
}

TEST_F(LifetimeTest, InactiveObjectsDoNotStepAndFindSkipsThem) {
  eng::GameObject* o = world().Create("o");
  auto* c = o->AddComponent<Counter>();
  Frames(2);
  o->SetActive(false);
  Frames(3);
  // The two frames before it was switched off; the three inactive ones add nothing.
  EXPECT_EQ(c->updates, 2);
  EXPECT_EQ(world().Find("o"), nullptr);
  o->SetActive(true);
  Frames(1);
  EXPECT_EQ(c->updates, 3);
}

TEST_F(LifetimeTest, SceneLoadKeepsOnlyKeptObjectsAndTellsThem) {
  eng::SceneManager::Register(0, "a", [] { eng::World::Get().Create("scene a thing"); });
  eng::SceneManager::Register(1, "b", [] { eng::World::Get().Create("scene b thing"); });
  ASSERT_TRUE(eng::SceneManager::LoadScene(0));
  eng::GameObject* kept = world().Create("kept");
  auto* c = kept->AddComponent<Counter>();
  world().DontDestroyOnLoad(kept);
  eng::Handle<eng::GameObject> old(world().Find("scene a thing"));
  ASSERT_TRUE(old);
  ASSERT_TRUE(eng::SceneManager::LoadScene(1));
  // Outside a running frame the load has taken effect by the time LoadScene returns, with no
  // Frames call needed.
  EXPECT_FALSE(old);
  EXPECT_NE(world().Find("scene b thing"), nullptr);
  EXPECT_EQ(world().Find("kept"), kept);
  EXPECT_EQ(c->loaded, 1);
  EXPECT_FALSE(eng::SceneManager::LoadScene(7)) << "unknown index";
  // A refused load leaves the current scene active.
  EXPECT_EQ(eng::SceneManager::activeScene(), 1);
}

TEST_F(LifetimeTest, WorldPositionComesThroughTheParents) {
  eng::GameObject* a = world().Create("a");
  a->localPosition = {1, 2, 0};
  a->localScale = {2, 2, 1};
  eng::GameObject* b = world().Create("b", a);
  b->localPosition = {1, 1, 0};
  // The parent's scale applies to the local offset before its position is added: x = 1 + 2 * 1 =
  // 3, y = 2 + 2 * 1 = 4.
  EXPECT_EQ(b->position(), (eng::Vec3{3, 4, 0}));
  b->SetParent(nullptr);  // keeps its placement
  EXPECT_EQ(b->position(), (eng::Vec3{3, 4, 0}));
  EXPECT_EQ(a->Find("b"), nullptr);
}

}  // namespace
