// The command lines of the driver, the bot and the soak (the game's own: tests/desktop):
// --help and --version exit 0 on stdout, a mistake is one line and the usage on stderr, exit 2.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "BuildVersion.h"

namespace {

struct Ran {
  int status = -1;
  std::string out, err;
};

// `command` through the shell, its streams captured.
Ran Shell(const std::string& command) {
  char errName[] = "/tmp/bp-cli-XXXXXX";
  const int fd = ::mkstemp(errName);
  if (fd < 0) return {};
  ::close(fd);
  Ran r;
  FILE* p = ::popen((command + " 2>" + errName + " </dev/null").c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  const int status = ::pclose(p);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (FILE* e = std::fopen(errName, "r")) {
    while ((n = std::fread(buf, 1, sizeof buf, e)) > 0) r.err.append(buf, n);
    std::fclose(e);
  }
  std::remove(errName);
  return r;
}

struct Program {
  const char* exe;
  const char* name;
  std::vector<std::string> mistakes;  // each refused with exit 2
};

TEST(CommandLine, HelpAndVersionExitZeroMistakesAreOneLineAndExitTwo) {
  const std::vector<Program> programs = {
      {BP_DRIVER_EXE, "blockpop-driver", {"--bogus", "--seed x", "--seed", "extra"}},
      {BP_BOT_EXE,
       "blockpop-bot",
       {"", "fly", "move", "move --level 3 x", "classic --stages 0", "move 0/1"}},
      {BP_SOAK_EXE, "blockpop-soak", {"--bogus", "--chaos 4", "--shard 2/2", "--games -1"}},
  };
  for (const Program& p : programs) {
    SCOPED_TRACE(p.name);
    const Ran help = Shell(std::string(p.exe) + " --help");
    EXPECT_EQ(help.status, 0) << help.err;
    EXPECT_NE(help.out.find("--version"), std::string::npos) << help.out;
    EXPECT_EQ(help.err, "");
    const Ran version = Shell(std::string(p.exe) + " --version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string(p.name) + " " + BP_VERSION_FULL + "\n");
    for (const std::string& args : p.mistakes) {
      const Ran r = Shell(std::string(p.exe) + " " + args);
      EXPECT_EQ(r.status, 2) << args << ": " << r.err;
      EXPECT_EQ(r.out, "") << args;
      // "<program>: <what>" on the first line, then the usage.
      const size_t eol = r.err.find('\n');
      ASSERT_NE(eol, std::string::npos) << args << ": " << r.err;
      EXPECT_EQ(r.err.rfind(std::string(p.name) + ": ", 0), 0u) << args << ": " << r.err;
      EXPECT_EQ(
          r.err.compare(eol + 1, 7 + std::string(p.name).size(), "usage: " + std::string(p.name)),
          0)
          << args << ": " << r.err;
    }
  }
  // The bot's commands have help of their own.
  const Ran sub = Shell(std::string(BP_BOT_EXE) + " classic --help");
  EXPECT_EQ(sub.status, 0);
  EXPECT_NE(sub.out.find("--stages"), std::string::npos) << sub.out;
}

}  // namespace
