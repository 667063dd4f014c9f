/*
 * Checks that the plain and protected preference stores bring values back with their types and
 * come through damaged files, edited values, a lost key, a process killed in mid-save and an
 * unusable folder. A typical test saves through one store object, changes the files by hand, then
 * opens a second object on the same paths, so that what it reads comes from disk and not from
 * memory. The fixture's `errors` holds what was logged, and Aside lists the copies kept of damaged
 * files. Counts of both matter as much as the values: one damaged file must give one error line
 * and one copy.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/prefs/AtomicFile.h"
#include "engine/prefs/PlainPrefs.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/ProtectedPrefs.h"
#include "tests/prefs/PrefsFixture.h"

namespace fs = std::filesystem;

namespace {

using bp_test::PrefsTest;

TEST_F(PrefsTest, PlainValuesSurviveAReopenWithTheirTypes) {
  eng::PlainPrefs p;
  p.Open(dir / "prefs.json");
  p.SetInt("BestScore", 12345);
  p.SetFloat("Volume", 0.25f);
  p.SetString("Name", "Zoë ⭐");
  ASSERT_TRUE(p.Save());
  // The mask leaves just the nine read, write and execute bits, so the mode must be exactly 0600:
  // nothing for group or others.
  EXPECT_EQ(fs::status(dir / "prefs.json").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);

  eng::PlainPrefs q;
  q.Open(dir / "prefs.json");
  EXPECT_EQ(q.GetInt("BestScore"), 12345);
  EXPECT_FLOAT_EQ(q.GetFloat("Volume"), 0.25f);
  EXPECT_EQ(q.GetString("Name"), "Zoë ⭐");
  // A value read as another type, or missing, gives the default.
  EXPECT_EQ(q.GetInt("Volume", -1), -1);
  EXPECT_EQ(q.GetString("Missing", "x"), "x");
  // The third store below shows that the deletion reached the file and took no other key with it.
  q.DeleteKey("Name");
  EXPECT_FALSE(q.HasKey("Name"));
  ASSERT_TRUE(q.Save());
  eng::PlainPrefs r;
  r.Open(dir / "prefs.json");
  EXPECT_FALSE(r.HasKey("Name"));
  EXPECT_TRUE(r.HasKey("BestScore"));
  EXPECT_TRUE(errors.empty());
}

TEST_F(PrefsTest, DamagedPlainFilesReadAsEmptyAndAreKeptAside) {
  // The binary case passes its length of 5 because its first byte is NUL: built from the bare
  // literal, the string would be empty and only repeat the first case.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"empty", ""},
      {"truncated", "{\"BestScore\": 12"},
      {"not an object", "[1, 2, 3]"},
      {"binary", std::string("\x00\xff\xfe{\x01", 5)},
  };
  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    // Each case starts in a fresh folder with no errors, otherwise the counts of one below would
    // add up from case to case.
    fs::remove_all(dir);
    fs::create_directory(dir);
    errors.clear();
    WriteRaw(dir / "prefs.json", bytes);
    eng::PlainPrefs p;
    p.Open(dir / "prefs.json");
    EXPECT_TRUE(p.values().empty());
    EXPECT_EQ(errors.size(), 1u);
    const auto aside = Aside("prefs.json");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadRaw(dir / aside[0]), bytes);  // the damaged original is kept as it was
    // A save after the damage must write a new prefs.json and leave the copy alone, hence the
    // second comparison of its bytes.
    p.SetInt("a", 1);
    EXPECT_TRUE(p.Save());
    EXPECT_EQ(ReadRaw(dir / aside[0]), bytes);
  }
}

TEST_F(PrefsTest, AHandEditedValueOfNoKnownTypeIsDroppedAndTheRestKept) {
  // An array is no type the store knows, and 99999999999 is above 2147483647, the largest 32-bit
  // int. Both entries go, yet they share one error line and one copy of the file.
  const std::string edited = R"({"good": 3, "bad": [1], "huge": 99999999999})";
  WriteRaw(dir / "prefs.json", edited);
  eng::PlainPrefs p;
  p.Open(dir / "prefs.json");
  EXPECT_EQ(p.GetInt("good"), 3);
  EXPECT_FALSE(p.HasKey("bad"));
  EXPECT_FALSE(p.HasKey("huge"));
  EXPECT_EQ(errors.size(), 1u);
  const auto aside = Aside("prefs.json");
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(ReadRaw(dir / aside[0]), edited);
  // The good value is already back in the file: a game killed before its next save keeps it.
  eng::PlainPrefs q;
  // The test never calls p.Save(), so the file q reads was rewritten by p.Open itself. The error
  // count stays at 1 because that rewritten file no longer holds the two bad entries.
  q.Open(dir / "prefs.json");
  EXPECT_EQ(q.GetInt("good"), 3);
  EXPECT_EQ(q.values().size(), 1u);
  EXPECT_EQ(errors.size(), 1u);
}

TEST_F(PrefsTest, ProtectedValuesRoundTripAndTheKeyIsOwnerOnly) {
  eng::ProtectedPrefs p;
  p.Open(dir / "secure.json", dir / "secure.key");
  p.SetInt("BestScore", 5000);
  p.SetInt("Stage", -3);
  ASSERT_TRUE(p.Save());
  EXPECT_EQ(fs::status(dir / "secure.key").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  // The key is not in the program: two folders get two different keys.
  char other[] = "/tmp/bp-prefs-XXXXXX";
  // mkdtemp writes the chosen name over the X's, so `other` has to be a writable array and not a
  // pointer to a literal.
  ASSERT_NE(::mkdtemp(other), nullptr);
  eng::ProtectedPrefs o;
  o.Open(fs::path(other) / "secure.json", fs::path(other) / "secure.key");
  EXPECT_NE(ReadRaw(fs::path(other) / "secure.key"), ReadRaw(dir / "secure.key"));
  fs::remove_all(other);

  eng::ProtectedPrefs q;
  q.Open(dir / "secure.json", dir / "secure.key");
  EXPECT_EQ(q.GetInt("BestScore"), 5000);
  EXPECT_EQ(q.GetInt("Stage"), -3);
  EXPECT_TRUE(errors.empty());
}

TEST_F(PrefsTest, TamperedProtectedValuesReadAsAbsent) {
  {
    eng::ProtectedPrefs p;
    p.Open(dir / "secure.json", dir / "secure.key");
    p.SetInt("BestScore", 5000);
    p.SetInt("Stage", 4);
    p.SetInt("Coins", 10);
    ASSERT_TRUE(p.Save());
  }
  // Edits the parsed JSON rather than the text, so the file stays well formed and only the check
  // of each value against its MAC can reject an entry. Stage is left as it was, to show that one
  // bad entry doesn't cost the good ones.
  auto j = nlohmann::json::parse(ReadRaw(dir / "secure.json"));
  j["BestScore"]["value"] = 999999;             // value edited, old MAC kept
  j["Coins"]["mac"] = j["Stage"]["mac"];        // a MAC copied from another key
  j["Forged"] = {{"value", 1}, {"mac", "00"}};  // made up
  WriteRaw(dir / "secure.json", j.dump());
  // Taken before Open, which replaces the file; the copy kept aside is compared with these bytes.
  const std::string tampered = ReadRaw(dir / "secure.json");

  eng::ProtectedPrefs q;
  q.Open(dir / "secure.json", dir / "secure.key");
  EXPECT_FALSE(q.HasKey("BestScore"));
  EXPECT_FALSE(q.HasKey("Coins"));
  EXPECT_FALSE(q.HasKey("Forged"));
  EXPECT_EQ(q.GetInt("Stage"), 4);
  // Three entries were rejected, but the error is counted per file, not per entry. It is still 1
  // after r opens, since the save left no rejected entry behind.
  EXPECT_EQ(errors.size(), 1u);
  const auto aside = Aside("secure.json");
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(ReadRaw(dir / aside[0]), tampered);
  ASSERT_TRUE(q.Save());
  eng::ProtectedPrefs r;
  r.Open(dir / "secure.json", dir / "secure.key");
  EXPECT_EQ(r.GetInt("Stage"), 4);
  EXPECT_EQ(errors.size(), 1u);
}

TEST_F(PrefsTest, ALostOrDamagedKeyMakesEveryValueAbsentButKeepsTheFile) {
  {
    eng::ProtectedPrefs p;
    p.Open(dir / "secure.json", dir / "secure.key");
    p.SetInt("BestScore", 5000);
    ASSERT_TRUE(p.Save());
  }
  // With the key gone no stored MAC can be checked, so the intact secure.json is set aside as
  // well. That makes two copies and two errors, one for each file.
  WriteRaw(dir / "secure.key", "not a key\n");
  eng::ProtectedPrefs q;
  q.Open(dir / "secure.json", dir / "secure.key");
  EXPECT_FALSE(q.HasKey("BestScore"));
  EXPECT_EQ(Aside("secure.key").size(), 1u);
  EXPECT_EQ(Aside("secure.json").size(), 1u);
  EXPECT_EQ(errors.size(), 2u);
}

// Runs `save` in a child that is killed right before its temp file takes the store's place.
template <class F>
void SaveAndDieBeforeReplace(F save) {
  // The hook is set after the fork, in the child's own copy of memory, so the parent's later saves
  // run as usual. _exit ends the child without destructors or test reporting, much as a kill
  // would. The status 42 proves the hook was reached: a save that never got that far would end in
  // 0. The ASSERTs return from this helper alone; the calling test goes on.
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    eng::AtomicFile::SetBeforeReplaceHook([](const fs::path&) { ::_exit(42); });
    save();
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 42);
}

TEST_F(PrefsTest, AProcessKilledDuringASaveLeavesTheOldContentWhole) {
  {
    eng::PlainPrefs p;
    p.Open(dir / "prefs.json");
    p.SetInt("BestScore", 100);
    ASSERT_TRUE(p.Save());
    eng::ProtectedPrefs s;
    s.Open(dir / "secure.json", dir / "secure.key");
    s.SetInt("BestScore", 100);
    ASSERT_TRUE(s.Save());
  }
  // The child opens the store again instead of sharing one with the parent, so it goes through the
  // whole path of load, change and save.
  SaveAndDieBeforeReplace([this] {
    eng::PlainPrefs p;
    p.Open(dir / "prefs.json");
    p.SetInt("BestScore", 200);
    p.Save();
  });
  SaveAndDieBeforeReplace([this] {
    eng::ProtectedPrefs s;
    s.Open(dir / "secure.json", dir / "secure.key");
    s.SetInt("BestScore", 200);
    s.Save();
  });
  eng::PlainPrefs p;
  p.Open(dir / "prefs.json");
  EXPECT_EQ(p.GetInt("BestScore"), 100);
  eng::ProtectedPrefs s;
  s.Open(dir / "secure.json", dir / "secure.key");
  EXPECT_EQ(s.GetInt("BestScore"), 100);
  EXPECT_TRUE(errors.empty());
  // The dead writer's temp files are the only thing left over; old ones are cleared at open.
  const std::string prefix = eng::AtomicFile::TempPrefix(dir / "prefs.json");
  int leftovers = 0;
  for (const auto& e : fs::directory_iterator(dir)) {
    // rfind with position 0 is a starts-with test, and its bool adds 1 to the count for each
    // match.
    leftovers += e.path().filename().string().rfind(prefix, 0) == 0;
  }
  // Both children died, but the protected store's temp file doesn't begin with this prefix. The
  // one left also shows that reopening prefs.json above spared a temp file this young.
  EXPECT_EQ(leftovers, 1);
  // A limit of minus one second makes even a file written just now old enough to be removed.
  eng::AtomicFile::RemoveLeftovers(dir / "prefs.json", std::chrono::seconds(-1));
  leftovers = 0;
  for (const auto& e : fs::directory_iterator(dir)) {
    leftovers += e.path().filename().string().rfind(prefix, 0) == 0;
  }
  EXPECT_EQ(leftovers, 0);
}

TEST_F(PrefsTest, AnUnusableDataFolderGivesOneErrorAndMemoryOnlyStores) {
  // A regular file in the path stops the folder from being made even for root, which a permission
  // bit would not.
  WriteRaw(dir / "file", "x");
  eng::Prefs::Open(dir / "file" / "sub");  // a file is in the way: the folder can't be made
  EXPECT_FALSE(eng::Prefs::dataDir().has_value());
  EXPECT_EQ(errors.size(), 1u);
  eng::Prefs::plain().SetInt("a", 1);
  // With no folder at all, Save still reports success and the values live in memory.
  EXPECT_TRUE(eng::Prefs::plain().Save());
  EXPECT_EQ(eng::Prefs::plain().GetInt("a"), 1);
  eng::Prefs::secure().SetInt("b", 2);
  EXPECT_EQ(eng::Prefs::secure().GetInt("b"), 2);

  eng::Prefs::Open(dir / "new" / "data");  // missing folders are made
  ASSERT_TRUE(eng::Prefs::dataDir().has_value());
  eng::Prefs::secure().SetInt("b", 2);
  EXPECT_TRUE(eng::Prefs::secure().Save());
  EXPECT_TRUE(fs::exists(dir / "new" / "data" / "secure.json"));
  // The stores behind Prefs are shared by the whole process, so the folder is let go before the
  // fixture removes it.
  eng::Prefs::Open(std::nullopt);
}

}  // namespace
