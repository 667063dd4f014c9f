/*
 * Checks what the preference stores do when files are intact but permissions are in the way: an
 * unreadable file, a read-only folder, a key open to others. WriteStores first leaves a sound set
 * of files, then a test changes a mode and opens the stores in an unprivileged child, because root
 * would pass over the mode bits. The child returns its failures as text and the parent expects
 * that text to be empty. The parent then restores the modes where it needs to and compares the
 * folder with a snapshot, byte for byte.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/prefs/PlainPrefs.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/ProtectedPrefs.h"
#include "tests/prefs/PrefsFixture.h"
#include "tests/support/Unprivileged.h"

namespace fs = std::filesystem;

namespace {

using bp_test::PrefsTest;

// Failures seen inside a child process, handed back as one text.
struct Checks {
  // A gtest failure recorded in the child would be lost with it, so checks there add to this
  // string. Empty means that they all held.
  std::string failures;
  void Expect(bool ok, const std::string& what) {
    if (!ok) failures += what + "; ";
  }
};

// Adds to the fixture a way to fill the folder and a way to snapshot it; a test calls WriteStores
// before it takes its snapshot.
class StoreFaultTest : public PrefsTest {
 protected:
  // Both stores with a value each, and the audio settings, as a game leaves them.
  void WriteStores() {
    eng::Prefs::Open(dir);
    eng::Prefs::secure().SetInt("bestScore_classic", 1200);
    eng::Prefs::plain().SetInt("Pref_UserReviewCheck", 1);
    ASSERT_TRUE(eng::Prefs::secure().Save());
    ASSERT_TRUE(eng::Prefs::plain().Save());
    eng::Audio audio;
    audio.LoadSettings(dir / "audio.json");
    audio.StoreBusVolume("SFX", 0);
    // Lets go of the folder, so the next Open has to read the files again instead of finding the
    // values in memory.
    eng::Prefs::Open(std::nullopt);
    ASSERT_TRUE(errors.empty());
  }
  // Maps each file name to its bytes. Comparing two of these maps also catches a file that was
  // added, removed or renamed, such as a stray temp file or a copy set aside.
  std::map<std::string, std::string> Files() const {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) {
      out[e.path().filename().string()] = ReadRaw(e.path());
    }
    return out;
  }
};

TEST_F(StoreFaultTest, AnUnreadableFileIsNotDamagedTheStoreKeepsToMemoryAndLeavesIt) {
  WriteStores();
  const auto before = Files();
  for (const char* name : {"secure.json", "secure.key", "prefs.json"}) {
    SCOPED_TRACE(name);
    errors.clear();
    fs::permissions(dir / name, fs::perms::none);
    const std::string failures = bp_test::RunUnprivileged([&] {
      Checks c;
      eng::Prefs::Open(dir);
      // True for secure.json and secure.key, false for prefs.json. Losing either of the first two
      // disables the protected store alone, so every check below compares with this flag: for
      // secure.key, HasKey on the protected store must be false and on the plain one true.
      const bool secureHit = std::string(name).rfind("secure", 0) == 0;
      eng::ProtectedPrefs& secure = eng::Prefs::secure();
      eng::PlainPrefs& plain = eng::Prefs::plain();
      c.Expect(errors.size() == 1, "one error line, got " + std::to_string(errors.size()));
      c.Expect(secure.HasKey("bestScore_classic") != secureHit, "protected values");
      c.Expect(plain.HasKey("Pref_UserReviewCheck") == secureHit, "plain values");
      c.Expect(secure.problem().empty() != secureHit, "protected store's state");
      c.Expect(plain.problem().empty() == secureHit, "plain store's state");
      // Play goes on in memory; nothing is written over the player's file.
      secure.SetInt("bestScore_classic", 5);
      plain.SetInt("Pref_UserReviewCheck", 5);
      c.Expect(secure.Save() != secureHit, "protected save");
      c.Expect(plain.Save() == secureHit, "plain save");
      c.Expect(secure.GetInt("bestScore_classic") == 5, "protected value in memory");
      eng::Prefs::Open(std::nullopt);
      return c.failures;
    });
    EXPECT_EQ(failures, "");
    // Files() reads every file, so this one must be readable again first.
    fs::permissions(dir / name, fs::perms::owner_read | fs::perms::owner_write);
    // Only the store that could be read saved anything.
    auto after = Files();
    const std::string other = std::string(name) == "prefs.json" ? "secure.json" : "prefs.json";
    EXPECT_NE(after[other], before.at(other));
    // The other store saved a 5, so its file rightly differs. Putting the old bytes back in the
    // map lets one comparison cover everything else in the folder.
    after[other] = before.at(other);
    EXPECT_EQ(after, before);
    // Undoes the other store's save for the next turn. `before` is not taken again, so writing the
    // same values must give the same bytes, MACs included.
    WriteStores();
  }
}

TEST_F(StoreFaultTest, AReadOnlyDataFolderIsReadAndChangesStayInMemory) {
  WriteStores();
  WriteRaw(dir / "broken.json", "{");  // a damaged store there is not touched either
  const auto before = Files();
  // Read and execute without write on a folder lets its files be listed and opened, but none
  // created, renamed or removed. A save through a temp file and a copy set aside both need those.
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
  const std::string failures = bp_test::RunUnprivileged([&] {
    Checks c;
    eng::Prefs::Open(dir);
    c.Expect(errors.size() == 1, "one line says so");
    c.Expect(eng::Prefs::dataDir().has_value(), "the folder is in use");
    c.Expect(eng::Prefs::secure().GetInt("bestScore_classic") == 1200, "protected value read");
    c.Expect(eng::Prefs::plain().GetInt("Pref_UserReviewCheck") == 1, "plain value read");
    eng::Audio audio;
    // The bus starts at 4, so the 0 expected below can only have come from the settings file.
    audio.AddBus("SFX", 4);
    audio.LoadSettings(dir / "audio.json");
    c.Expect(audio.BusVolume("SFX") == 0, "audio settings read");
    eng::Prefs::secure().SetInt("bestScore_classic", 3000);
    c.Expect(!eng::Prefs::secure().Save(), "a save reports that nothing reached the file");
    c.Expect(eng::Prefs::secure().GetInt("bestScore_classic") == 3000, "kept in memory");
    audio.StoreBusVolume("SFX", 4);
    eng::PlainPrefs broken;
    broken.Open(dir / "broken.json");
    c.Expect(broken.values().empty(), "a damaged file reads as empty");
    c.Expect(errors.size() == 2, "saves say nothing more; the damaged file one line");
    eng::Prefs::Open(std::nullopt);
    return c.failures;
  });
  EXPECT_EQ(failures, "");
  // Write access comes back so that the folder can be cleaned up. The snapshot then shows that
  // broken.json kept its name and that the audio change was not written either.
  fs::permissions(dir, fs::perms::owner_all);
  EXPECT_EQ(Files(), before);
}

TEST_F(StoreFaultTest, AKeyFileOthersCanReadIsMadeOwnerOnlyOrRefused) {
  WriteStores();
  // Mode 0644. The store is expected to tighten it to 0600, log one line and still use the key.
  fs::permissions(dir / "secure.key", fs::perms::owner_read | fs::perms::owner_write |
                                          fs::perms::group_read | fs::perms::others_read);
  eng::ProtectedPrefs p;
  p.Open(dir / "secure.json", dir / "secure.key");
  EXPECT_EQ(p.GetInt("bestScore_classic"), 1200);
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_EQ(fs::status(dir / "secure.key").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);

  // Someone else's key, open to all: it can't be made private, so it is not used.
  errors.clear();
  // Compares two bools: the change of owner must succeed for root and fail for anyone else.
  // Without root the test stops here as skipped.
  ASSERT_EQ(::chown((dir / "secure.key").c_str(), 65534, 65534) == 0, ::geteuid() == 0);
  if (::geteuid() != 0) GTEST_SKIP() << "making a file someone else's needs root";
  // The child can read the key through the others bit but, not being its owner, can't change the
  // mode. So the refusal comes from the store's own rule and not from a failed read.
  fs::permissions(dir / "secure.key",
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
  const auto before = Files();
  const std::string failures = bp_test::RunUnprivileged([&] {
    Checks c;
    eng::ProtectedPrefs q;
    q.Open(dir / "secure.json", dir / "secure.key");
    c.Expect(!q.HasKey("bestScore_classic"), "no value without a key");
    c.Expect(!q.problem().empty(), "memory only");
    c.Expect(errors.size() == 1, "one line");
    return c.failures;
  });
  EXPECT_EQ(failures, "");
  EXPECT_EQ(Files(), before);
}

}  // namespace
