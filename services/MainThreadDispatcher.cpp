/*
 * Any thread may add actions; the holder's Update takes them out one by one on the main thread.
 * The queue exists apart from the holder, so actions added before Instance is first called wait
 * for it.
 */
#include "services/MainThreadDispatcher.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "engine/scene/Handle.h"
#include "engine/scene/World.h"
#include "sdk/core/Delivery.h"

namespace {

struct Queue {
  std::mutex mutex;
  std::deque<std::function<void()>> actions;
};

// Built on first use, which C++ makes safe across threads, so Enqueue does not depend on the order
// of static initialization.
Queue& TheQueue() {
  static Queue queue;
  return queue;
}

std::atomic<std::thread::id> gMainThread{};
eng::Handle<MainThreadDispatcher> gHolder;

}  // namespace

MainThreadDispatcher& MainThreadDispatcher::Instance() {
  if (MainThreadDispatcher* holder = gHolder.get()) return *holder;
  // The calling thread becomes the main one, so the first call must come from it.
  gMainThread.store(std::this_thread::get_id());
  eng::World& world = eng::World::Get();
  eng::GameObject* obj = world.Create(kObjectName);
  world.DontDestroyOnLoad(obj);
  MainThreadDispatcher* holder = obj->AddComponent<MainThreadDispatcher>();
  gHolder = holder;
  return *holder;
}

void MainThreadDispatcher::Enqueue(std::function<void()> action) {
  if (!action) return;
  Queue& q = TheQueue();
  std::lock_guard<std::mutex> lock(q.mutex);
  q.actions.push_back(std::move(action));
}

bool MainThreadDispatcher::IsMainThread() {
  const std::thread::id main = gMainThread.load();
  // A default id belongs to no running thread and here means that none has been recorded yet.
  return main == std::thread::id() || main == std::this_thread::get_id();
}

size_t MainThreadDispatcher::QueuedCount() {
  Queue& q = TheQueue();
  std::lock_guard<std::mutex> lock(q.mutex);
  return q.actions.size();
}

void MainThreadDispatcher::Drain() {
  Queue& q = TheQueue();
  for (;;) {
    std::function<void()> action;
    {
      std::lock_guard<std::mutex> lock(q.mutex);
      if (q.actions.empty()) return;
      action = std::move(q.actions.front());
      q.actions.pop_front();
    }
    // Runs outside the lock: the mutex is not recursive, so an action that calls Enqueue would
    // otherwise block itself.
    action();
  }
}

void MainThreadDispatcher::Reset() {
  Queue& q = TheQueue();
  // Declared outside the locked block, so the dropped actions and what they captured are destroyed
  // after the lock is released.
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard<std::mutex> lock(q.mutex);
    dropped.swap(q.actions);
  }
  gHolder = nullptr;
  gMainThread.store(std::thread::id());
}

void MainThreadDispatcher::Update() {
  // Pumped first, so that completions queued by it run in this same frame.
  sdk::Delivery::Get().Pump();
  Drain();
}
