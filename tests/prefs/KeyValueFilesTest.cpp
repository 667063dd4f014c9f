// The stores kept in a key-value storage (the browser build's localStorage), through the same
// store code the desktop uses with files.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/prefs/KeyValueFiles.h"
#include "engine/prefs/PlainPrefs.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/ProtectedPrefs.h"
#include "engine/prefs/StoreMedium.h"

namespace {

// A storage of entries that can be told to refuse writes, as a full or blocked one does.
class FakeStorage : public eng::KeyValueFiles::Storage {
 public:
  // Get honours this flag but Set does not, so a write attempted while it is false would still
  // land in the entries and be counted.
  bool available = true;
  size_t room = SIZE_MAX;  // bytes of all entries together
  bool refuse = false;
  std::map<std::string, std::string> entries;
  // Counts successful writes only; a refused or full Set returns before reaching it.
  int writes = 0;

  bool Available() override { return available; }
  std::optional<std::string> Get(const std::string& key) override {
    if (!available) return std::nullopt;
    auto it = entries.find(key);
    if (it == entries.end()) return std::nullopt;
    return it->second;
  }
  Result Set(const std::string& key, std::string_view value) override {
    if (refuse) return Result::Failed;
    // The size the storage would have after the write: the old value under the same key is skipped
    // in the sum because it gets replaced. With room 10 and an entry "k" of 8 bytes, a new 9-byte
    // value for "k" fits (1 + 9), while the same value under "m" does not (10 + 9).
    size_t used = key.size() + value.size();
    for (const auto& [k, v] : entries) {
      if (k != key) used += k.size() + v.size();
    }
    // Checked before the assignment, so a write that does not fit leaves the previous value in
    // place.
    if (used > room) return Result::Full;
    entries[key] = std::string(value);
    ++writes;
    return Result::Ok;
  }
  void Remove(const std::string& key) override { entries.erase(key); }
};

class KeyValueFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sink = eng::Log::AddSink([this](eng::LogLevel level, std::string_view text, bool) {
      if (level == eng::LogLevel::Error) errors.emplace_back(text);
    });
  }
  void TearDown() override {
    // The installed pointer is the raw one from `files`, which dies with the fixture after this
    // call, so it is taken out first.
    eng::StoreMedium::Install(nullptr);
    eng::Log::RemoveSink(sink);
  }
  // A page load: a new backend over the storage, the stores opened on it.
  void Load() {
    // `plain` and `secure` are the same objects on each load, but the backend is new, so whatever
    // it kept in memory is gone and values can only come back through `storage`.
    files = std::make_unique<eng::KeyValueFiles>(storage);
    eng::StoreMedium::Install(files.get());
    plain.Open(std::filesystem::path("/blockpop/prefs.json"));
    secure.Open(std::filesystem::path("/blockpop/secure.json"),
                std::filesystem::path("/blockpop/secure.key"));
  }

  // Declared before `files`, hence destroyed after the backend built on it.
  FakeStorage storage;
  std::unique_ptr<eng::KeyValueFiles> files;
  eng::PlainPrefs plain;
  eng::ProtectedPrefs secure;
  int sink = -1;
  std::vector<std::string> errors;
};

TEST_F(KeyValueFilesTest, ValuesSurviveAReloadAsEntriesNamedByTheirFile) {
  Load();
  plain.SetInt("Pref_UserReviewCheck", 1);
  secure.SetInt("bestScore_classic", 4200);
  ASSERT_TRUE(plain.Save());
  ASSERT_TRUE(secure.Save());
  // The entry name is the path without its leading slash.
  EXPECT_TRUE(storage.entries.count("blockpop/prefs.json"));
  EXPECT_TRUE(storage.entries.count("blockpop/secure.json"));
  ASSERT_TRUE(storage.entries.count("blockpop/secure.key"));
  EXPECT_EQ(storage.entries["blockpop/secure.key"].size(), 65u);  // 32 bytes as hex, newline

  Load();
  EXPECT_EQ(plain.GetInt("Pref_UserReviewCheck"), 1);
  EXPECT_EQ(secure.GetInt("bestScore_classic"), 4200);
  EXPECT_TRUE(errors.empty());
}

TEST_F(KeyValueFilesTest, ATamperedValueReadsAsAbsentAndTheEntryIsKeptAside) {
  Load();
  secure.SetInt("bestScore_classic", 4200);
  secure.SetInt("bestScore_timed", 900);
  ASSERT_TRUE(secure.Save());
  auto j = nlohmann::json::parse(storage.entries["blockpop/secure.json"]);
  // Only the number changes; everything else saved with the key stays as it was and no longer fits
  // it.
  j["bestScore_classic"]["value"] = 999999;
  const std::string tampered = j.dump();
  storage.entries["blockpop/secure.json"] = tampered;

  Load();
  // The damage costs just the altered key: its neighbour in the same entry still reads 900.
  EXPECT_FALSE(secure.HasKey("bestScore_classic"));
  EXPECT_EQ(secure.GetInt("bestScore_timed"), 900);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("failed their check"), std::string::npos);
  std::vector<std::string> aside;
  for (const auto& [key, value] : storage.entries) {
    if (key.rfind("blockpop/secure.json.damaged-", 0) == 0) aside.push_back(value);
  }
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(aside[0], tampered);
}

