#pragma once

#include <vector>

namespace soak {

// What the scene itself shows of the board: every live block object, where it stands and
// whether it is on its way somewhere. Read from the engine's objects, not from the play
// controller, so that the two can be held against each other.
struct BlockScan {
  struct Seen {
    float x;  // position, scene units (the block's lower-left corner)
    float y;
    int color;
    bool moving;   // a move tween is running on it
    bool visible;  // active in the hierarchy
  };

  std::vector<Seen> blocks;
  bool anyMoving = false;

  // Scans the loaded scene.
  static BlockScan Take();

  // The board's cell layout: 64 units a cell, the 10 x 10 board centred on the origin.
  static constexpr float kCell = 64.0f;
  static constexpr float kOrigin = -320.0f;
};

}  // namespace soak
