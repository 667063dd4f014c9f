#pragma once

#include <cstdint>

namespace eng {

// Where the engine is within a frame; Outside between frames (driver commands, tests).
enum class FramePhase : uint8_t {
  Outside,
  Input,
  Start,
  Update,
  Routines,
  DelayedCalls,
  Tweens,
  Draw,
  EndOfFrame,
  Flush
};

// The frame clock. Totals are kept in double so long sessions do not drift; deltas are the
// float values behaviours see.
class Time {
 public:
  static constexpr float kMaxDelta = 1.0f / 3.0f;

  static float deltaTime() { return _delta; }
  static float unscaledDeltaTime() { return _unscaledDelta; }
  static double time() { return _time; }
  static double unscaledTime() { return _unscaledTime; }
  static uint64_t frameCount() { return _frameCount; }
  static float timeScale() { return _timeScale; }
  static void SetTimeScale(float scale) { _timeScale = scale < 0 ? 0 : scale; }
  static FramePhase phase() { return _phase; }
  static void SetPhase(FramePhase phase) { _phase = phase; }

  // Called once at the start of every frame by the engine.
  static void Advance(float unscaledDelta) {
    if (!(unscaledDelta > 0)) unscaledDelta = 0;
    if (unscaledDelta > kMaxDelta) unscaledDelta = kMaxDelta;
    _unscaledDelta = unscaledDelta;
    _delta = unscaledDelta * _timeScale;
    _unscaledTime += unscaledDelta;
    _time += _delta;
    ++_frameCount;
  }
  static void Reset() {
    _delta = _unscaledDelta = 0;
    _time = _unscaledTime = 0;
    _frameCount = 0;
    _timeScale = 1;
    _phase = FramePhase::Outside;
  }

 private:
  static inline float _delta = 0, _unscaledDelta = 0, _timeScale = 1;
  static inline double _time = 0, _unscaledTime = 0;
  static inline uint64_t _frameCount = 0;
  static inline FramePhase _phase = FramePhase::Outside;
};

// Deadlines compare against accumulated time with this slack so that 42 steps of 1/60 s
// reach a 0.7 s wait despite rounding.
constexpr double kTimeEpsilon = 1e-6;

}  // namespace eng
