#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "engine/desktop/GlfwBackend.h"

namespace {

// A stand-in xdg-open on PATH that writes down the arguments it was given.
TEST(OpenUrl, TheUrlReachesXdgOpenAsOneArgumentWithNoShell) {
  std::string tmpl = ::testing::TempDir() + "blockpop-url-XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
  const std::string dir = tmpl;
  const std::string out = dir + "/args.txt";
  {
    std::ofstream fake(dir + "/xdg-open");
    fake << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" << out << ".part\"\nmv \"" << out
         << ".part\" \"" << out << "\"\n";
  }
  ASSERT_EQ(::chmod((dir + "/xdg-open").c_str(), 0700), 0);
  const char* oldPath = std::getenv("PATH");
  const std::string saved = oldPath ? oldPath : "";
  ::setenv("PATH", (dir + ":" + saved).c_str(), 1);

  const std::string url = "https://example.com/a b;touch " + dir + "/pwned&x=$(id)'\"";
  {
    eng::GlfwBackend backend;  // no window needed
    backend.OpenURL(url);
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

}  // namespace
