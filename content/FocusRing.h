#pragma once

#include "engine/scene/Behaviour.h"

namespace content {

// Draws the keyboard focus: a bright frame around the focused control, over the scene's UI
// and under the scene fade. Lives on a kept object, so every scene has it.
class FocusRing : public eng::Behaviour {
 public:
  static constexpr int kDepth = -500;

  void OnGUI() override;
  // The kept object that draws it, made once per process state.
  static void Create();
};

}  // namespace content
