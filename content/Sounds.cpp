#include "content/Sounds.h"

#include "engine/audio/Audio.h"

namespace content {

void RegisterSounds(eng::Audio& audio) {
  audio.AddBus("SFX", 1);
  audio.AddBus("Bgm", 1);
  // The clips are synthesised by the presentation layer; headless runs never make them.
  struct Def {
    const char* name;
    bool music;
  };
  static constexpr Def kGroups[] = {
      {"casual title loop", true}, {"bgm", true},          {"gamestart", false},
      {"casual menu loop", true},  {"pass_2", false},      {"Bubble click", false},
      {"Bubble pop", false},       {"Bubble hit ground", false}, {"Good audio", false},
      {"Clear audio", false},      {"fanfare win", false}, {"casual lose", false},
      {"stageclear_1", false},     {"tick_tock", false},
  };
  for (const Def& d : kGroups) {
    eng::SoundGroup g;
    g.name = d.name;
    g.bus = d.music ? "Bgm" : "SFX";
    g.loop = d.music;
    g.music = d.music;
    audio.AddGroup(std::move(g));
  }
}

}  // namespace content
