#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/prefs/Prefs.h"
#include "tests/prefs/PrefsFixture.h"

namespace fs = std::filesystem;

namespace {

using bp_test::PrefsTest;

class OddFileTest : public PrefsTest {
 protected:
  void TearDown() override {
    eng::Prefs::Open(std::nullopt);
    std::error_code ec;
    fs::remove_all(outside, ec);
    PrefsTest::TearDown();
  }
  // A file of the player's outside the data folder, open to others.
  fs::path Outside(const std::string& content) {
    outside = dir.string() + "-outside";
    fs::create_directories(outside);
    const fs::path file = outside / "notes.txt";
    WriteRaw(file, content);
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::others_read);
    return file;
  }
  fs::path outside;
};

// Every store file and the key, as a link to a file elsewhere and as a dangling link: the
// link is kept aside under its damaged name with one line, never followed, and a fresh file
// takes its place, so that what is stored from then on is saved.
TEST_F(OddFileTest, ALinkInPlaceOfAStoreOrTheKeyIsKeptAsideNeverFollowed) {
  for (const std::string name : {"secure.key", "secure.json", "prefs.json", "audio.json"}) {
    for (const bool dangling : {false, true}) {
      SCOPED_TRACE(name + (dangling ? " (dangling)" : " (to a file elsewhere)"));
      fs::remove_all(dir);
      fs::create_directories(dir);
      errors.clear();
      const std::string text = "{\"bestScore_classic\": 5}\n";
      const fs::path target = Outside(text);
      fs::create_symlink(dangling ? outside / "gone" : target, dir / name);

      eng::Prefs::Open(dir);
      eng::Audio audio;
      audio.LoadSettings(dir / "audio.json");
      EXPECT_EQ(errors.size(), 1u) << (errors.empty() ? "" : errors[0]);
      ASSERT_EQ(Aside(name).size(), 1u);
      EXPECT_TRUE(fs::is_symlink(dir / Aside(name)[0]));
      EXPECT_FALSE(eng::Prefs::secure().HasKey("bestScore_classic"));
      // The file outside is as it was: content and mode.
      EXPECT_EQ(ReadRaw(target), text);
      EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
                fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                    fs::perms::others_read);
      EXPECT_FALSE(fs::exists(outside / "gone"));

      eng::Prefs::secure().SetInt("bestScore_classic", 7777);
      eng::Prefs::plain().SetInt("Pref_UserReviewCheck", 1);
      EXPECT_TRUE(eng::Prefs::secure().Save());
      EXPECT_TRUE(eng::Prefs::plain().Save());
      audio.StoreBusVolume("SFX", 0);
      errors.clear();
      eng::Prefs::Open(dir);
      EXPECT_EQ(eng::Prefs::secure().GetInt("bestScore_classic"), 7777);
      EXPECT_EQ(eng::Prefs::plain().GetInt("Pref_UserReviewCheck"), 1);
      EXPECT_TRUE(errors.empty()) << errors[0];
      EXPECT_FALSE(fs::is_symlink(dir / name));
      eng::Prefs::Open(std::nullopt);
    }
  }
}

// A data folder that is not one: the stores live in memory with one line, and nothing is
// made or changed there. A link to a folder is the player's own choice (a folder on another
// disk) and is used.
TEST_F(OddFileTest, ADataFolderThatIsNotAFolderKeepsTheStoresInMemory) {
  const fs::path data = dir / "data";
  const std::function<void()> make[] = {
      [&] { WriteRaw(data, "x"); },
      [&] { ASSERT_EQ(::mkfifo(data.c_str(), 0600), 0); },
      [&] {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", data.c_str());
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        ::close(fd);
      },
      [&] { fs::create_symlink(dir / "nowhere", data); },
  };
  for (const auto& odd : make) {
    fs::remove(data);
    odd();
    errors.clear();
    eng::Prefs::Open(data);
    EXPECT_FALSE(eng::Prefs::dataDir().has_value());
    EXPECT_EQ(errors.size(), 1u);
    eng::Prefs::secure().SetInt("bestScore_classic", 1);
    EXPECT_TRUE(eng::Prefs::secure().Save());
    EXPECT_EQ(fs::directory_iterator(dir) != fs::directory_iterator(), true);
    EXPECT_FALSE(fs::exists(dir / "nowhere"));
    std::error_code ec;
    EXPECT_FALSE(fs::is_directory(data, ec));
  }

  fs::remove(data);
  fs::create_directories(dir / "elsewhere");
  fs::create_symlink(dir / "elsewhere", data);
  errors.clear();
  eng::Prefs::Open(data);
  eng::Prefs::secure().SetInt("bestScore_classic", 3);
  EXPECT_TRUE(eng::Prefs::secure().Save());
  EXPECT_TRUE(errors.empty());
  EXPECT_TRUE(fs::exists(dir / "elsewhere" / "secure.json"));
}

}  // namespace
