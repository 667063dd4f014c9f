#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/render/Screen.h"
#include "play/Main.h"
#include "title/TitleMain.h"
#include "tools/driver/Driver.h"

// The whole game in-process through the headless driver, started as a new process starts:
// in the title scene after its first frame. With a data folder, a relaunch sees what the
// previous run stored.
class TitleTest : public ::testing::Test {
 protected:
  using json = nlohmann::json;

  void SetUp() override { eng::Screen::Set(1080, 1920); }
  void TearDown() override {
    driver.reset();
    if (!dir.empty()) std::filesystem::remove_all(dir);
  }

  // A fresh process; `keepData` runs it on the data folder of the last one.
  void Launch(bool keepData = false, uint64_t seed = 1) {
    driver.reset();
    content::GameOptions o;
    o.seed = seed;
    if (keepData) {
      if (dir.empty()) {
        std::string tmpl = ::testing::TempDir() + "bp-title-XXXXXX";
        EXPECT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
      }
      o.dataDir = dir;
    }
    driver = std::make_unique<driver::Driver>(o);
  }

  json Reply(const std::string& line) {
    auto r = driver->Handle(line);
    EXPECT_TRUE(r.has_value()) << line;
    return r ? json::parse(*r) : json();
  }
  json Cmd(const std::string& line) {
    json j = Reply(line);
    EXPECT_EQ(j["ok"], true) << line << " -> " << j.dump();
    return j;
  }
  json State() { return Cmd("state")["state"]; }
  json Events() { return Cmd("events")["events"]; }
  void Frames(int n) { driver->RunFrames(n); }
  double Time() const { return eng::Time::time(); }

  // The events of one kind, oldest first; log lines by their text.
  static std::vector<json> Of(const json& events, const std::string& type) {
    std::vector<json> out;
    for (const json& e : events) {
      if (e["t"] == type) out.push_back(e);
    }
    return out;
  }
  static std::vector<std::string> Logs(const json& events) {
    std::vector<std::string> out;
    for (const json& e : Of(events, "log")) out.push_back(e["text"].get<std::string>());
    return out;
  }
  static bool Has(const std::vector<std::string>& lines, const std::string& line) {
    for (const std::string& l : lines) {
      if (l == line) return true;
    }
    return false;
  }
  static std::optional<uint64_t> FrameOf(const json& events, const std::string& type,
                                         const std::string& key, const json& value) {
    for (const json& e : events) {
      if (e["t"] == type && e.contains(key) && e[key] == value) return e["frame"].get<uint64_t>();
    }
    return std::nullopt;
  }

  static TitleMain* title() { return TitleMain::current.get(); }

  std::unique_ptr<driver::Driver> driver;
  std::string dir;
};
