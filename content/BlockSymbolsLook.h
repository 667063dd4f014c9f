#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Handle.h"

class Main;

namespace content {

// Keeps the board's blocks drawn with or without their colour symbols as the player's switch
// says: a change in the settings shows on every block at once, in either state.
class BlockSymbolsLook : public eng::Behaviour {
 public:
  // The controller whose board it draws, handed over by the scene.
  eng::Handle<Main> main;

  void Awake() override;
  void Update() override;
  // Gives every block of the board the pictures of `symbols`.
  void Apply(bool symbols) const;

 private:
  bool _shown = true;
};

}  // namespace content
