#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

namespace eng {

// The immediate-mode GUI pass: behaviours draw from OnGUI. The engine runs the pass twice a
// frame (layout, repaint); only the repaint pass records.
class Gui {
 public:
  enum class Pass { Layout, Repaint };
  struct Texture {
    Rect rect;  // screen pixels, origin bottom-left
    const Sprite* sprite;
    Color color;
    int depth;
    int sequence;
  };

  static Color color;  // tint of what is drawn next
  static int depth;    // lower depth draws on top
  static Pass pass() { return _pass; }

  static void DrawTexture(Rect rect, const Sprite* sprite);

  // Engine side.
  static void Begin(Pass pass);
  static const std::vector<Texture>& textures() { return _textures; }
  static void Reset() {
    _textures.clear();
    _pass = Pass::Layout;
    color = Color{};
    depth = 0;
  }

 private:
  static inline Pass _pass = Pass::Layout;
  static inline std::vector<Texture> _textures;
};

}  // namespace eng
