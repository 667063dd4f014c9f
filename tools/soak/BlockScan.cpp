/*
 * Takes a snapshot of the blocks in the world, copying position, colour, movement and activity
 * into plain values that don't point back at the scene.
 */
#include "tools/soak/BlockScan.h"

#include "board/Block.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweens.h"

namespace soak {

BlockScan BlockScan::Take() {
  BlockScan scan;
  std::vector<Block*> found;
  eng::World::Get().ForEachRoot(
      [&](eng::GameObject* root) { root->GetComponentsInChildren(found, true); });
  for (Block* b : found) {
    eng::GameObject* go = b->gameObject();
    // Either the component or its object may be gone already, so both are checked before the
    // position is read.
    if (!b->alive() || !go->alive()) continue;
    const eng::Vec3 p = go->position();
    const bool moving = eng::Tweens::IsTweening(go, eng::TweenProperty::Position);
    scan.blocks.push_back({p.x, p.y, b->colorType, moving, go->activeInHierarchy()});
    scan.anyMoving = scan.anyMoving || moving;
  }
  return scan;
}

}  // namespace soak
