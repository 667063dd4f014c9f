#pragma once

#include <string_view>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace content {

// Every clip the game plays is made here from arithmetic alone, at this rate: the sounds are
// soft and mostly below 4 kHz, and half the CD rate halves the work and the memory.
constexpr int kSynthRate = 22050;

// The clips of the sound group `group` (one or a few variations); none for a name the game
// does not play. Music comes back as one seamless loop. Costly enough to be done only when a
// device is there to play it, which is why the mixer calls it on a group's first play.
std::vector<eng::SoundClip> SynthesizeClips(std::string_view group);

}  // namespace content
