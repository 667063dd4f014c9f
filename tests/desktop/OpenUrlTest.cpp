/*
 * Checks how the backend hands a URL to xdg-open, using a fake script put first on PATH. One
 * script records its arguments and the other fails with output of its own; the tests then look at
 * the recorded file or the logged errors. PATH is process-wide, so each test puts the old value
 * back.
 */
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/desktop/GlfwBackend.h"

namespace {

// A stand-in xdg-open on PATH that writes down the arguments it was given.
TEST(OpenUrl, TheUrlReachesXdgOpenAsOneArgumentWithNoShell) {
  // mkdtemp replaces the X's in place, so tmpl is a real name only after the call.
  std::string tmpl = ::testing::TempDir() + "blockpop-url-XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
  const std::string dir = tmpl;
  const std::string out = dir + "/args.txt";
  {
    std::ofstream fake(dir + "/xdg-open");
    // Writing to .part and renaming it means the awaited file appears only when complete. The
    // script finds mv through the old PATH kept behind dir.
    fake << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" << out << ".part\"\nmv \"" << out
         << ".part\" \"" << out << "\"\n";
  }
  ASSERT_EQ(::chmod((dir + "/xdg-open").c_str(), 0700), 0);
  const char* oldPath = std::getenv("PATH");
  // Copied, because setenv may invalidate the pointer from getenv.
  const std::string saved = oldPath ? oldPath : "";
  ::setenv("PATH", (dir + ":" + saved).c_str(), 1);

  // A shell would split this at the semicolon and run touch, leaving a pwned file behind.
  const std::string url = "https://example.com/a b;touch " + dir + "/pwned&x=$(id)'\"";
  {
    eng::GlfwBackend backend;  // no window needed
    backend.OpenURL(url);
    // Waits up to 200 times 10 ms, about two seconds, for the script.
    for (int i = 0; i < 200 && ::access(out.c_str(), F_OK) != 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  ::setenv("PATH", saved.c_str(), 1);

  std::ifstream in(out);
  ASSERT_TRUE(in.good()) << "the stand-in xdg-open never ran";
  std::string count, arg;
  std::getline(in, count);
  std::getline(in, arg);
  EXPECT_EQ(count, "1");
  EXPECT_EQ(arg, url);
  EXPECT_NE(::access((dir + "/pwned").c_str(), F_OK), 0) << "the URL ran as a command";
}

// A link no program opens (xdg-open finds no handler) is one error line, and nothing of
// xdg-open's own output reaches the game's.
TEST(OpenUrl, ALinkNothingOpensIsOneLogLine) {
  std::string tmpl = ::testing::TempDir() + "blockpop-url-XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
  const std::string dir = tmpl;
  {
    std::ofstream fake(dir + "/xdg-open");
    fake << "#!/bin/sh\necho \"no method available for opening $1\" >&2\nexit 3\n";
  }
  ASSERT_EQ(::chmod((dir + "/xdg-open").c_str(), 0700), 0);
  const char* oldPath = std::getenv("PATH");
  const std::string saved = oldPath ? oldPath : "";
  ::setenv("PATH", (dir + ":" + saved).c_str(), 1);
  std::vector<std::string> errors;
  const int sink = eng::Log::AddSink([&](eng::LogLevel level, std::string_view text, bool) {
    if (level == eng::LogLevel::Error) errors.emplace_back(text);
  });
  {
    eng::GlfwBackend backend;
    backend.OpenURL("market://details?id=com.example.game");
    // Gives the script time to exit with 3 while the sink is still listening.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }  // its children are reaped as it goes
  eng::Log::RemoveSink(sink);
  ::setenv("PATH", saved.c_str(), 1);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0],
            "window: no program on this machine opens market://details?id=com.example.game");
}

}  // namespace
