#pragma once

#include <cstddef>
#include <functional>

#include "engine/scene/Behaviour.h"

// The hand-over point from other threads to the main thread: one process-wide first-in,
// first-out queue of actions under one lock, drained every frame by the holder object
// "MainThreadDispatcher". The lock is held only while an action goes in or comes out, never
// while one runs, so an action may add more; those run in the same drain.
class MainThreadDispatcher : public eng::Behaviour {
 public:
  static constexpr const char* kObjectName = "MainThreadDispatcher";

  // The holder, created (and kept across scene changes) on first use. Main thread.
  static MainThreadDispatcher& Instance();
  // Adds an action at the end of the queue. Any thread.
  static void Enqueue(std::function<void()> action);
  // True on the thread that first got the holder (true as well before anything got it).
  static bool IsMainThread();
  static size_t QueuedCount();
  // Runs actions until the queue is empty. Main thread.
  static void Drain();
  // Drops every queued action and forgets the holder: a new game in the same process.
  static void Reset();

  // Every frame: what the SDK stand-ins deliver from the main loop, then the queue.
  void Update() override;
};
