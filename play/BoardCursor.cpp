/*
 * Turns a frame's key presses into moves of a cell cursor and taps on the board. Keys are handled
 * in order, so an arrow before Enter in the same frame moves the tapped cell. The cell is kept
 * while hidden, and the picture follows it through Place.
 */
#include "play/BoardCursor.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "play/Main.h"

void BoardCursor::Update() {
  Main* m = main.get();
  if (!m) return;
  // Runs before the keys, so a key pressed in the same frame as the pointer shows the cursor again
  // instead of moving or tapping.
  if (eng::Input::pointerUsed()) Hide();
  bool tapped = false;
  for (eng::KeyCode k : eng::Input::keys()) {
    int dx = 0, dy = 0;
    switch (k) {
      case eng::KeyCode::Left:
        dx = -1;
        break;
      case eng::KeyCode::Right:
        dx = 1;
        break;
      case eng::KeyCode::Up:
        dy = 1;
        break;
      case eng::KeyCode::Down:
        dy = -1;
        break;
      case eng::KeyCode::Enter:
      case eng::KeyCode::Space:
        // A hidden cursor shows first: a key never taps a cell the player cannot see.
        if (!_visible) {
          Show(*m);
        } else if (!tapped) {
          tapped = true;  // one tap a frame, as for fingers
          Tap(*m);
        }
        continue;
      default:
        continue;
    }
    if (!_visible) {
      Show(*m);
      continue;
    }
    // Stops at the edges without wrapping: Right at _x = 9 clamps 10 back to 9.
    _x = std::clamp(_x + dx, 0, Main::WIDTH - 1);
    _y = std::clamp(_y + dy, 0, Main::HEIGHT - 1);
    Place(*m);
  }
}

void BoardCursor::Show(const Main& main) {
  _visible = true;
  Place(main);
  if (eng::GameObject* p = picture.get()) p->SetActive(true);
}

void BoardCursor::Hide() {
  _visible = false;
  if (eng::GameObject* p = picture.get()) p->SetActive(false);
}

void BoardCursor::Place(const Main& main) {
  eng::GameObject* p = picture.get();
  if (!p) return;
  const float half = Main::BLOCK_SIZE / 2;
  const eng::Vec3 corner = main.CellPosition(_x, _y);
  // CellPosition gives the lower-left corner, hence the half block; the picture keeps its own
  // depth.
  p->SetPosition({corner.x + half, corner.y + half, p->position().z});
}

void BoardCursor::Tap(Main& main) const {
  const eng::Camera* cam = eng::Camera::main();
  if (!cam) return;
  const float half = Main::BLOCK_SIZE / 2;
  const eng::Vec3 centre = main.CellPosition(_x, _y) + eng::Vec3{half, half, 0};
  const eng::Vec2 p = cam->WorldToScreenPoint(centre);
  main.HandleTouchEnded({p.x, p.y});
}
