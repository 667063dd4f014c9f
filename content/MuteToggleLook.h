#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace content {

// Shows a toggle's state on its child "Background" image: the play scene's toggle is a mute
// switch, so its picture shows the sound as on while the toggle is off. The settings popup's
// switches mean sound on when on (`mute` false).
class MuteToggleLook : public eng::Behaviour {
 public:
  eng::Handle<eng::Toggle> toggle;
  eng::Handle<eng::Image> background;
  bool mute = true;

  void Start() override { Sync(); }
  void Update() override { Sync(); }
  void Sync();
};

}  // namespace content
