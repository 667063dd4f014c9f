/*
 * Drives one behaviour's coroutines and delayed calls from frame to frame. Start runs a routine to
 * its first wait; the step methods then ask Due which waits are over and resume those, while
 * Invoke only queues a call for StepDelayedCalls. The code they run can start, stop or cancel
 * things while a list is being walked, so stopping marks entries and Compact removes them once
 * _walking is back at zero. Entries are held by pointer, so they stay in place when a vector
 * grows.
 */
#include "engine/routine/RoutineRunner.h"

#include <algorithm>
#include <limits>

#include "engine/core/Time.h"

namespace eng {

RoutineId RoutineRunner::Start(std::string name, Routine routine) {
  if (!routine) return 0;
  auto entry = std::make_unique<Entry>();
  entry->name = std::move(name);
  entry->id = _nextId++;
  // 0 means no routine, so the counter skips it when it wraps past 4294967295.
  if (_nextId == 0) _nextId = 1;
  entry->handle = routine.Release();
  const RoutineId id = entry->id;
  _routines.push_back(std::move(entry));
  Resume(_routines.size() - 1);
  for (const auto& e : _routines) {
    // A null handle means the routine finished or was stopped during its first step, so the caller
    // gets 0.
    if (e->id == id) return e->handle ? id : 0;
  }
  return 0;
}

void RoutineRunner::StopEntry(Entry& e) {
  e.stopped = true;
  // A coroutine cannot be destroyed while it is executing, so a running one is only marked and
  // Resume destroys its frame once it suspends.
  if (!e.running && e.handle) {
    e.handle.destroy();
    e.handle = nullptr;
  }
}

void RoutineRunner::Stop(std::string_view name) {
  for (auto& e : _routines) {
    if (e->handle && !e->stopped && e->name == name) StopEntry(*e);
  }
  Compact();
}

void RoutineRunner::Stop(RoutineId id) {
  for (auto& e : _routines) {
    if (e->handle && e->id == id) StopEntry(*e);
  }
  Compact();
}

void RoutineRunner::StopAll() {
  for (auto& e : _routines) {
    if (e->handle) StopEntry(*e);
  }
  Compact();
}

bool RoutineRunner::IsRunning(std::string_view name) const {
  return std::any_of(_routines.begin(), _routines.end(),
                     [&](const auto& e) { return e->handle && !e->stopped && e->name == name; });
}

size_t RoutineRunner::RunningCount() const {
  return static_cast<size_t>(std::count_if(_routines.begin(), _routines.end(),
                                           [](const auto& e) { return e->handle && !e->stopped; }));
}

void RoutineRunner::Invoke(std::string name, float delay, std::function<void()> call) {
  auto c = std::make_unique<Call>();
  c->name = std::move(name);
  c->due = Time::time() + static_cast<double>(delay > 0 ? delay : 0.0f);
  c->frame = Time::frameCount();
  c->call = std::move(call);
  _calls.push_back(std::move(c));
}

bool RoutineRunner::IsInvoking(std::string_view name) const {
  return std::any_of(_calls.begin(), _calls.end(),
                     [&](const auto& c) { return !c->cancelled && c->name == name; });
}

void RoutineRunner::CancelInvoke(std::string_view name) {
  for (auto& c : _calls) {
    if (c->name == name) c->cancelled = true;
  }
  Compact();
}

void RoutineRunner::CancelAllInvokes() {
  for (auto& c : _calls) c->cancelled = true;
  Compact();
}

bool RoutineRunner::Due(const Entry& e, WaitKind phase) const {
  if (!e.handle || e.stopped || e.running) return false;
  const auto& p = e.handle.promise();
  // Waits of another kind are turned away here, so an Until condition is evaluated only when
  // StepRoutines asks for Until.
  if (p.wait != phase) return false;
  const uint64_t now = Time::frameCount();
  switch (p.wait) {
    case WaitKind::Seconds:
      // A zero-second wait begun in frame 10 has reached its deadline at once, yet the frame test
      // holds it until frame 11.
      return now > p.frame && Time::time() + kTimeEpsilon >= p.deadline;
    case WaitKind::NextFrame:
      return now > p.frame;
    case WaitKind::EndOfFrame:
      // Begun earlier in frame 10, the wait ends with frame 10; begun in its end-of-frame phase,
      // it ends with frame 11.
      return now > p.frame || !p.waitedInEndOfFrame;
    case WaitKind::Until:
      return now > p.frame && (!p.until || p.until());
    case WaitKind::None:
      return false;
  }
  return false;
}

void RoutineRunner::Resume(size_t index) {
  Entry* e = _routines[index].get();
  e->running = true;
  ++_walking;
  e->handle.resume();
  --_walking;
  // The vector may have grown while the routine ran; the entry itself has not moved.
  e->running = false;
  // final_suspend keeps a finished coroutine's frame allocated, so it has to be destroyed here.
  if (e->handle && (e->handle.done() || e->stopped)) {
    e->handle.destroy();
    e->handle = nullptr;
  }
}

void RoutineRunner::StepRoutines(const std::function<bool()>& alive) {
  const size_t n = _routines.size();
  for (size_t i = 0; i < n && i < _routines.size(); ++i) {
    Entry& e = *_routines[i];
    if (!Due(e, WaitKind::Seconds) && !Due(e, WaitKind::NextFrame) && !Due(e, WaitKind::Until)) {
      continue;
    }
    Resume(i);
    if (!alive()) return;
  }
  Compact();
}

void RoutineRunner::StepEndOfFrame(const std::function<bool()>& alive) {
  const size_t n = _routines.size();
  for (size_t i = 0; i < n && i < _routines.size(); ++i) {
    if (!Due(*_routines[i], WaitKind::EndOfFrame)) continue;
    Resume(i);
    if (!alive()) return;
  }
  Compact();
}

void RoutineRunner::StepDelayedCalls(const std::function<bool()>& alive) {
  const size_t n = _calls.size();
  const uint64_t now = Time::frameCount();
  for (size_t i = 0; i < n && i < _calls.size(); ++i) {
    Call& c = *_calls[i];
    if (c.cancelled || c.frame >= now || Time::time() + kTimeEpsilon < c.due) continue;
    c.cancelled = true;  // no longer pending, even while it runs
    auto call = std::move(c.call);
    ++_walking;
    // The call may queue itself again under the same name: that makes a new entry stamped with
    // this frame, which runs in a later one.
    call();
    --_walking;
    if (!alive()) return;
  }
  Compact();
}

void RoutineRunner::Compact() {
  if (_walking > 0) return;
  std::erase_if(_routines, [](const auto& e) { return !e->handle && !e->running; });
  std::erase_if(_calls, [](const auto& c) { return c->cancelled; });
}

void RoutineRunner::Clear() {
  for (auto& c : _calls) c->cancelled = true;
  for (auto& e : _routines) {
    if (e->handle) StopEntry(*e);
  }
  Compact();
}

}  // namespace eng

namespace eng {

// Times are absolute game time: a routine due at 12.5 and a call due at 11 give 11, and one
// NextFrame wait turns that into 0.
double RoutineRunner::NextDue() const {
  double due = std::numeric_limits<double>::infinity();
  for (const auto& e : _routines) {
    if (e->stopped || !e->handle) continue;
    const auto& p = e->handle.promise();
    if (p.wait == WaitKind::Seconds) {
      due = std::min(due, p.deadline);
    } else if (p.wait != WaitKind::None) {
      return 0;
    }
  }
  for (const auto& c : _calls) {
    if (!c->cancelled) due = std::min(due, c->due);
  }
  return due;
}

}  // namespace eng
