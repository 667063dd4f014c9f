#include "content/Sounds.h"

#include "content/Synth.h"
#include "engine/audio/Audio.h"

namespace content {

void RegisterSounds(eng::Audio& audio) {
  audio.AddBus("SFX", 1);
  audio.AddBus("Bgm", 1);
  // The clips are synthesised on a group's first play with a device; headless runs never
  // make them.
  struct Def {
    const char* name;
    bool music;
  };
  static constexpr Def kGroups[] = {
      {"casual title loop", true}, {"bgm", true},
      {"gamestart", false},        {"casual menu loop", true},
      {"pass_2", false},           {"Bubble click", false},
      {"Bubble pop", false},       {"Bubble hit ground", false},
      {"Good audio", false},       {"Clear audio", false},
      {"fanfare win", false},      {"casual lose", false},
      {"stageclear_1", false},     {"tick_tock", false},
  };
  for (const Def& d : kGroups) {
    eng::SoundGroup g;
    g.name = d.name;
    g.bus = d.music ? "Bgm" : "SFX";
    g.loop = d.music;
    g.music = d.music;
    // The title's late "bgm" cue carries on the title tune rather than starting a second one.
    if (g.name == "bgm") g.track = "casual title loop";
    g.makeClips = [name = g.name] { return SynthesizeClips(name); };
    audio.AddGroup(std::move(g));
  }
}

}  // namespace content
