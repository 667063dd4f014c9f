#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "play/Main.h"
#include "play/PlayLayout.h"

namespace content {

// Keeps the play scene fitted to the screen. It is the camera's fitting rule, so the engine
// runs it at the start of every frame, before any touch is mapped; when the screen's size
// has changed it has the controller fit the camera and the background
// (Main::ApplyCameraOrthSize), then arranges, places and scales the HUD and makes the
// background picture cover the whole view.
class PlayLayoutFit : public eng::Behaviour {
 public:
  eng::Handle<Main> main;
  eng::Handle<eng::GameObject> hud;
  // The HUD's parts, placed per arrangement.
  eng::Handle<eng::GameObject> pauseButton, stageGo, soundToggle, modeGo, scoreGo, bestGo;
  eng::Handle<eng::GameObject> hintButton;
  eng::Handle<eng::GameObject> popupLayer;  // the popups' parent
  // The stage intro's and the bonus's bands: across the screen, or the board beside columns.
  eng::Handle<eng::GameObject> stageInfo, bonusPanel;
  eng::Handle<eng::GameObject> preview;            // the points preview's group
  eng::Handle<eng::GameObject> backgroundPicture;  // child of the controller's bgObject
  eng::Vec2 backgroundSize{};                      // its picture's authored size

  void Fit();
  // Places the HUD's parts for the layout's arrangement. A score group that stands in the
  // mode group's place (One Stage) stays there.
  void Arrange(const PlayLayout& layout);

 private:
  int _width = -1, _height = -1;
};

}  // namespace content
