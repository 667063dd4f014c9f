#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"

namespace eng {
class Image;
class ParticleSystem;
class Text;
class Toggle;
}  // namespace eng

namespace content {

// Builds the play scene (build index 1): the camera, the background, the board's backdrop,
// the controller `Main` with its popup presenter, the UI canvas (labels, groups, sound
// toggle, pause button, stage banner, praise image, popups, dimming layer, hidden button)
// and every template the controller instantiates. Every object is built inactive and woken
// at the end, so that the controller's start-up finds its references set.
void BuildPlayScene();

// Where the camera looks and where the heads-up display goes for a screen of this size.
// The camera shows the board's full width on every screen (half-width 324.9) and never less
// than kMinViewHalfHeight of height. On phone shapes the HUD sits on the board's top edge;
// where that band is short the view is moved up a little (keeping a strip below the board
// for the banner ad) and the HUD shrinks to fit. Where the view is wide enough beside the
// board, the HUD stands in a column on the board's left instead.
struct PlayLayout {
  float viewHalfHeight;  // the camera's orthographic size for this screen
  float viewCenterY;     // the camera's height: 0, or more on squat screens
  bool side;             // the HUD stands in a column left of the board
  float hudX, hudY;      // centre of the HUD block
  float hudScale;        // 1 on a 9:16 phone, less where room is short
};
// The HUD block's extent in its own units (hudScale 1), centred on (hudX, hudY): a band
// above the board, or a column beside it.
inline constexpr eng::Vec2 kHudBand{640.0f, 232.0f};
inline constexpr eng::Vec2 kHudColumn{380.0f, 520.0f};
// The board's backdrop spans ±kBoardExtent on both axes; the view keeps at least
// kBannerStrip below it.
inline constexpr float kBoardExtent = 324.5f;
inline constexpr float kBannerStrip = 48.0f;
// `width` × `height` in pixels; a screen with no area is laid out as 1080 × 1920.
PlayLayout ComputePlayLayout(int width, int height);

// The view never gets shorter than this (half height in world units): squat and landscape
// screens keep the board and the HUD in view and gain room at the sides.
inline constexpr float kMinViewHalfHeight = 433.2f;

// Keeps the scene fitted to the screen: raises the camera to kMinViewHalfHeight and moves it
// on squat screens (the controller fits its size to the width only), arranges, places and
// scales the HUD, and makes the background picture cover the whole view. Runs after the
// controller in every frame; the arrangement changes only when the screen size does.
class PlayLayoutFit : public eng::Behaviour {
 public:
  eng::Handle<eng::GameObject> hud;
  // The HUD's parts, placed per arrangement.
  eng::Handle<eng::GameObject> pauseButton, stageGo, soundToggle, modeGo, scoreGo, bestGo;
  eng::Handle<eng::GameObject> backgroundPicture;  // child of the controller's bgObject
  eng::Vec2 backgroundSize{};                      // its picture's authored size

  void Start() override { Fit(); }
  void Update() override { Fit(); }
  void Fit();
  // Places the HUD's parts for one arrangement. A score group that stands in the mode
  // group's place (One Stage) stays there.
  void Arrange(bool side);

 private:
  int _width = -1, _height = -1;
};

// Shows a toggle's state on its child "Background" image: the play scene's toggle is a mute
// switch, so its picture shows the sound as on while the toggle is off.
class MuteToggleLook : public eng::Behaviour {
 public:
  eng::Handle<eng::Toggle> toggle;
  eng::Handle<eng::Image> background;

  void Start() override { Sync(); }
  void Update() override { Sync(); }
  void Sync();
};

// Keeps a shadow label's text and opacity in step with the label it lies under.
class TextShadow : public eng::Behaviour {
 public:
  eng::Handle<eng::Text> source;
  eng::Handle<eng::Text> shadow;
  float opacity = 0.45f;

  void OnGUI() override;
};

// Starts a burst just before its first frame, after whoever made the effect has set its
// colour; does nothing when the burst is already playing.
class BurstOnStart : public eng::Behaviour {
 public:
  void Start() override;
};

}  // namespace content
