#pragma once

#include <memory>

#include "engine/audio/AudioDevice.h"

namespace eng {

// Opens the default OpenAL output. Null, after one log line, when there is no audio device:
// the game then runs silent and nothing else changes.
std::unique_ptr<AudioDevice> OpenOpenAlDevice();

}  // namespace eng
