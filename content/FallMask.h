#pragma once

#include <vector>

#include "board/Block.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Handle.h"

class Main;

namespace content {

// Lets the blocks that fall in from above the view pass behind the HUD band: a block above
// the band's lower edge is drawn faded out in proportion to how much of it is above (fully
// gone a block's height up), so that the falling rows come out from under the band instead
// of crossing its controls. Beside-the-board layouts have nothing above the board to pass.
// Only the drawing changes: blocks take taps, fall and score as they would.
class FallMask : public eng::Behaviour {
 public:
  // The controller whose board it masks, handed over by the scene.
  eng::Handle<Main> main;
  void Update() override;

 private:
  // The blocks faded by the mask: given back their full opacity once they are below.
  std::vector<eng::Handle<Block>> _faded;
};

}  // namespace content