TEST_F(KeyValueFilesTest, AFullStorageKeepsPlayInMemoryWithOneErrorLine) {
  Load();
  secure.SetInt("bestScore_classic", 1000);
  ASSERT_TRUE(secure.Save());
  storage.room = 0;  // nothing more fits

  // Eight saves in four rounds, each reporting success although storage takes none of them;
  // together they may log one error.
  for (int score = 2000; score <= 5000; score += 1000) {
    secure.SetInt("bestScore_classic", score);
    EXPECT_TRUE(secure.Save());
    plain.SetInt("games", score);
    EXPECT_TRUE(plain.Save());
  }
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("storage is full"), std::string::npos);
  EXPECT_TRUE(files->inMemory());
  // What was stored before stays; the visit's own values read back from memory.
  EXPECT_NE(storage.entries["blockpop/secure.json"].find("1000"), std::string::npos);
  // Opened again on the same backend rather than through Load, which would replace it and lose the
  // 5000 held in memory.
  secure.Open(std::filesystem::path("/blockpop/secure.json"),
              std::filesystem::path("/blockpop/secure.key"));
  EXPECT_EQ(secure.GetInt("bestScore_classic"), 5000);
  EXPECT_EQ(errors.size(), 1u);
}

TEST_F(KeyValueFilesTest, BlockedStorageLeavesTheStoresInMemoryWithOneErrorLine) {
  storage.available = false;
  files = std::make_unique<eng::KeyValueFiles>(storage);
  eng::StoreMedium::Install(files.get());
  eng::Prefs::Open(std::filesystem::path("/blockpop"));
  eng::Prefs::secure().SetInt("bestScore_move", 300);
  eng::Prefs::secure().Save();
  eng::Prefs::plain().SetInt("Pref_UserReviewCheck", 1);
  eng::Prefs::plain().Save();
  // Both stores were opened and saved, yet they share one error line.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("the browser's storage cannot be used"), std::string::npos);
  EXPECT_NE(errors[0].find("kept in memory"), std::string::npos);
  EXPECT_EQ(eng::Prefs::secure().GetInt("bestScore_move"), 300);
  EXPECT_FALSE(eng::Prefs::dataDir().has_value());
  EXPECT_EQ(storage.writes, 0);
  // Prefs is reached through static calls and outlives this test, so it is reopened without a
  // folder while the backend still exists.
  eng::Prefs::Open(std::nullopt);
}

}  // namespace

namespace {

// Two tabs of the page: two sets of stores over the one storage, each saving what it changed
// into the entry as the other left it. Neither loses what the other stored, a best score
// keeps the higher value, and a tab holds the other's values after its own save.
TEST_F(KeyValueFilesTest, TwoTabsSavingInTurnKeepEachOthersValues) {
  Load();  // tab B: in Classic, its run in play
  eng::PlainPrefs plainA;
  eng::ProtectedPrefs secureA;
  plainA.Open(std::filesystem::path("/blockpop/prefs.json"));
  secureA.Open(std::filesystem::path("/blockpop/secure.json"),
               std::filesystem::path("/blockpop/secure.key"));
  for (eng::ProtectedPrefs* s : {&secure, &secureA}) {
    s->KeepHighest("bestScore_move");
    s->KeepHighest("bestScore_classic");
  }
  secure.SetInt("bestScore_classic", 500);
  ASSERT_TRUE(secure.Save());

  // Tab A finishes a Moves game; tab B, which has not seen it, goes to the background.
  secureA.SetInt("bestScore_move", 2980);
  ASSERT_TRUE(secureA.Save());
  plainA.SetInt("Pref_UserReviewCheck", 1);
  ASSERT_TRUE(plainA.Save());
  secure.SetInt("ClassicGameData", 1);
  secure.SetInt("bestScore_move", 1000);  // a stale best of its own, lower
  ASSERT_TRUE(secure.Save());
  plain.SetString("lang", "fr");
  ASSERT_TRUE(plain.Save());
  EXPECT_EQ(secure.GetInt("bestScore_move"), 2980) << "tab B holds tab A's best now";
  EXPECT_EQ(plain.GetInt("Pref_UserReviewCheck"), 1);

  // A removal in one tab stays removed; the other's later save does not bring it back.
  secureA.DeleteKey("bestScore_classic");
  ASSERT_TRUE(secureA.Save());
  EXPECT_EQ(secureA.GetInt("ClassicGameData"), 1);
  secure.SetInt("ClassicGameData", 2);
  ASSERT_TRUE(secure.Save());

  Load();
  EXPECT_EQ(secure.GetInt("bestScore_move"), 2980);
  EXPECT_FALSE(secure.HasKey("bestScore_classic"));
  EXPECT_EQ(secure.GetInt("ClassicGameData"), 2);
  EXPECT_EQ(plain.GetInt("Pref_UserReviewCheck"), 1);
  EXPECT_EQ(plain.GetString("lang"), "fr");
  EXPECT_TRUE(errors.empty()) << errors[0];
}

}  // namespace
