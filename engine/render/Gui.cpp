/*
 * Records textures during the repaint pass; the layout pass empties the list, so it has to come
 * first each frame.
 */
#include "engine/render/Gui.h"

namespace eng {

Color Gui::color{};
int Gui::depth = 0;

void Gui::DrawTexture(Rect rect, const Sprite* sprite) {
  if (_pass != Pass::Repaint) return;
  _textures.push_back({rect, sprite, color, depth, static_cast<int>(_textures.size())});
}

void Gui::Begin(Pass pass) {
  _pass = pass;
  if (pass == Pass::Layout) _textures.clear();
  color = Color{};
  depth = 0;
}

}  // namespace eng
