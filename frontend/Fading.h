#pragma once

#include <cstdint>

#include "engine/render/Sprite.h"
#include "engine/scene/Behaviour.h"

// The overlay that covers every scene change: a picture stretched over the screen whose
// opacity moves by fadeDir × fadeSpeed × the scaled frame step on every GUI pass.
class Fading : public eng::Behaviour {
 public:
  const eng::Sprite* fadeOutTexture = nullptr;
  float fadeSpeed = 0.8f;
  int32_t drawDepth = -1000;  // lower draws on top
  float alpha = 1.0f;
  int32_t fadeDir = -1;  // -1 the scene comes into view, +1 it goes out of view

  // The caller waits the returned seconds (scaled time) before switching scenes.
  float BeginFade(int direction);

  void OnGUI() override;
  void OnSceneLoaded(int) override { fadeDir = -1; }
};
