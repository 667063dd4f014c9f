/*
 * Plays sound groups by name through a device that may be missing or replaced, and keeps their
 * volumes. Play adds an entry to the shared _playing list; Stop, SwitchMusic, SetDevice and Update
 * take entries out again, and handles are looked up there by id. Volumes exist twice: the live
 * ones feed Gain, the stored ones are what SaveSettings writes. Setting one leaves the other
 * alone; LoadSettings carries stored values into the live ones.
 */
#include "engine/audio/Audio.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace eng {

namespace {
// Without a device nothing ever finishes; remember only the latest sounds of each group so
// that a handle can still be stopped (and reported) without the list growing, and a flood of
// one sound (pops) never pushes out another that is still due a stop (the countdown tick).
constexpr size_t kSilentMemoryPerGroup = 8;
}  // namespace

Audio& Audio::Get() {
  static Audio audio;
  return audio;
}

// Voice ids belong to the device that gave them, so old voices are stopped before it is replaced
// and music gets a new voice. The music entries keep their own ids, so handles given out earlier
// still find the tune.
void Audio::SetDevice(std::unique_ptr<AudioDevice> device) {
  std::vector<Playing> music;
  for (const Playing& p : _playing) {
    if (_device && p.voice) _device->Stop(p.voice);
    const auto g = _groups.find(p.group);
    if (g != _groups.end() && g->second.def.music) music.push_back(p);
  }
  _playing.clear();
  _device = std::move(device);
  // The tune sounding goes on through the new device (one that comes after the start, as in
  // the browser, where the start is kept short): its clips are made now.
  for (Playing p : music) {
    Group& g = _groups.find(p.group)->second;
    p.voice = 0;
    if (_device) {
      if (!g.made) {
        g.made = true;
        if (g.def.makeClips) g.clips = g.def.makeClips();
      }
      if (!g.clips.empty()) {
        p.voice = _device->Play(g.clips[g.next++ % g.clips.size()], Gain(g, p.volume), g.def.pitch,
                                g.def.loop);
      }
    }
    _playing.push_back(p);
  }
}

void Audio::AddBus(std::string name, float volume) {
  // A stored volume wins over the one passed, so a bus may be added before or after LoadSettings
  // with the same result.
  auto stored = _storedBuses.find(name);
  _buses[std::move(name)] = stored != _storedBuses.end() ? stored->second : volume;
}

void Audio::AddGroup(SoundGroup group) {
  std::string name = group.name;
  Group g;
  g.def = std::move(group);
  // Made only when missing, since AddBus on an existing bus would reset its volume.
  if (!_buses.count(g.def.bus)) AddBus(g.def.bus);
  _groups[std::move(name)] = std::move(g);
}

bool Audio::HasGroup(std::string_view name) const { return _groups.find(name) != _groups.end(); }

// For example, a group at 0.5 played at 1 on a bus at 0.8 gives 0.4, and for music at a music
// volume of 0.5 that becomes 0.2. With the bus at 3 the first product is 1.5, clamped to 1.
float Audio::Gain(const Group& g, float volume) const {
  auto bus = _buses.find(g.def.bus);
  float gain = g.def.volume * volume * (bus != _buses.end() ? bus->second : 1.0f);
  if (g.def.music) gain *= _musicVolume;
  return std::clamp(gain, 0.0f, 1.0f);
}

SoundHandle Audio::Play(std::string_view name, float volume, float pitch) {
  auto it = _groups.find(name);
  if (it == _groups.end()) {
    Log::Error("audio: no sound group named \"" + std::string(name) + "\"");
    return {};
  }
  Group& g = it->second;
  const float p = pitch < 0 ? g.def.pitch : pitch;
  // The switch comes before the event, so observers hear of the old tune's stop ahead of the new
  // play. When the tune is already sounding, the play is still reported, but the caller gets the
  // existing handle and no new voice starts.
  const std::optional<uint32_t> sounding = g.def.music ? SwitchMusic(g) : std::nullopt;
  if (onEvent) onEvent({g.def.name, volume, p, false});
  if (sounding) return SoundHandle{*sounding};
  uint32_t voice = 0;
  if (_device) {
    if (!g.made) {
      g.made = true;
      if (g.def.makeClips) g.clips = g.def.makeClips();
    }
    if (!g.clips.empty()) {
      const SoundClip& clip = g.clips[g.next++ % g.clips.size()];
      voice = _device->Play(clip, Gain(g, volume), p, g.def.loop);
    }
  }
  const uint32_t id = _nextId++;
  if (!_device) {
    const auto sameGroup = [&](const Playing& p) { return p.group == g.def.name; };
    // Entries stand in order of play, so the first match is the group's oldest. A ninth play drops
    // it, and its handle then no longer counts as playing.
    if (static_cast<size_t>(std::count_if(_playing.begin(), _playing.end(), sameGroup)) >=
        kSilentMemoryPerGroup) {
      _playing.erase(std::find_if(_playing.begin(), _playing.end(), sameGroup));
    }
  }
  _playing.push_back({id, voice, g.def.name, volume});
  return SoundHandle{id};
}

namespace {
const std::string& TrackOf(const SoundGroup& g) { return g.track.empty() ? g.name : g.track; }
}  // namespace

