/*
 * Polls the controller each frame, remembers a tap made in a skippable phase, and raises the time
 * scale once no points are pending. From then on Update steps the score counter extra times, while
 * the Watch routine checks the phase at the end of each frame and finishes through End, which
 * restores the scale. OnDestroy calls End too, so the raised scale does not outlive this object.
 */
#include "play/SkipByTap.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "frontend/PopupManager.h"
#include "frontend/UIManager.h"
#include "play/AssistSettings.h"
#include "play/Main.h"
#include "sdk/overlay/PlatformOverlay.h"

namespace {

bool TappedThisFrame() {
  if (eng::Input::clickTaken()) return false;
  for (const eng::Input::Touch& t : eng::Input::touches()) {
    if (t.ended) return true;
  }
  if (eng::Input::GetMouseButtonUp(0)) return true;
  const auto& keys = eng::Input::keys();
  return std::find(keys.begin(), keys.end(), eng::KeyCode::Enter) != keys.end() ||
         std::find(keys.begin(), keys.end(), eng::KeyCode::Space) != keys.end();
}

}  // namespace

bool SkipByTap::Skippable(const Phase& p) {
  if (p.somethingOnTop || p.leaving || p.retryOffered || p.gameOverPopup) return false;
  return (p.layingOut && p.boardEmpty) || p.finished;
}

SkipByTap::Phase SkipByTap::PhaseOf(const Main& m) {
  Phase p;
  p.layingOut = m.onProcessing();
  p.boardEmpty = true;
  for (int x = 0; x < Main::WIDTH && p.boardEmpty; ++x) {
    for (int y = 0; y < Main::HEIGHT && p.boardEmpty; ++y) p.boardEmpty = !m.BlockAt(x, y);
  }
  p.finished = m.flow().finished();
  p.gameOverPopup = m.gameOverPopRequested();
  p.leaving = m.leaving();
  p.retryOffered = m.retryOffered();
  const UIManager* ui = UIManager::ui_instance.get();
  p.somethingOnTop = Main::PopupIsUp() || (ui && ui->popupShown) ||
                     (sdk::PlatformOverlay::Exists() && sdk::PlatformOverlay::HasModal());
  return p;
}

bool SkipByTap::Counting(const Main& m) { return m.flow().PointsToCome(); }

void SkipByTap::Update() {
  Main* m = main.get();
  if (!m) return;
  // With a scale of 8 the loop runs i from 1 to 7: seven steps here and one in Main make eight a
  // frame.
  if (_skipping) {
    // Main has stepped the counter once this frame already.
    for (int i = 1; i < static_cast<int>(kSkipTimeScale); ++i) m->UpdateScoreCounter();
    return;
  }
  const bool skippable = Skippable(PhaseOf(*m));
  if (!skippable) {
    // A tap remembered during one sequence must not start a skip in a later one.
    _asked = false;
    return;
  }
  if (!_asked && TappedThisFrame() && AssistSettings::skipByTap()) _asked = true;
  if (!_asked || Counting(*m)) return;
  _asked = false;
  _skipping = true;
  eng::Log::Info("Skip by tap");
  eng::Time::SetTimeScale(kSkipTimeScale);
  StartRoutine("SkipByTap", Watch());
}

eng::Routine SkipByTap::Watch() {
  while (true) {
    co_await eng::WaitEndOfFrame{};
    const Main* m = main.get();
    if (!m || !Skippable(PhaseOf(*m))) break;
  }
  End();
}

void SkipByTap::End() {
  // Leaves the time scale alone unless a skip raised it, and makes a second call do nothing.
  if (!_skipping) return;
  _skipping = false;
  eng::Time::SetTimeScale(1);
}

void SkipByTap::OnDestroy() { End(); }
