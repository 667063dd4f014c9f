// Two runs of the game on one data folder, as real processes: the first holds the folder,
// a second refuses in one line and stores nothing, and a run killed with SIGKILL leaves the
// folder to the next with everything it saved.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

// A driver process spoken to line by line.
class DriverRun {
 public:
  explicit DriverRun(const fs::path& dir) {
    int in[2], out[2], err[2];
    EXPECT_EQ(::pipe2(in, O_CLOEXEC), 0);
    EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
    EXPECT_EQ(::pipe2(err, O_CLOEXEC), 0);
    posix_spawn_file_actions_t a;
    posix_spawn_file_actions_init(&a);
    posix_spawn_file_actions_adddup2(&a, in[0], 0);
    posix_spawn_file_actions_adddup2(&a, out[1], 1);
    posix_spawn_file_actions_adddup2(&a, err[1], 2);
    std::string exe = BP_DRIVER_EXE, flag = "--data-dir", d = dir.string();
    std::vector<char*> argv{exe.data(), flag.data(), d.data(), nullptr};
    EXPECT_EQ(::posix_spawn(&_pid, exe.c_str(), &a, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&a);
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    _in = in[1];
    _out = ::fdopen(out[0], "r");
    _err = err[0];
  }
  ~DriverRun() {
    if (_pid > 0) Kill();
    if (_in >= 0) ::close(_in);
    if (_out) std::fclose(_out);
    if (_err >= 0) ::close(_err);
  }
  // The reply to `line`, or null when the process has ended.
  json Send(const std::string& line) {
    const std::string l = line + "\n";
    if (::write(_in, l.data(), l.size()) != static_cast<ssize_t>(l.size())) return nullptr;
    char buf[1 << 16];
    std::string acc;
    while (std::fgets(buf, sizeof buf, _out)) {
      acc += buf;
      if (!acc.empty() && acc.back() == '\n') break;
    }
    if (acc.empty()) return nullptr;
    return json::parse(acc, nullptr, false);
  }
  // Closes its input; the exit status and what it wrote to stderr.
  int End(std::string* said = nullptr) {
    ::close(_in);
    _in = -1;
    return Wait(said);
  }
  void Kill() {
    ::kill(_pid, SIGKILL);
    Wait(nullptr);
  }

 private:
  int Wait(std::string* said) {
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = ::read(_err, buf, sizeof buf)) > 0;) text.append(buf, n);
    if (said) *said = text;
    int status = 0;
    ::waitpid(_pid, &status, 0);
    _pid = -1;
    return status;
  }
  pid_t _pid = -1;
  int _in = -1;
  FILE* _out = nullptr;
  int _err = -1;
};

json Protected(DriverRun& run) { return run.Send("state")["state"]["prefs"]["protected"]; }

class TwoRunsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = testing::TempDir() + "two-runs-" + std::to_string(::getpid());
    fs::remove_all(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  // A second run on the folder while `first` holds it: refused in one line, exit status 3.
  void ExpectRefused() {
    DriverRun second(dir);
    std::string said;
    const int status = second.End(&said);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
    EXPECT_NE(said.find("is in use by another run of the game"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  }
  fs::path dir;
};

TEST_F(TwoRunsTest, ASecondRunRefusesAndTheFirstKeepsEveryScoreAndSetting) {
  DriverRun first(dir);
  ASSERT_TRUE(first.Send("prefs set protected bestScore_move 7777")["ok"]);
  ASSERT_TRUE(first.Send("prefs set protected bestScore_classic 6666")["ok"]);
  ExpectRefused();
  // The first goes on storing, goes to the background and ends.
  ASSERT_TRUE(first.Send("prefs set plain Pref_UserReviewCheck 1")["ok"]);
  ExpectRefused();
  ASSERT_TRUE(first.Send("press OnSoundToggle")["ok"]);
  ASSERT_TRUE(first.Send("pause 1")["ok"]);
  ASSERT_EQ(first.End(), 0);

  DriverRun again(dir);
  const json p = Protected(again);
  EXPECT_EQ(p["bestScore_move"], 7777);
  EXPECT_EQ(p["bestScore_classic"], 6666);
  const json s = again.Send("state")["state"];
  EXPECT_EQ(s["prefs"]["plain"]["Pref_UserReviewCheck"], 1);
  EXPECT_EQ(s["audio"]["buses"]["SFX"], 0) << "the sound switched off in the first run";
}

// SIGKILL at any point of the first: the folder is free at once, and what the first had
// saved is there for the second, which then holds the folder in its turn.
TEST_F(TwoRunsTest, AKilledRunLeavesTheFolderAndWhatItSavedToTheNext) {
  for (const int commandsBeforeKill : {0, 1, 2}) {
    SCOPED_TRACE(commandsBeforeKill);
    fs::remove_all(dir);
    {
      DriverRun first(dir);
      ASSERT_TRUE(first.Send("frames 1")["ok"]);
      const char* lines[] = {"prefs set protected bestScore_timed 5000",
                             "prefs set protected bestScore_1stage 4000"};
      for (int i = 0; i < commandsBeforeKill; ++i) ASSERT_TRUE(first.Send(lines[i])["ok"]);
      ExpectRefused();
      first.Kill();
    }
    DriverRun second(dir);
    const json p = Protected(second);
    EXPECT_EQ(p.contains("bestScore_timed"), commandsBeforeKill >= 1);
    EXPECT_EQ(p.contains("bestScore_1stage"), commandsBeforeKill >= 2);
    ASSERT_TRUE(second.Send("prefs set protected bestScore_move 300")["ok"]);
    ExpectRefused();
    ASSERT_EQ(second.End(), 0);
    DriverRun third(dir);
    EXPECT_EQ(Protected(third)["bestScore_move"], 300);
  }
}

}  // namespace
