#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/prefs/PrefsFile.h"

namespace eng {

// A named sound group: one of its clips is picked per play, at the group's volume and pitch,
// through its bus. Music groups loop and are scaled by the playlist master volume too.
struct SoundGroup {
  std::string name;
  std::string bus = "SFX";
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  bool music = false;
  // Music only: the tune this group plays (empty: its own name). Music sounds one tune at a
  // time: playing a music group stops other music, unless its tune is the one sounding, which
  // then simply goes on (a scene re-entered, or two cues naming the same tune).
  std::string track;
  // Makes the clips; called on the first play with a real device, never headless.
  std::function<std::vector<SoundClip>()> makeClips;
};

struct SoundHandle {
  uint32_t id = 0;
  explicit operator bool() const { return id != 0; }
};

// What a sound did, for the driver's `sound` events.
struct SoundEvent {
  std::string name;
  float volume = 1, pitch = 1;
  bool stop = false;
};

// The audio middleware: sound groups by name, buses with volumes, the music playlist's
// master volume, and persistent settings restored at start. Main thread only.
class Audio {
 public:
  static Audio& Get();

  // The largest volume a stored setting may hold; every setting the game makes is far below.
  static constexpr float kMaxVolume = 100.0f;

  // Sounds playing stop; the music goes on through the new device (one attached after the
  // start: its clips are made then).
  void SetDevice(std::unique_ptr<AudioDevice> device);
  bool hasDevice() const { return _device != nullptr; }

  void AddBus(std::string name, float volume = 1);
  void AddGroup(SoundGroup group);
  bool HasGroup(std::string_view name) const;

  // Plays a group by name at `volume` (fraction of the group's) and `pitch` (negative: the
  // group's own). Unknown names log an error and return an empty handle.
  SoundHandle Play(std::string_view group, float volume = 1, float pitch = -1);
  void Stop(SoundHandle handle);
  bool IsPlaying(SoundHandle handle) const;

  // Bus volume by name (unknown bus: 0 and an error line). Values above 1 are kept as set;
  // the output clamps the final gain.
  float BusVolume(std::string_view bus) const;
  void SetBusVolume(std::string_view bus, float volume);
  float musicVolume() const { return _musicVolume; }
  void SetMusicVolume(float volume);

  // Persistent settings: stored values are written to the settings file at once.
  void StoreBusVolume(std::string_view bus, float volume);
  void StoreMusicVolume(float volume);
  // Reads the settings file (nullopt: memory only) and applies stored volumes. Entries that
  // are no volume (not a number, negative, above kMaxVolume) read as defaults, with one line.
  void LoadSettings(std::optional<std::filesystem::path> file);

  const std::map<std::string, float, std::less<>>& buses() const { return _buses; }
  // What the persistent settings hold (what the next start restores).
  const std::map<std::string, float, std::less<>>& storedBuses() const { return _storedBuses; }
  std::optional<float> storedMusic() const { return _storedMusic; }

  std::function<void(const SoundEvent&)> onEvent;

  // Once per frame: forgets finished sounds, lets the device reclaim voices.
  void Update();
  // Stops everything and forgets groups, buses and settings (tests, process end).
  void Reset();

 private:
  struct Playing {
    uint32_t id;
    uint32_t voice;
    std::string group;
    float volume;
  };
  struct Group {
    SoundGroup def;
    std::vector<SoundClip> clips;
    bool made = false;
    uint32_t next = 0;
  };
  float Gain(const Group& g, float volume) const;
  // The handle of the music already sounding `g`'s tune, after stopping any other music.
  std::optional<uint32_t> SwitchMusic(const Group& g);
  void Regain();
  void SaveSettings();

  std::unique_ptr<AudioDevice> _device;
  std::map<std::string, Group, std::less<>> _groups;
  std::map<std::string, float, std::less<>> _buses;
  float _musicVolume = 1;
  std::vector<Playing> _playing;
  uint32_t _nextId = 1;
  PrefsFile _settings{"audio"};
  std::map<std::string, float, std::less<>> _storedBuses;
  std::optional<float> _storedMusic;
};

}  // namespace eng
