#pragma once

#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Text.h"

namespace content {

// Keeps the copies drawn beneath a label (the ring of its dark outline, its soft drop shadow)
// in step with the label's text, size and opacity. It runs in the GUI pass, after every tween
// of the frame, so the copies never lag a fade.
class TextShadow : public eng::Behaviour {
 public:
  struct Copy {
    eng::Handle<eng::Text> text;
    float opacity;  // of the label's own opacity
  };
  eng::Handle<eng::Text> source;
  std::vector<Copy> copies;

  void OnGUI() override;
};

}  // namespace content
