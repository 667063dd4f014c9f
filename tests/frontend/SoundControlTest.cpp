#include <fstream>
#include <string>

#include "engine/ui/Image.h"
#include "tests/title/TitleFixture.h"

namespace {

using json = nlohmann::json;

class SoundControl : public TitleTest {
 protected:
  json Audio() { return State()["audio"]; }
  static json Buses(double sfx, double bgm) { return {{"Bgm", bgm}, {"SFX", sfx}}; }
  // The picture the title's sound switch shows.
  static std::string TitleSoundPicture() {
    const eng::Toggle* t = title() ? title()->soundToggle.get() : nullptr;
    const eng::GameObject* look = t ? t->gameObject()->Find("Background") : nullptr;
    const eng::Image* image = look ? look->GetComponent<eng::Image>() : nullptr;
    return image && image->sprite ? image->sprite->name() : "<none>";
  }
};

// Either scene's switch mutes both buses at once and stores 0 for both; a relaunch shows the
// title's switch on (sound off) and keeps the buses at 0, also after the late audio step.
TEST_F(SoundControl, OffInEitherSceneStaysOffAfterARelaunchAndOnRestoresFourAndTwo) {
  for (const bool inPlay : {false, true}) {
    SCOPED_TRACE(inPlay ? "play scene" : "title scene");
    dir.clear();
    Launch(true);
    Frames(70);
    ASSERT_EQ(Audio()["buses"], Buses(4, 2));
    if (inPlay) {
      Cmd("press OnPlayButton");
      Frames(60);
      ASSERT_EQ(State()["scene"], 1);
    }
    Cmd("press OnSoundToggle 1");
    json a = Audio();
    EXPECT_EQ(a["buses"], Buses(0, 0));
    EXPECT_EQ(a["stored"]["buses"], Buses(0, 0));
    if (!inPlay) {
      EXPECT_EQ(TitleSoundPicture(), "title/icon/sound-off");
    }

    Launch(true);
    EXPECT_EQ(State()["title"]["soundToggle"], true);
    EXPECT_EQ(TitleSoundPicture(), "title/icon/sound-off");
    EXPECT_EQ(Audio()["buses"], Buses(0, 0));
    Frames(70);
    EXPECT_EQ(Audio()["buses"], Buses(0, 0));
    Cmd("press OnSoundToggle 0");
    a = Audio();
    EXPECT_EQ(a["buses"], Buses(4, 2));
    EXPECT_EQ(a["stored"]["buses"], Buses(4, 2));
    EXPECT_EQ(TitleSoundPicture(), "title/icon/sound-on");
    driver.reset();
    std::filesystem::remove_all(dir);
  }
}

// The settings popup: effects go to 1.0 (not 4.0) or 0 on the "SFX" bus, music to 0.5 or 0 on
// the playlist, each stored; the "Bgm" bus is left alone. A new popup reads the live volumes.
TEST_F(SoundControl, TheSettingsPopupSwitchesMusicAndEffectsApart) {
  Launch();
  Frames(70);
  Cmd("press OnSettingsButton");
  Frames(1);
  EXPECT_EQ(State()["settings"], json({{"music", true}, {"effects", true}}));
  json ev = Events();
  EXPECT_TRUE(Has(Logs(ev), "BGM On : True"));
  EXPECT_TRUE(Has(Logs(ev), "SFX On : True"));

  Cmd("press OnSFXToggle");
  json a = Audio();
  EXPECT_EQ(a["buses"], Buses(0, 2));
  EXPECT_EQ(a["stored"]["buses"]["SFX"], 0.0);
  Cmd("press OnSFXToggle");
  a = Audio();
  EXPECT_EQ(a["buses"], Buses(1, 2));
  EXPECT_EQ(a["stored"]["buses"]["SFX"], 1.0);
  Cmd("press OnBGMToggle");
  a = Audio();
  EXPECT_EQ(a["music"], 0.0);
  EXPECT_EQ(a["stored"]["music"], 0.0);
  EXPECT_EQ(a["buses"], Buses(1, 2));
  ev = Events();
  EXPECT_TRUE(Has(Logs(ev), "OnSFXToggle : False"));
  EXPECT_TRUE(Has(Logs(ev), "OnSFXToggle : True"));
  EXPECT_TRUE(Has(Logs(ev), "OnBGMToggle : False"));

  Cmd("press OnCloseButton");
  EXPECT_TRUE(Has(Logs(Events()), "OnCloseButton"));
  Frames(20);
  EXPECT_TRUE(State()["settings"].is_null()) << "dismissed and destroyed";
  Cmd("press OnSettingsButton");
  Frames(1);
  EXPECT_EQ(State()["settings"], json({{"music", false}, {"effects", true}}));
  Cmd("press OnBGMToggle");
  EXPECT_EQ(Audio()["music"], 0.5);
  EXPECT_EQ(Audio()["stored"]["music"], 0.5);
}

// Effects switched off in the settings: the next title start shows sound off and, a second
// later, brings "Bgm" down to 0 as well. Effects at 1.0: a second after start both buses go
// to their on volumes (4.0 and 2.0).
TEST_F(SoundControl, TheLateAudioStepBringsBgmInLineWithSfxOneSecondAfterStart) {
  struct Case {
    const char* name;
    int sfxToggles;  // presses of the effects switch: 1 off, 2 back on at 1.0
    json before, after;
  };
  const Case cases[] = {{"effects off", 1, Buses(0, 2), Buses(0, 0)},
                        {"effects at 1.0", 2, Buses(1, 2), Buses(4, 2)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.clear();
    Launch(true);
    Frames(70);
    Cmd("press OnSettingsButton");
    Frames(1);
    for (int i = 0; i < c.sfxToggles; ++i) Cmd("press OnSFXToggle");
    Launch(true);
    EXPECT_EQ(State()["title"]["soundToggle"], c.after["SFX"] == 0.0);
    Frames(59);
    EXPECT_EQ(Audio()["buses"], c.before);
    Frames(1);
    EXPECT_EQ(Audio()["buses"], c.after);
    EXPECT_EQ(Audio()["stored"]["buses"], c.after);
    driver.reset();
    std::filesystem::remove_all(dir);
  }
}

// Stored volumes that no setting writes (negative, huge, not numbers) read as the defaults
// with an error line; the game then sets and stores its own.
TEST_F(SoundControl, BadStoredVolumesReadAsDefaults) {
  Launch(true);
  driver.reset();
  std::ofstream(std::filesystem::path(dir) / "audio.json")
      << R"({"buses": {"SFX": -2, "Bgm": "loud"}, "music": 1e12})";
  Launch(true);
  json a = Audio();
  EXPECT_EQ(a["buses"], Buses(1, 1));
  EXPECT_EQ(a["music"], 1.0);
  EXPECT_EQ(State()["title"]["soundToggle"], false) << "sound counts as on";
  int errors = 0;
  for (const json& e : Of(Events(), "log")) errors += e["level"] == "error";
  EXPECT_EQ(errors, 1);
  Frames(60);
  EXPECT_EQ(Audio()["stored"]["buses"], Buses(4, 2));
}

}  // namespace
