#pragma once

#include <cstdint>
#include <string_view>

// What the play scene asks of the platform services (ads, the sound switch). The services install
// their implementation; until one is installed, and whenever the play scene runs without them (the
// driver can load it directly), every call does nothing.
class PlayServices {
 public:
  virtual ~PlayServices() = default;

  virtual void ShowBannerAd() {}
  virtual void HideBannerAd() {}
  virtual void ShowFullBanner(float delay, bool gameOver) {
    (void)delay;
    (void)gameOver;
  }
  // The global sound switch (true: sound on).
  virtual void SetSoundOn(bool on) { (void)on; }

  // The installed services, or a stand-in whose calls do nothing.
  static PlayServices& Get() {
    static PlayServices none;
    return _installed ? *_installed : none;
  }
  // The caller keeps ownership; pass null to remove.
  static void Install(PlayServices* services) { _installed = services; }

 private:
  static inline PlayServices* _installed = nullptr;
};
