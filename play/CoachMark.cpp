#include "play/CoachMark.h"

#include <algorithm>

#include "engine/scene/World.h"
#include "engine/text/Translation.h"
#include "engine/ui/Text.h"
#include "play/Main.h"
#include "play/StoredNumber.h"

void CoachMark::Start() {
  if (StoredNumber::ReadOr(Pref_CoachMarkShown, 0, 1, 0) != 0) _stage = Stage::Done;
}

void CoachMark::Update() {
  if (_stage == Stage::Done) return;
  const Main* m = main.get();
  if (!m) return;
  const bool boardTakesTaps = !m->onProcessing() && !m->flow().finished() &&
                              !m->flow().gameOver() && !m->leaving() && !Main::PopupIsUp() &&
                              m->BlockAt(0, 0);
  if (_stage == Stage::Waiting) {
    if (Main::gameMode() != GameMode::Classic || !boardTakesTaps) return;
    // A block of the largest group: the one a new player can hardly miss.
    int best = 1, bx = 0, by = 0;
    for (int x = 0; x < Main::WIDTH; ++x) {
      for (int y = 0; y < Main::HEIGHT; ++y) {
        if (!m->BlockAt(x, y)) continue;
        const int n = static_cast<int>(m->GetAdjacentBlocks(x, y).size());
        if (n > best) {
          best = n;
          bx = x;
          by = y;
        }
      }
    }
    if (best < 2) return;
    Show(bx, by);
    return;
  }
  // Shown: until the first pop, or anything that takes the board away.
  if (!boardTakesTaps || m->flow().popsInFlight() > 0 || !m->BlockAt(_x, _y)) Finish();
}

void CoachMark::Show(int x, int y) {
  const Main* m = main.get();
  if (!m || !markTemplate) return;
  eng::GameObject* go = eng::World::Get().Instantiate(markTemplate, {0, 0, 0}, parent.get());
  _mark = go;
  _stage = Stage::Shown;
  _x = x;
  _y = y;
  const float half = Main::BLOCK_SIZE * 0.5f;
  const eng::Vec3 centre = m->CellPosition(x, y) + eng::Vec3{half, half, 0};
  go->SetPosition({centre.x, centre.y, go->position().z});
  eng::GameObject* label = go->Find("coachText");
  if (eng::Text* t = label ? label->GetComponentInChildren<eng::Text>(true) : nullptr) {
    t->text = std::string(eng::Tr(kText));
    // Above the cell, or below it near the top; kept over the board's width.
    const float dy = y >= Main::HEIGHT - 3 ? -110.0f : 110.0f;
    constexpr float kRoom = 324.5f - 220.0f;  // the board's half width less the text's
    eng::GameObject* tg = label;
    tg->localPosition = {std::clamp(0.0f, -kRoom - centre.x, kRoom - centre.x), dy,
                         tg->localPosition.z};
  }
  go->SetActive(true);
  StoredNumber::Write(Pref_CoachMarkShown, 1);
  StoredNumber::Save();
}

void CoachMark::Finish() {
  _stage = Stage::Done;
  if (eng::GameObject* go = _mark.get()) eng::World::Get().Destroy(go);
}
