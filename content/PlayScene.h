#pragma once

namespace content {

// Builds the play scene (build index 1): the camera, the background, the board's backdrop,
// the controller `Main` with its popup presenters, the UI canvas (HUD, stage banner, praise
// image, popups, dimming layer, tap catcher) and every template the controller
// instantiates; the controller gets all its references in one MainContent. Every object is
// built inactive and woken at the end, so that the controller's start-up finds its
// references set.
void BuildPlayScene();

}  // namespace content
