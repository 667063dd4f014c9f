#pragma once

#include "engine/scene/GameObject.h"
#include "engine/scene/Template.h"

namespace content {

// The settings popup: music and effects switches, the block-symbol and hint switches, the
// privacy choices and a close button, on a SettingPop. UIManager destroys it on dismissal, so
// each gear press makes a new one.
// `wide`: the switches in two columns, for short wide views.
eng::Template SettingsPopupTemplate(bool wide);

// What a gear button does: a fresh settings popup on the UI's root (the canvas `from` is on,
// so that it draws above everything made before it), fitted into the camera's view and
// presented through the scene's UIManager. Nothing happens while one is presented already.
void PresentSettings(eng::GameObject* from);

// The layer UIManager shows behind the settings popup: dims the scene and swallows the taps
// beside the popup, so nothing under it reacts. Hidden. PresentSettings makes it on first
// use, when the scene's UIManager has none.
eng::GameObject* MakeSettingsDimming(eng::GameObject* canvas);

}  // namespace content
