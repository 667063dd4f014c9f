#include "content/FallMask.h"

#include <algorithm>

#include "engine/render/SpriteRenderer.h"
#include "play/Main.h"
#include "play/PlayLayout.h"

namespace content {

void FallMask::Update() {
  const Main* m = main.get();
  if (!m) return;
  const PlayLayout layout = CurrentPlayLayout();
  // Beside the board the view's top edge hides them already.
  const float top = PlayTop(layout);
  const auto alphaAt = [&](const Block& b) {
    const float bottom = b.gameObject()->position().y;
    return std::clamp((top - bottom) / Main::BLOCK_SIZE, 0.0f, 1.0f);
  };
  // Those faded before: full again once wholly below (a fade-in of their own is left alone).
  std::erase_if(_faded, [&](const eng::Handle<Block>& h) {
    const Block* b = h.get();
    if (!b) return true;
    if (alphaAt(*b) < 1) return false;
    if (eng::SpriteRenderer* r = b->render()) r->SetAlpha(1);
    return true;
  });
  for (int x = 0; x < Main::WIDTH; ++x) {
    for (int y = 0; y < Main::HEIGHT; ++y) {
      Block* b = m->BlockAt(x, y);
      if (!b) continue;
      const float a = alphaAt(*b);
      if (a >= 1) continue;
      eng::SpriteRenderer* r = b->render();
      if (!r) continue;
      if (r->alpha() != a) r->SetAlpha(a);
      const eng::Handle<Block> h(b);
      if (std::find(_faded.begin(), _faded.end(), h) == _faded.end()) _faded.push_back(h);
    }
  }
}

}  // namespace content
