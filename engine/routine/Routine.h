#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "engine/core/Coro.h"
#include "engine/core/Time.h"

namespace eng {

enum class WaitKind : uint8_t { None, Seconds, NextFrame, EndOfFrame, Until };

// A routine: a coroutine owned by the behaviour that starts it. It suspends only at the
// awaitables below; the runner resumes it when its wait is over.
class Routine {
 public:
  struct promise_type {
    WaitKind wait = WaitKind::None;
    double deadline = 0;  // game time, for Seconds
    uint64_t frame = 0;   // frame count when the wait began
    bool waitedInEndOfFrame = false;
    std::function<bool()> until;  // for Until

    Routine get_return_object() {
      return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
    }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : _h(h) {}
  Routine(Routine&& o) noexcept : _h(std::exchange(o._h, nullptr)) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      _h = std::exchange(o._h, nullptr);
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  Handle Release() { return std::exchange(_h, nullptr); }
  explicit operator bool() const { return static_cast<bool>(_h); }

 private:
  void Reset() {
    if (_h) _h.destroy();
    _h = nullptr;
  }
  Handle _h;
};

namespace detail {
inline void MarkWait(Routine::promise_type& p, WaitKind kind) {
  p.wait = kind;
  p.frame = Time::frameCount();
  p.waitedInEndOfFrame = Time::phase() == FramePhase::EndOfFrame;
  p.until = nullptr;
}
}  // namespace detail

// Waits this many seconds of game time; at least until the next frame, even for 0.
struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    detail::MarkWait(h.promise(), WaitKind::Seconds);
    h.promise().deadline = Time::time() + static_cast<double>(seconds);
  }
  void await_resume() const noexcept {}
};

// Resumes in the routine step of the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    detail::MarkWait(h.promise(), WaitKind::NextFrame);
  }
  void await_resume() const noexcept {}
};

// Resumes after this frame has been drawn; a wait begun at the end of a frame lasts until
// the end of the next one, so each such wait costs one frame.
struct WaitEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    detail::MarkWait(h.promise(), WaitKind::EndOfFrame);
  }
  void await_resume() const noexcept {}
};

// Resumes in the routine step of the first later frame in which `condition` holds; it is
// asked once per frame from the next one on (so even a condition already true costs one
// frame, as a zero-second wait does). While it waits the engine is never idle.
struct WaitUntil {
  std::function<bool()> condition;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    detail::MarkWait(h.promise(), WaitKind::Until);
    h.promise().until = condition;
  }
  void await_resume() const noexcept {}
};

}  // namespace eng
