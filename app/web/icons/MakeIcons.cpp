// The page's icons, painted at build time from the game's own pictures: its background with a
// square of four blocks (blue, green, red, yellow). Run by node (em++, NODERAWFS):
//   node blockpop-icons.js OUTDIR
// writes icon-192.png, icon-512.png (the blocks near the edge) and icon-maskable-512.png (the
// blocks inside the middle 60 %, which every launcher's mask keeps).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma clang diagnostic pop

#include "content/Art.h"
#include "engine/render/Sprite.h"

namespace {

// `over` (straight RGBA, size² pixels) onto `rgba` at (x, y).
void Compose(std::vector<uint8_t>& rgba, int size, const std::vector<uint8_t>& over, int side,
             int x, int y) {
  for (int j = 0; j < side; ++j) {
    for (int i = 0; i < side; ++i) {
      const int tx = x + i, ty = y + j;
      if (tx < 0 || ty < 0 || tx >= size || ty >= size) continue;
      const uint8_t* s = &over[(static_cast<size_t>(j) * side + i) * 4];
      uint8_t* d = &rgba[(static_cast<size_t>(ty) * size + tx) * 4];
      const float a = s[3] / 255.0f;
      for (int c = 0; c < 3; ++c)
        d[c] = static_cast<uint8_t>(std::lround(s[c] * a + d[c] * (1 - a)));
      d[3] = static_cast<uint8_t>(std::min(255L, std::lround(s[3] + d[3] * (1 - a))));
    }
  }
}

bool Icon(const char* dir, const char* name, int size, float blocksShare) {
  char file[4096];
  if (std::snprintf(file, sizeof file, "%s/%s", dir, name) >= static_cast<int>(sizeof file)) {
    std::fprintf(stderr, "make-icons: the folder's name is too long\n");
    return false;
  }
  std::vector<uint8_t> rgba = content::art::Background()->PaintAt(size, size);
  // The background's bubbles are translucent over an opaque gradient: the icon is opaque.
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  const int gap = std::max(1, static_cast<int>(size * blocksShare * 0.04f));
  const int side = static_cast<int>((size * blocksShare - gap) / 2);
  const int origin = (size - (2 * side + gap)) / 2;
  constexpr int kColours[4] = {0, 1, 3, 4};  // blue, green / red, yellow
  for (int k = 0; k < 4; ++k) {
    const std::vector<uint8_t> block =
        content::art::Block(kColours[k], false, false)->PaintAt(side, side);
    Compose(rgba, size, block, side, origin + (k % 2) * (side + gap),
            origin + (k / 2) * (side + gap));
  }
  // The sprites' rows run bottom to top.
  stbi_flip_vertically_on_write(1);
  if (!stbi_write_png(file, size, size, 4, rgba.data(), size * 4)) {
    std::fprintf(stderr, "make-icons: could not write %s\n", file);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-icons OUTDIR\n");
    return 2;
  }
  const char* dir = argv[1];
  const bool ok = Icon(dir, "icon-192.png", 192, 0.78f) && Icon(dir, "icon-512.png", 512, 0.78f) &&
                  Icon(dir, "icon-maskable-512.png", 512, 0.56f);
  return ok ? 0 : 1;
}
