/*
 * Checks that settings and the GL program move from one old data folder into separate config and
 * cache folders, and how those folders are picked from the environment. The fixture fills the old
 * folder; a test runs the move, and ExpectAllMoved compares bytes through Home(), which must name
 * the same destinations as Files(). One test kills a forked child at each step and lets the parent
 * finish the job.
 */
#include "engine/prefs/OldFiles.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <string>

#include "engine/prefs/Prefs.h"
#include "tests/prefs/PrefsFixture.h"

namespace {

using bp_test::PrefsTest;
namespace fs = std::filesystem;

// An earlier version's data folder: the settings and the GL program beside the scores.
const std::map<std::string, std::string> kOld = {
    {"prefs.json", "{\"Pref_FullScreen\":1}"},
    {"audio.json", "{\"buses\":{\"Bgm\":0.5}}"},
    {"consent.txt", "declined\n"},
    {"gl-program.bin", std::string(70000, '\x7f')},
    {"secure.json", "{\"scores\":true}"},
};

class OldFilesTest : public PrefsTest {
 protected:
  // The base SetUp must run first, since it makes `dir`. The config and cache folders are only
  // named here, not created, so the move has to make them itself.
  void SetUp() override {
    PrefsTest::SetUp();
    folders = {dir / "data", dir / "config", dir / "cache"};
    fs::create_directories(*folders.data);
    for (const auto& [name, content] : kOld) WriteRaw(*folders.data / name, content);
  }
  // The list leaves out secure.json, so that file must stay where it is. Each entry pairs a file
  // name with its destination folder, not with a full path.
  std::vector<eng::OldFile> Files() const {
    return {{"prefs.json", *folders.config},
            {"audio.json", *folders.config},
            {"consent.txt", *folders.config},
            {"gl-program.bin", *folders.cache}};
  }
  fs::path Home(const std::string& name) const {
    if (name == "secure.json") return *folders.data;
    return name == "gl-program.bin" ? *folders.cache : *folders.config;
  }
  // Every file whole in its new place and gone from the old one (scores untouched).
  void ExpectAllMoved() const {
    // ReadRaw gives an empty string for a file that isn't there, and no content in kOld is empty,
    // so a missing file fails this comparison too.
    for (const auto& [name, content] : kOld) {
      EXPECT_EQ(ReadRaw(Home(name) / name), content) << name;
      if (Home(name) != *folders.data) {
        EXPECT_FALSE(fs::exists(*folders.data / name)) << name;
      }
    }
    for (const fs::path& d : {*folders.config, *folders.cache}) {
      for (const auto& e : fs::directory_iterator(d)) {
        EXPECT_TRUE(kOld.count(e.path().filename().string())) << "left over: " << e.path();
      }
    }
  }

