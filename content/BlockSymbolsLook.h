#pragma once

#include "engine/scene/Behaviour.h"

namespace content {

// Keeps the board's blocks drawn with or without their colour symbols as the player's switch
// says: a change in the settings shows on every block at once, in either state.
class BlockSymbolsLook : public eng::Behaviour {
 public:
  void Awake() override;
  void Update() override;
  // Gives every block of the loaded board the pictures of `symbols`.
  static void Apply(bool symbols);

 private:
  bool _shown = true;
};

}  // namespace content
