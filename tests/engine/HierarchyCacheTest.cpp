#include "tests/engine/EngineFixture.h"

namespace {

// activeInHierarchy is answered from a cache: every change of an ancestor's active flag or
// of the parent chain must show at once, at any depth.
TEST_F(EngineTest, ActiveInHierarchyFollowsAncestorsAndReparenting) {
  eng::GameObject* root = world().Create("root");
  eng::GameObject* mid = world().Create("mid", root);
  eng::GameObject* leaf = world().Create("leaf", mid);
  eng::GameObject* other = world().Create("other");
  EXPECT_TRUE(leaf->activeInHierarchy());
  root->SetActive(false);
  EXPECT_FALSE(mid->activeInHierarchy());
  EXPECT_FALSE(leaf->activeInHierarchy());
  EXPECT_TRUE(other->activeInHierarchy());
  leaf->SetParent(other);
  EXPECT_TRUE(leaf->activeInHierarchy());
  other->SetActive(false);
  EXPECT_FALSE(leaf->activeInHierarchy());
  leaf->SetParent(nullptr);
  EXPECT_TRUE(leaf->activeInHierarchy());
  leaf->SetParent(mid);
  EXPECT_FALSE(leaf->activeInHierarchy());
  root->SetActive(true);
  EXPECT_TRUE(leaf->activeInHierarchy());
  mid->SetActive(false);
  EXPECT_FALSE(leaf->activeInHierarchy());
  EXPECT_TRUE(root->activeInHierarchy());
  eng::GameObject* late = world().Create("late", mid);
  EXPECT_FALSE(late->activeInHierarchy()) << "a new child of an inactive parent";
  mid->SetActive(true);
  EXPECT_TRUE(late->activeInHierarchy());
}

}  // namespace
