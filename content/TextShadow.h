#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Text.h"

namespace content {

// Keeps a shadow label's text and opacity in step with the label it lies under. It runs in
// the GUI pass, after every tween of the frame, so the shadow never lags a fade.
class TextShadow : public eng::Behaviour {
 public:
  eng::Handle<eng::Text> source;
  eng::Handle<eng::Text> shadow;
  float opacity = 0.45f;

  void OnGUI() override;
};

}  // namespace content
