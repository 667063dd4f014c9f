#pragma once

// What the play scene asks of the sound switch. The sound service installs its
// implementation; until one is installed, and whenever the play scene runs without it (the
// driver can load it directly), the call does nothing. (The ads go to the ad service,
// services/AdManager.h.)
class PlayServices {
 public:
  virtual ~PlayServices() = default;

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
