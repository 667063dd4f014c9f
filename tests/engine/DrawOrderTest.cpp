#include <algorithm>

#include "engine/render/DrawList.h"
#include "engine/render/SceneRender.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/engine/EngineFixture.h"

namespace {

// Items come by sorting layer, then sorting order, and in tree order among equals, whether
// the scene uses a few (layer, order) pairs or many.
TEST_F(EngineTest, DrawOrderIsByLayerThenOrderThenTreeOrder) {
  const eng::Sprite* sprite = eng::SpriteLibrary::Add("draw order test", 4, 4, nullptr);
  for (int distinct : {3, 40}) {
    Reset();
    struct Made {
      int layer, order, seq;
      uint32_t index;
    };
    std::vector<Made> made;
    eng::GameObject* parent = nullptr;
    for (int i = 0; i < 120; ++i) {
      // Every third object hangs below the one before, so tree order is not creation order
      // of roots alone.
      eng::GameObject* go = world().Create("g", i % 3 == 2 ? parent : nullptr);
      parent = go;
      auto* sr = go->AddComponent<eng::SpriteRenderer>();
      sr->sprite = sprite;
      sr->color = {1, 1, 1, 1};
      const int layer = (i * 7) % 3;
      const int order = (i * 13) % distinct - distinct / 2;
      sr->sortingLayer = static_cast<eng::SortingLayer>(layer);
      sr->sortingOrder = order;
      made.push_back({layer, order, 0, go->id().index});
    }
    eng::DrawList list;
    eng::BuildDrawList(list);
    ASSERT_EQ(list.items.size(), made.size());
    // Tree order: roots in creation order, each followed by its child.
    std::vector<Made> tree;
    for (size_t i = 0; i < made.size(); ++i) {
      if (i % 3 == 2) continue;
      tree.push_back(made[i]);
      if (i % 3 == 1 && i + 1 < made.size()) tree.push_back(made[i + 1]);
    }
    std::stable_sort(tree.begin(), tree.end(), [](const Made& a, const Made& b) {
      return a.layer != b.layer ? a.layer < b.layer : a.order < b.order;
    });
    for (size_t i = 0; i < tree.size(); ++i) {
      EXPECT_EQ(list.items[i].objectIndex, tree[i].index) << distinct << " item " << i;
    }
  }
}

}  // namespace
