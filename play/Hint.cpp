#include "play/Hint.h"

#include <cmath>
#include <numbers>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/World.h"
#include "play/AssistSettings.h"
#include "play/Main.h"

namespace {

constexpr int kGlowOrder = 4;  // over the blocks, under the cursor

}  // namespace

bool Hint::Playable(const Main& m) {
  return m.blocksAllocated() && m.userInputEnabled() && !m.flow().finished() && !m.onProcessing() &&
         !Main::PopupIsUp();
}

void Hint::OnHintButton() { ShowHint(); }

bool Hint::ShowHint() {
  const Main* m = main.get();
  if (!m || !Playable(*m)) return false;
  const uint64_t frame = eng::Time::frameCount();
  if (frame == _askedFrame) return pulsing();
  _askedFrame = frame;
  const board::Grid grid = m->ToGrid();
  if (!_answered || grid != _askedGrid) {
    _answer = _search.Next(grid);
    _askedGrid = grid;
    _answered = true;
  }
  EndPulse();
  if (_answer.size < 2) return false;
  _shown = _answer;
  _shownGrid = grid;
  eng::World& world = eng::World::Get();
  eng::GameObject* root = world.Create("HintPulse");
  const float half = Main::BLOCK_SIZE / 2;
  for (const board::Cell& c : _shown) {
    eng::GameObject* go = world.Create("Glow", root);
    const eng::Vec3 corner = m->CellPosition(c.x, c.y);
    go->localPosition = {corner.x + half, corner.y + half, corner.z};
    auto* sr = go->AddComponent<eng::SpriteRenderer>();
    sr->sprite = glowSprite;
    sr->size = {Main::BLOCK_SIZE, Main::BLOCK_SIZE};
    sr->sortingOrder = kGlowOrder;
    sr->SetAlpha(0);
  }
  _pulse = root;
  StartRoutine("routineForHintPulse", routineForHintPulse(root));
  return true;
}

eng::Routine Hint::routineForHintPulse(eng::Handle<eng::GameObject> root) {
  const double start = eng::Time::time();
  const float length = kPulses * kBreathSeconds;
  while (true) {
    co_await eng::NextFrame{};
    eng::GameObject* r = root.get();
    if (!r) co_return;
    const float t = static_cast<float>(eng::Time::time() - start);
    if (t >= length) break;
    const float s = std::sin(std::numbers::pi_v<float> * t / kBreathSeconds);
    for (eng::GameObject* glow : r->children()) {
      if (auto* sr = glow->GetComponent<eng::SpriteRenderer>()) sr->SetAlpha(kPeakAlpha * s * s);
    }
  }
  EndPulse();
}

void Hint::EndPulse() {
  StopRoutine("routineForHintPulse");
  if (eng::GameObject* r = _pulse.get()) eng::World::Get().Destroy(r);
  _pulse = {};
  _shown.size = 0;
}

void Hint::RestartIdleTimer() {
  CancelInvoke("hintIdleTimeUp");
  if (_pulseSwitch) Invoke("hintIdleTimeUp", kIdleSeconds, &Hint::hintIdleTimeUp);
}

void Hint::hintIdleTimeUp() {
  // Once per spell without a tap: the wait keeps the loop stepping (time moves only with
  // frames), so a game left alone comes to rest after one pulse.
  if (AssistSettings::hintPulse() && !pulsing()) ShowHint();
}

void Hint::Update() {
  const Main* m = main.get();
  const bool playable = m && Playable(*m);
  const bool on = AssistSettings::hintPulse();
  // A tap on the board, with a finger, the mouse or the keyboard's Enter or Space, counts as
  // play; one the UI took (the hint button's own) and keys its focus took do not.
  const bool tapped = (eng::Input::pointerUsed() && !eng::Input::clickTaken()) ||
                      eng::Input::GetKeyDown(eng::KeyCode::Enter) ||
                      eng::Input::GetKeyDown(eng::KeyCode::Space);
  if (pulsing() && (tapped || !playable || m->ToGrid() != _shownGrid)) EndPulse();
  if (on != _pulseSwitch || tapped || (playable && !_wasPlayable)) {
    _pulseSwitch = on;
    RestartIdleTimer();
  }
  _wasPlayable = playable;
}