// Keeps the first live entry that plays the same tune and stops the other music, a second entry of
// that tune included. Sound effects and entries whose group is gone are passed over.
std::optional<uint32_t> Audio::SwitchMusic(const Group& g) {
  std::optional<uint32_t> same;
  for (auto it = _playing.begin(); it != _playing.end();) {
    auto other = _groups.find(it->group);
    if (other == _groups.end() || !other->second.def.music) {
      ++it;
      continue;
    }
    // Headless nothing ever ends, so a tune counts as sounding until it is stopped.
    const bool alive = !_device || (it->voice && _device->IsPlaying(it->voice));
    if (!same && alive && TrackOf(other->second.def) == TrackOf(g.def)) {
      same = it->id;
      ++it;
      continue;
    }
    if (_device && it->voice) _device->Stop(it->voice);
    if (onEvent) onEvent({it->group, 1, 1, true});
    it = _playing.erase(it);
  }
  return same;
}

void Audio::Stop(SoundHandle handle) {
  auto it = std::find_if(_playing.begin(), _playing.end(),
                         [&](const Playing& p) { return p.id == handle.id; });
  // An empty handle matches nothing because ids start at 1, and a sound already forgotten ends
  // here without a stop event.
  if (it == _playing.end()) return;
  if (_device && it->voice) _device->Stop(it->voice);
  if (onEvent) onEvent({it->group, 1, 1, true});
  _playing.erase(it);
}

bool Audio::IsPlaying(SoundHandle handle) const {
  return std::any_of(_playing.begin(), _playing.end(),
                     [&](const Playing& p) { return p.id == handle.id; });
}

float Audio::BusVolume(std::string_view bus) const {
  auto it = _buses.find(bus);
  if (it == _buses.end()) {
    Log::Error("audio: no bus named \"" + std::string(bus) + "\"");
    return 0;
  }
  return it->second;
}

void Audio::SetBusVolume(std::string_view bus, float volume) {
  auto it = _buses.find(bus);
  if (it == _buses.end()) {
    Log::Error("audio: no bus named \"" + std::string(bus) + "\"");
    return;
  }
  it->second = std::max(0.0f, volume);
  Regain();
}

void Audio::SetMusicVolume(float volume) {
  _musicVolume = std::max(0.0f, volume);
  Regain();
}

// Gains are worked out afresh from each entry's own volume, so repeated changes do not compound.
void Audio::Regain() {
  if (!_device) return;
  for (const Playing& p : _playing) {
    auto g = _groups.find(p.group);
    if (g != _groups.end() && p.voice) _device->SetGain(p.voice, Gain(g->second, p.volume));
  }
}

void Audio::StoreBusVolume(std::string_view bus, float volume) {
  _storedBuses[std::string(bus)] = volume;
  SaveSettings();
}

void Audio::StoreMusicVolume(float volume) {
  _storedMusic = volume;
  SaveSettings();
}

void Audio::SaveSettings() {
  _settings.Changed();
  _settings.Save([this] {
    nlohmann::json j = nlohmann::json::object();
    j["buses"] = nlohmann::json::object();
    for (const auto& [name, v] : _storedBuses) j["buses"][name] = v;
    if (_storedMusic) j["music"] = *_storedMusic;
    return j;
  });
}

namespace {

// A volume as stored: a number from 0 to kMaxVolume. A negative or huge one was never
// written by a setting; it reads as the default rather than as silence or a blast.
std::optional<float> ReadVolume(const nlohmann::json& v) {
  if (!v.is_number()) return std::nullopt;
  const double d = v.get<double>();
  // NaN would slip past both comparisons, hence the finiteness test.
  if (!std::isfinite(d) || d < 0 || d > Audio::kMaxVolume) return std::nullopt;
  return static_cast<float>(d);
}

}  // namespace

void Audio::LoadSettings(std::optional<std::filesystem::path> file) {
  nlohmann::json j = _settings.Open(std::move(file));
  std::vector<std::string> rejected;
  for (auto it = j.begin(); it != j.end();) {
    const std::string key = it.key();
    if (key == "music") {
      if (const std::optional<float> v = ReadVolume(*it)) {
        _storedMusic = *v;
        _musicVolume = *v;
        ++it;
        continue;
      }
    } else if (key == "buses" && it->is_object()) {
      for (auto b = it->begin(); b != it->end();) {
        const std::optional<float> v = ReadVolume(*b);
        if (!v || !PrefsFile::IsValidKey(b.key())) {
          rejected.push_back("buses." + b.key());
          b = it->erase(b);
          continue;
        }
        _storedBuses[b.key()] = *v;
        if (auto bus = _buses.find(b.key()); bus != _buses.end()) bus->second = *v;
        ++b;
      }
      ++it;
      continue;
    }
    // Reached by unknown keys, a bad music volume and a "buses" value that is no object. A bad bus
    // is dropped alone above, so its good neighbours stay.
    rejected.push_back(key);
    it = j.erase(it);
  }
  _settings.Reject(j, rejected, "holds volumes that are not numbers from 0 to 100");
  Regain();
}

void Audio::Update() {
  if (!_device) return;
  _device->Update();
  // Entries that never got a voice go here too. Without a device the early return keeps entries
  // until they are stopped or pushed out.
  std::erase_if(_playing,
                [this](const Playing& p) { return !p.voice || !_device->IsPlaying(p.voice); });
}

// The id counter runs on, so a handle from before the reset cannot match a later sound.
void Audio::Reset() {
  SetDevice(nullptr);
  _groups.clear();
  _buses.clear();
  _musicVolume = 1;
  _settings = PrefsFile("audio");
  _storedBuses.clear();
  _storedMusic.reset();
  onEvent = nullptr;
}

}  // namespace eng
