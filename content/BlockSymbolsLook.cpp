/*
 * Compares the symbols setting with the last value seen in each Update and, on a change, swaps
 * both pictures of the blocks on the board.
 */
#include "content/BlockSymbolsLook.h"

#include "content/Art.h"
#include "play/AssistSettings.h"
#include "play/Main.h"

namespace content {

void BlockSymbolsLook::Awake() { _shown = AssistSettings::blockSymbols(); }

void BlockSymbolsLook::Update() {
  const bool on = AssistSettings::blockSymbols();
  if (on == _shown) return;
  _shown = on;
  Apply(on);
}

void BlockSymbolsLook::Apply(bool symbols) const {
  const Main* m = main.get();
  if (!m) return;
  for (int x = 0; x < Main::WIDTH; ++x) {
    for (int y = 0; y < Main::HEIGHT; ++y) {
      Block* b = m->BlockAt(x, y);
      if (!b) continue;
      b->normalSprite = art::Block(b->colorType, false, symbols);
      b->selectedSprite = art::Block(b->colorType, true, symbols);
      // Handing back the same state keeps a selected block selected.
      b->setState(b->state());
    }
  }
}

}  // namespace content
