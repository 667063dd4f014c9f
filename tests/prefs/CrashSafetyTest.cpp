#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/prefs/PlainPrefs.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/ProtectedPrefs.h"
#include "tests/prefs/PrefsFixture.h"

namespace {

using bp_test::PrefsTest;

const char* const kKeys[] = {"bestScore_classic", "bestScore_timed", "classic_lastStage",
                             "classic_lastScore"};

// Every key of a store holds one generation number, or the store is empty (0). -1: a mix.
template <class Store>
int Generation(const Store& store) {
  if (store.values().empty()) return 0;
  const int g = store.GetInt(kKeys[0], -1);
  for (const char* key : kKeys) {
    if (store.GetInt(key, -1) != g) return -1;
  }
  return store.values().size() == std::size(kKeys) ? g : -1;
}

// A writer saves generation after generation, the plain store first; it is killed at a random
// moment, hundreds of times, and after each kill both stores must open without an error
// holding one whole generation each, never older than before.
TEST_F(PrefsTest, WritersKilledAtRandomMomentsLeaveOldOrNewValuesNeverAMix) {
  constexpr int kKills = 300;
  std::mt19937 random(20240611);
  int plainSeen = 0, secureSeen = 0, advanced = 0, between = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(ready[0]);
      eng::Prefs::Open(dir);
      eng::PlainPrefs& plain = eng::Prefs::plain();
      eng::ProtectedPrefs& secure = eng::Prefs::secure();
      // From the protected store's generation: the plain one is at most one ahead of it.
      int g = std::max(Generation(secure), 0);
      for (;;) {
        ++g;
        for (const char* key : kKeys) plain.SetInt(key, g);
        plain.Save();
        for (const char* key : kKeys) secure.SetInt(key, g);
        secure.Save();
        if (::write(ready[1], "s", 1) != 1) ::_exit(1);  // one generation saved
      }
    }
    ::close(ready[1]);
    // Most kills land among the saves, after one to three whole generations, however slow
    // the machine; the others anywhere from the start (the key being made, the first read).
    if (random() % 4 != 0) {
      char saved = 0;
      for (unsigned want = 1 + random() % 3; want > 0; --want) {
        ASSERT_EQ(::read(ready[0], &saved, 1), 1);
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 1500));
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ::close(ready[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself";

    eng::PlainPrefs plain;
    plain.Open(dir / "prefs.json");
    eng::ProtectedPrefs secure;
    secure.Open(dir / "secure.json", dir / "secure.key");
    const int p = Generation(plain), s = Generation(secure);
    ASSERT_TRUE(errors.empty()) << "after kill " << kill << ": " << errors.front();
    ASSERT_GE(p, plainSeen) << "after kill " << kill;
    ASSERT_GE(s, secureSeen) << "after kill " << kill;
    ASSERT_TRUE(p == s || p == s + 1) << "plain " << p << ", protected " << s;
    advanced += p > plainSeen;
    between += p == s + 1;
    plainSeen = p;
    secureSeen = s;
  }
  // Most writers got saves done before they died, and some died between their two saves.
  EXPECT_GT(advanced, kKills / 2);
  EXPECT_GT(between, 0);
}

}  // namespace
