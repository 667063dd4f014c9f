#pragma once

#include <cstdint>
#include <vector>

namespace eng {

// Mono 16-bit PCM.
struct SoundClip {
  std::vector<int16_t> samples;
  int sampleRate = 44100;
  float seconds() const { return sampleRate > 0 ? samples.size() / float(sampleRate) : 0; }
};

// Where the mixer's voices sound. The OpenAL device is the real one; with no device (headless,
// or no audio hardware) nothing sounds and every call is a no-op.
class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  // A voice id > 0, or 0 when it could not be played.
  virtual uint32_t Play(const SoundClip& clip, float gain, float pitch, bool loop) = 0;
  virtual void Stop(uint32_t voice) = 0;
  virtual void SetGain(uint32_t voice, float gain) = 0;
  virtual bool IsPlaying(uint32_t voice) = 0;
  // Once per frame: reclaims finished voices.
  virtual void Update() {}
};

}  // namespace eng