  eng::PlayerFolders folders;
};

TEST_F(OldFilesTest, SettingsAndCacheMoveOnceWithOneInfoLine) {
  std::vector<std::string> infos;
  const int s = eng::Log::AddSink([&](eng::LogLevel level, std::string_view text, bool) {
    if (level == eng::LogLevel::Info) infos.emplace_back(text);
  });
  eng::MoveToPlayerFolders(folders);
  ExpectAllMoved();
  eng::MoveToPlayerFolders(folders);  // nothing left to move: silent
  eng::Log::RemoveSink(s);
  // Both calls ran under the sink, so a single line shows that the second one logged nothing at
  // Info level.
  ASSERT_EQ(infos.size(), 1u);
  EXPECT_NE(
      infos[0].find("moved prefs.json, audio.json, consent.txt to " + folders.config->string() +
                    "; gl-program.bin to " + folders.cache->string()),
      std::string::npos)
      << infos[0];
  EXPECT_TRUE(errors.empty());

  // The game then reads its settings from the new folder.
  eng::Prefs::Open(folders.data, folders.config);
  // The fallback is 0 and the old file says 1, so a 1 can only come from the moved file.
  EXPECT_EQ(eng::Prefs::plain().GetInt("Pref_FullScreen", 0), 1);
  EXPECT_EQ(*eng::Prefs::configDir(), fs::absolute(*folders.config));
  eng::Prefs::Open(std::nullopt);
}

TEST_F(OldFilesTest, ANewerFileInTheNewPlaceWinsAndTheOldOneIsKept) {
  fs::create_directories(*folders.config);
  WriteRaw(*folders.config / "prefs.json", "{\"Pref_FullScreen\":0}");
  const std::vector<std::string> moved = eng::MoveOldFiles(*folders.data, Files());
  // prefs.json comes first in the list, so its conflict must not stop the files after it.
  EXPECT_EQ(moved, (std::vector<std::string>{"audio.json", "consent.txt", "gl-program.bin"}));
  EXPECT_EQ(ReadRaw(*folders.config / "prefs.json"), "{\"Pref_FullScreen\":0}");
  EXPECT_EQ(ReadRaw(*folders.data / "prefs.json"), kOld.at("prefs.json"));
}

TEST_F(OldFilesTest, OneFolderForEverythingMovesNothing) {
  EXPECT_TRUE(eng::MoveOldFiles(*folders.data, {{"prefs.json", *folders.data}}).empty());
  EXPECT_EQ(ReadRaw(*folders.data / "prefs.json"), kOld.at("prefs.json"));
}

// The move is killed (SIGKILL) before each of its steps in turn, by linking and by copying
// (as across file systems). After every kill each file is whole in the old place or the new
// one, and the next start finishes the move.
TEST_F(OldFilesTest, KilledAtEveryStepLosesNothingAndTheNextStartFinishes) {
  for (const bool copy : {false, true}) {
    int steps = 0;
    {
      // How many steps a whole move takes, in a copy of the folder.
      const fs::path probe = dir / "probe";
      fs::remove_all(probe);
      fs::create_directories(probe);
      for (const auto& [name, content] : kOld) WriteRaw(probe / name, content);
      // The hook runs once per step, so the total gives the range of `kill` in the loop below.
      eng::OldFilesOptions count{copy, [&steps] { ++steps; }};
      eng::MoveOldFiles(probe,
                        {{"prefs.json", probe / "c"},
                         {"audio.json", probe / "c"},
                         {"consent.txt", probe / "c"},
                         {"gl-program.bin", probe / "k"}},
                        count);
    }
    ASSERT_GT(steps, copy ? 20 : 12);
    for (int kill = 0; kill < steps; ++kill) {
      SCOPED_TRACE((copy ? "copying, killed before step " : "linking, killed before step ") +
                   std::to_string(kill));
      fs::remove_all(*folders.config);
      fs::remove_all(*folders.cache);
      for (const auto& [name, content] : kOld) WriteRaw(*folders.data / name, content);
      // The move runs in a child so that SIGKILL ends only that process; the folders on disk are
      // what the parent then inspects.
      const pid_t pid = ::fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        int step = 0;
        eng::OldFilesOptions o{copy, [&step, kill] {
                                 if (step++ == kill) ::kill(::getpid(), SIGKILL);
                               }};
        // A child that got past the move must leave by _exit: returning into the loop would run
        // more forks and, in the end, the fixture's TearDown on the parent's folder.
        eng::MoveOldFiles(*folders.data, Files(), o);
        ::_exit(0);
      }
      int status = 0;
      ASSERT_EQ(::waitpid(pid, &status, 0), pid);
      // A normal exit would mean that this move took fewer steps than the probe counted, so that
      // nothing was killed.
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
      for (const auto& [name, content] : kOld) {
        const bool atOld = ReadRaw(*folders.data / name) == content;
        const bool atNew = ReadRaw(Home(name) / name) == content;
        EXPECT_TRUE(atOld || atNew) << name << " is lost";
      }
      eng::MoveOldFiles(*folders.data, Files(), {copy, {}});
      ExpectAllMoved();
    }
  }
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST(PlayerFolders, FollowTheBaseDirectoriesElseHome) {
  // Copies the value into a string, because the pointer from getenv may not survive the setenv
  // calls that follow. An unset variable becomes nullopt, which `restore` turns back into unset
  // rather than empty.
  const auto keep = [](const char* name) {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  const auto home = keep("HOME"), data = keep("XDG_DATA_HOME"), config = keep("XDG_CONFIG_HOME"),
             cache = keep("XDG_CACHE_HOME");
  ::setenv("HOME", "/home/p", 1);
  ::setenv("XDG_DATA_HOME", "/x/data", 1);
  ::setenv("XDG_CONFIG_HOME", "relative/config", 1);  // not absolute: ignored
  ::unsetenv("XDG_CACHE_HOME");
  const eng::PlayerFolders f = eng::PlayerFolders::FromEnvironment();
  EXPECT_EQ(f.data, fs::path("/x/data/blockpop"));
  EXPECT_EQ(f.config, fs::path("/home/p/.config/blockpop"));
  EXPECT_EQ(f.cache, fs::path("/home/p/.cache/blockpop"));
  ::unsetenv("HOME");
  ::unsetenv("XDG_DATA_HOME");
  // With HOME gone, the relative XDG_CONFIG_HOME still set above gives no folder either, so all
  // three stay empty.
  const eng::PlayerFolders none = eng::PlayerFolders::FromEnvironment();
  EXPECT_FALSE(none.data || none.config || none.cache);
  const auto restore = [](const char* name, const std::optional<std::string>& v) {
    if (v) {
      ::setenv(name, v->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  };
  restore("HOME", home);
  restore("XDG_DATA_HOME", data);
  restore("XDG_CONFIG_HOME", config);
  restore("XDG_CACHE_HOME", cache);
}

}  // namespace
