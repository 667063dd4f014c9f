#include "engine/desktop/OpenAlDevice.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <unordered_map>

#include "engine/core/Log.h"

namespace eng {

namespace {

// Enough for a long chain of pops over two music loops; a fixed pool keeps the mixing cost
// bounded however many sounds the game asks for at once.
constexpr int kSources = 24;

// Buffers are cached by content, not by address: a clip vector freed and made again could come
// back at the same address with other samples.
uint64_t ClipKey(const SoundClip& clip) {
  uint64_t h = 1469598103934665603ull ^ uint64_t(clip.sampleRate);
  const int16_t* s = clip.samples.data();
  const size_t n = clip.samples.size();
  size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    uint64_t word;
    std::memcpy(&word, s + i, sizeof word);
    h = (h ^ word) * 1099511628211ull;
  }
  for (; i < n; ++i) h = (h ^ uint16_t(s[i])) * 1099511628211ull;
  return (h ^ n) * 1099511628211ull;
}

class OpenAlDevice final : public AudioDevice {
 public:
  OpenAlDevice(ALCdevice* device, ALCcontext* context) : _device(device), _context(context) {
    alGenSources(kSources, _sources.data());
    for (ALuint src : _sources) {
      // Flat, unpanned output: the game's sounds have no position.
      alSourcei(src, AL_SOURCE_RELATIVE, AL_TRUE);
      alSource3f(src, AL_POSITION, 0, 0, 0);
      alSourcef(src, AL_ROLLOFF_FACTOR, 0);
    }
  }

  ~OpenAlDevice() override {
    // One by one: the browser's OpenAL (emscripten 3.1.6) throws on the vector form.
    for (ALuint src : _sources) alSourceStop(src);
    for (ALuint src : _sources) alSourcei(src, AL_BUFFER, 0);
    alDeleteSources(kSources, _sources.data());
    for (const auto& [key, buffer] : _buffers) alDeleteBuffers(1, &buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(_context);
    alcCloseDevice(_device);
  }

  uint32_t Play(const SoundClip& clip, float gain, float pitch, bool loop) override {
    if (clip.samples.empty() || clip.sampleRate <= 0) return 0;
    const ALuint buffer = BufferFor(clip);
    if (!buffer) return 0;
    const int slot = FreeSlot();
    if (slot < 0) return 0;
    const ALuint src = _sources[slot];
    alGetError();  // only this play's errors count below
    alSourcei(src, AL_BUFFER, ALint(buffer));
    alSourcef(src, AL_GAIN, std::clamp(gain, 0.0f, 1.0f));
    // OpenAL rejects a pitch of 0 or below; a vanishing pitch is as good as silence anyway.
    alSourcef(src, AL_PITCH, std::clamp(pitch, 0.05f, 8.0f));
    alSourcei(src, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcePlay(src);
    if (alGetError() != AL_NO_ERROR) {
      alSourcei(src, AL_BUFFER, 0);
      return 0;
    }
    _voices[slot] = {_nextVoice++, _playCount++, loop};
    if (_nextVoice == 0) _nextVoice = 1;
    return _voices[slot].id;
  }

  void Stop(uint32_t voice) override {
    const int slot = SlotOf(voice);
    if (slot >= 0) Release(slot);
  }

  void SetGain(uint32_t voice, float gain) override {
    const int slot = SlotOf(voice);
    if (slot >= 0) alSourcef(_sources[slot], AL_GAIN, std::clamp(gain, 0.0f, 1.0f));
  }

  bool IsPlaying(uint32_t voice) override {
    const int slot = SlotOf(voice);
    return slot >= 0 && Sounding(slot);
  }

  void Update() override {
    for (int i = 0; i < kSources; ++i) {
      if (_voices[i].id && !Sounding(i)) Release(i);
    }
  }

 private:
  struct Voice {
    uint32_t id = 0;  // 0: the source is free
    uint64_t started = 0;
    bool loop = false;
  };

  bool Sounding(int slot) const {
    ALint state = AL_STOPPED;
    alGetSourcei(_sources[slot], AL_SOURCE_STATE, &state);
    return state == AL_PLAYING || state == AL_PAUSED;
  }

  int SlotOf(uint32_t voice) const {
    if (!voice) return -1;
    for (int i = 0; i < kSources; ++i) {
      if (_voices[i].id == voice) return i;
    }
    return -1;
  }

  void Release(int slot) {
    alSourceStop(_sources[slot]);
    alSourcei(_sources[slot], AL_BUFFER, 0);
    _voices[slot] = {};
  }

  // A free source, or else the oldest one-shot sound's: a new pop matters more than the
  // tail of an old one. Music is never cut for an effect.
  int FreeSlot() {
    int oldest = -1;
    for (int i = 0; i < kSources; ++i) {
      if (!_voices[i].id) return i;
      if (!Sounding(i)) {
        Release(i);
        return i;
      }
      if (!_voices[i].loop && (oldest < 0 || _voices[i].started < _voices[oldest].started)) {
        oldest = i;
      }
    }
    if (oldest >= 0) Release(oldest);
    return oldest;
  }

  ALuint BufferFor(const SoundClip& clip) {
    const uint64_t key = ClipKey(clip);
    if (auto it = _buffers.find(key); it != _buffers.end()) return it->second;
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, clip.samples.data(),
                 ALsizei(clip.samples.size() * sizeof(int16_t)), clip.sampleRate);
    if (alGetError() != AL_NO_ERROR) {
      alDeleteBuffers(1, &buffer);
      Log::Error("audio: could not load a clip into OpenAL");
      return 0;
    }
    _buffers.emplace(key, buffer);
    return buffer;
  }

  ALCdevice* _device;
  ALCcontext* _context;
  std::array<ALuint, kSources> _sources{};
  std::array<Voice, kSources> _voices{};
  std::unordered_map<uint64_t, ALuint> _buffers;
  uint32_t _nextVoice = 1;
  uint64_t _playCount = 0;
};

}  // namespace

std::unique_ptr<AudioDevice> OpenOpenAlDevice() {
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) {
    Log::Info("audio: no audio device; the game runs silent");
    return nullptr;
  }
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!context || !alcMakeContextCurrent(context)) {
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    Log::Info("audio: the audio device could not be started; the game runs silent");
    return nullptr;
  }
  alGetError();
  auto result = std::make_unique<OpenAlDevice>(device, context);
  if (alGetError() != AL_NO_ERROR) {
    result.reset();
    Log::Info("audio: the audio device has no voices to play on; the game runs silent");
    return nullptr;
  }
  return result;
}

}  // namespace eng
