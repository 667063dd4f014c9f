/*
 * Counts the board's blocks outside the normal state on each update, turns that count into a line
 * of text, and touches the label only when the line changes.
 */
#include "play/PointsPreview.h"

#include "engine/text/Translation.h"
#include "play/Main.h"

std::string PointsPreview::TextFor(int blockCount) {
  if (blockCount <= 0) return {};
  if (blockCount == 1) return std::string(eng::Tr("no group"));
  return eng::tr::Format(eng::Tr("{count} blocks \u00B7 {points}"),
                         {{"count", std::to_string(blockCount)},
                          {"points", std::to_string(Main::ScoreByBlockCount(blockCount))}});
}

void PointsPreview::Update() {
  int selected = 0;
  const Main* m = main.get();
  // A pop clears userInputEnabled until its collapse: the group is on its way out.
  if (m && m->userInputEnabled() && !m->flow().finished()) {
    for (int x = 0; x < Main::WIDTH; ++x) {
      for (int y = 0; y < Main::HEIGHT; ++y) {
        const Block* b = m->BlockAt(x, y);
        // Main::OnClick resets all blocks before selecting a group, so tapped selections never add
        // up across groups.
        if (b && b->state() != Block::STATE_NORMAL) ++selected;
      }
    }
  }
  std::string text = TextFor(selected);
  if (text == _shown) return;
  _shown = std::move(text);
  // An empty line is not written to the label; it only switches previewGo off.
  if (eng::Text* t = previewText.get(); t && !_shown.empty()) t->text = _shown;
  if (eng::GameObject* go = previewGo.get()) go->SetActive(!_shown.empty());
}
