#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace bp_test {

namespace fs = std::filesystem;

// A fresh data folder per test, and the error lines logged meanwhile.
class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/bp-prefs-XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    dir = name;
    sink = eng::Log::AddSink([this](eng::LogLevel level, std::string_view text, bool) {
      if (level == eng::LogLevel::Error) errors.emplace_back(text);
    });
  }
  void TearDown() override {
    eng::Log::RemoveSink(sink);
    std::error_code ec;
    // Tests take permissions away; give them back so that the folder can go.
    fs::permissions(dir, fs::perms::owner_all, ec);
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::end(it);
         it.increment(ec)) {
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(dir, ec);
  }

  static void WriteRaw(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
  }
  static std::string ReadRaw(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Files in the folder whose name starts with `prefix`, other than `prefix` itself.
  std::vector<std::string> Aside(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) {
      const std::string n = e.path().filename().string();
      if (n != prefix && n.rfind(prefix + ".damaged-", 0) == 0) out.push_back(n);
    }
    return out;
  }

  fs::path dir;
  int sink = -1;
  std::vector<std::string> errors;
};

}  // namespace bp_test
