// The stores' file readers on any bytes: the plain store, the protected one and the audio
// settings. Whatever a file holds, opening never crashes, and what was read survives a save
// and a reopen unchanged.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlainPrefs.h"
#include "engine/prefs/ProtectedPrefs.h"
#include "fuzz/MemoryMedium.h"

namespace {

// A fixed key, so that a file can hold values that pass their check.
constexpr const char* kKey = "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f\n";

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const bool quiet = (eng::Log::SetEnabled(false), true);
  (void)quiet;
  bp_fuzz::MemoryMedium medium;
  eng::StoreMedium::Install(&medium);
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 3) {
    case 0: {
      medium.files["/d/prefs.json"] = bytes;
      eng::PlainPrefs p;
      p.Open("/d/prefs.json");
      const auto read = p.values();
      p.SetInt("fuzz.extra", 1);
      Check(p.Save());
      eng::PlainPrefs q;
      q.Open("/d/prefs.json");
      auto want = read;
      want["fuzz.extra"] = 1;
      Check(q.values() == want);
      break;
    }
    case 1: {
      medium.files["/d/secure.key"] = kKey;
      medium.files["/d/secure.json"] = bytes;
      eng::ProtectedPrefs p;
      p.Open("/d/secure.json", "/d/secure.key");
      const auto read = p.values();
      p.SetInt("fuzz.extra", 1);
      Check(p.Save());
      eng::ProtectedPrefs q;
      q.Open("/d/secure.json", "/d/secure.key");
      auto want = read;
      want["fuzz.extra"] = 1;
      Check(q.values() == want);
      break;
    }
    default: {
      medium.files["/d/audio.json"] = bytes;
      eng::Audio a;
      a.AddBus("SFX", 1);
      a.LoadSettings("/d/audio.json");
      const float sfx = a.BusVolume("SFX");
      Check(sfx >= 0 && std::isfinite(sfx));
      a.StoreMusicVolume(a.musicVolume());
      eng::Audio b;
      b.AddBus("SFX", 1);
      b.LoadSettings("/d/audio.json");
      Check(b.BusVolume("SFX") == sfx && b.musicVolume() == a.musicVolume());
      break;
    }
  }
  eng::StoreMedium::Install(nullptr);
  return 0;
}
