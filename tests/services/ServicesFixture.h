#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "services/AdManager.h"
#include "tools/driver/Driver.h"

// The game in-process through the headless driver, which installs the scripted SDKs; the
// title scene's first frame has made the ad service. Tests read the driver's events.
class ServicesTest : public ::testing::Test {
 protected:
  using json = nlohmann::json;

  void SetUp() override {
    seen.clear();
    driver = std::make_unique<driver::Driver>(content::GameOptions{});
  }
  void TearDown() override { driver.reset(); }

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
  void Frames(int n) { driver->RunFrames(n); }
  json State() { return Cmd("state")["state"]; }

  // The driver's events since the last Mark(), oldest first.
  const std::vector<json>& Seen() {
    const json reply = Cmd("events");
    for (const auto& x : reply["events"]) seen.push_back(x);
    return seen;
  }
  void Mark() {
    Seen();
    seen.clear();
  }
  // The `call`s of the ad (or review) events and the log lines since the last Mark().
  std::vector<std::string> Calls(const std::string& type = "ad") {
    std::vector<std::string> out;
    for (const json& e : Seen()) {
      if (e["t"] == type) out.push_back(e["call"].get<std::string>());
    }
    return out;
  }
  std::vector<std::string> Logs(const char* level = nullptr) {
    std::vector<std::string> out;
    for (const json& e : Seen()) {
      if (e["t"] == "log" && (!level || e["level"] == level)) out.push_back(e["text"]);
    }
    return out;
  }
  static bool Has(const std::vector<std::string>& list, const std::string& text) {
    for (const auto& s : list) {
      if (s == text) return true;
    }
    return false;
  }
  static int CountOf(const std::vector<std::string>& list, const std::string& text) {
    int n = 0;
    for (const auto& s : list) n += s == text;
    return n;
  }

  // Lets the consent steps, the SDK's start and the first loads finish (default latency).
  void StartAds() { Frames(8); }
  static AdManager* ads() { return AdManager::instance.get(); }

  std::unique_ptr<driver::Driver> driver;
  std::vector<json> seen;
};
