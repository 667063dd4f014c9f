#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/routine/Routine.h"

namespace eng {

using RoutineId = uint32_t;

// The routines and delayed calls of one behaviour. Stepped by the world in the frame's
// routine, delayed-call and end-of-frame phases; everything ends when the owner does.
class RoutineRunner {
 public:
  RoutineRunner() = default;
  RoutineRunner(const RoutineRunner&) = delete;
  RoutineRunner& operator=(const RoutineRunner&) = delete;
  ~RoutineRunner() { Clear(); }

  // Runs the first step at once, inside this call. Returns 0 when the routine finished there.
  RoutineId Start(std::string name, Routine routine);
  void Stop(std::string_view name);
  void Stop(RoutineId id);
  void StopAll();
  bool IsRunning(std::string_view name) const;
  size_t RunningCount() const;

  void Invoke(std::string name, float delay, std::function<void()> call);
  bool IsInvoking(std::string_view name) const;
  void CancelInvoke(std::string_view name);
  void CancelAllInvokes();

  // Frame phases. `alive` is asked after every resume or call: the owner may have been
  // destroyed by what just ran.
  void StepRoutines(const std::function<bool()>& alive);
  void StepDelayedCalls(const std::function<bool()>& alive);
  void StepEndOfFrame(const std::function<bool()>& alive);

  bool Empty() const { return _routines.empty() && _calls.empty(); }
  // The earliest game time at which something here is due; 0 when something must run next
  // frame (a one-frame or end-of-frame wait); infinity when nothing waits.
  double NextDue() const;
  // Ends everything now: routine frames are destroyed (unless one is running, which then
  // ends at its next wait).
  void Clear();

 private:
  struct Entry {
    std::string name;
    RoutineId id = 0;
    Routine::Handle handle;
    bool stopped = false;
    bool running = false;
  };
  struct Call {
    std::string name;
    double due = 0;
    uint64_t frame = 0;
    std::function<void()> call;
    bool cancelled = false;
  };

  bool Due(const Entry& e, WaitKind phase) const;
  void Resume(size_t index);
  void Compact();
  void StopEntry(Entry& e);

  std::vector<std::unique_ptr<Entry>> _routines;
  std::vector<std::unique_ptr<Call>> _calls;
  RoutineId _nextId = 1;
  int _walking = 0;
};

}  // namespace eng
