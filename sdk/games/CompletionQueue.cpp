/*
 * Holds actions until a later frame and until their delay has passed in unscaled time. Post
 * creates a pump object when there is none, and its per-frame update calls RunDue. Queue and pump
 * refer to each other, so the queue's destructor has to unhook the pump.
 */
#include "sdk/games/CompletionQueue.h"

#include <utility>

#include "engine/app/Application.h"
#include "engine/core/Time.h"
#include "engine/scene/World.h"
#include "sdk/games/CompletionPump.h"

namespace sdk {

CompletionQueue::~CompletionQueue() {
  if (CompletionPump* pump = _pump.get()) {
    // Cleared before Destroy, so an update that might still come finds no queue.
    pump->queue = nullptr;
    eng::World::Get().Destroy(pump->gameObject());
  }
}

void CompletionQueue::Post(double delay, std::function<void()> action) {
  if (!action) return;
  _pending.push_back(
      {eng::Time::unscaledTime() + delay, eng::Time::frameCount(), std::move(action)});
  if (!_pump) {
    // Made again after a world teardown (tests); the object outlives scene loads.
    eng::GameObject* host = eng::World::Get().Create("GameServicesCompletions");
    eng::World::Get().DontDestroyOnLoad(host);
    CompletionPump* pump = host->AddComponent<CompletionPump>();
    pump->queue = this;
    _pump = pump;
  }
  eng::Application::KeepAwake();
}

void CompletionQueue::RunDue() {
  // The epsilon lets an action run in a frame whose time misses the due time only by rounding.
  const double now = eng::Time::unscaledTime() + eng::kTimeEpsilon;
  const uint64_t frame = eng::Time::frameCount();
  // Taken out first: an action may post again or destroy the owner's state.
  std::vector<std::function<void()>> due;
  for (auto it = _pending.begin(); it != _pending.end();) {
    // Posted in frame 10 with delay 0, an action still waits for frame 11.
    if (it->afterFrame < frame && it->due <= now) {
      due.push_back(std::move(it->action));
      it = _pending.erase(it);
    } else {
      ++it;
    }
  }
  // Checked before the actions run, because one of them may destroy this queue; from there on only
  // the local list is used.
  if (!_pending.empty()) eng::Application::KeepAwake();
  for (auto& action : due) action();
}

}  // namespace sdk
