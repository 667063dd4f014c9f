#pragma once

#include <string>

#include "engine/input/Input.h"
#include "engine/render/DrawList.h"

namespace eng {

// The platform under the engine: window or none, clock, input, presentation.
class Backend {
 public:
  virtual ~Backend() = default;
  // Fills the input of the frame about to run and returns its unscaled delta in seconds.
  virtual float BeginFrame(Input::Frame& input) = 0;
  virtual void Present(const DrawList& list) = 0;
  // Outside requests, logged and forgotten when the platform cannot serve them.
  virtual void OpenURL(const std::string& url) = 0;
  virtual void Quit() = 0;
  virtual void SetFrameSettings(int targetFrameRate, int vSyncCount) {
    (void)targetFrameRate;
    (void)vSyncCount;
  }
};

// No window, no real time: a fixed step, input queued by the caller.
class HeadlessBackend : public Backend {
 public:
  float step = 1.0f / 60.0f;
  Input::Frame next;  // input for the next frame; cleared once used
  DrawList lastDrawn;
  bool keepDrawList = false;
  bool quitRequested = false;
  std::string lastUrl;

  float BeginFrame(Input::Frame& input) override {
    input = std::move(next);
    next = {};
    return step;
  }
  void Present(const DrawList& list) override {
    if (keepDrawList) lastDrawn = list;
  }
  void OpenURL(const std::string& url) override { lastUrl = url; }
  void Quit() override { quitRequested = true; }
};

}  // namespace eng
