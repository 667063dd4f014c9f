#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/web/WebBackend.h"
#include "tools/driver/Driver.h"

namespace web {

// What the page shows its scripts (browser tests, the figures script): the driver's `state`,
// the rectangle in CSS pixels of every control and board cell of the loaded scene, so that a
// test clicks where a player would, and the timing of recent frames.
class PageHook {
 public:
  explicit PageHook(eng::WebBackend& backend);
  ~PageHook();
  PageHook(const PageHook&) = delete;
  PageHook& operator=(const PageHook&) = delete;

  // One frame ran from `start` to `end` (ms, performance clock); `drawn` frames so far.
  void NoteFrame(double start, double end, int drawn);
  // The loop rests: the gap until the next frame is no frame time.
  void NoteRest() { _rested = true; }

  std::string State();
  // {"canvas": [w, h] CSS, "controls": {name: {handler, argument, rect}}, "cells": [{x, y,
  // rect}]}, rects as [left, top, width, height] in CSS pixels from the canvas's top-left.
  std::string Rects() const;
  // {"firstDrawn": ms or null, "frames": n, "intervals": [ms…], "work": [ms…]}.
  std::string Frames() const;
  void ResetFrames();
  // Code points of the loaded scene's labels (shown or not) that no embedded font draws.
  std::string MissingGlyphs();

 private:
  eng::WebBackend& _backend;
  std::unique_ptr<driver::Driver> _observer;
  double _firstDrawn = -1;
  double _lastStart = -1;
  bool _rested = false;
  long _frames = 0;
  std::vector<float> _intervals, _work;  // the latest kKept frames
  size_t _next = 0;
};

}  // namespace web
