#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "frontend/PopupManager.h"
#include "play/Main.h"
#include "tools/driver/Driver.h"

// The whole game in-process through the headless driver, with the play scene loaded: tests
// reach the controller directly and feed input the way the driver does.
class PlayTest : public ::testing::Test {
 protected:
  using json = nlohmann::json;

  struct Sound {
    uint64_t frame;
    std::string name;
    double pitch;
    bool stop;
  };

  void SetUp() override {
    eng::Screen::Set(1080, 1920);
    Main::SetContinueMode(false);
    driver = std::make_unique<driver::Driver>(content::GameOptions{});
  }
  void TearDown() override {
    driver.reset();
    Main::SetGameMode(GameMode::Classic);
    Main::SetContinueMode(false);
    eng::Screen::Set(1080, 1920);
  }

  json Cmd(const std::string& line) {
    auto r = driver->Handle(line);
    EXPECT_TRUE(r.has_value()) << line;
    json j = r ? json::parse(*r) : json();
    EXPECT_EQ(j["ok"], true) << line << " -> " << j.dump();
    return j;
  }
  void Frames(int n) { driver->RunFrames(n); }
  uint64_t Frame() const { return eng::Time::frameCount(); }

  // Loads the play scene in `mode`; its start-up runs in the first frame.
  void Load(GameMode mode) {
    Main::SetGameMode(mode);
    Cmd("load 1");
    Frames(1);
    ASSERT_NE(main(), nullptr);
  }
  // Loads the scene, lets the lay-out finish and every block land, then puts `rows` (top
  // row first; fewer rows fill the bottom) on the board.
  void Play(GameMode mode, const std::string& rows) {
    Load(mode);
    RunUntil([&] { return !main()->onProcessing(); }, 600);
    Frames(60);
    Board(rows);
    Events();
  }
  void Board(const std::string& rows) {
    auto g = board::Grid::Parse(rows);
    ASSERT_TRUE(g.has_value()) << rows;
    main()->ReplaceBoard(*g);
  }
  std::string BoardText() const { return main()->ToGrid().ToString(); }

  // Runs frames until `done` holds (at most `limit`); returns the number run.
  template <class F>
  int RunUntil(F done, int limit) {
    int n = 0;
    while (!done() && n < limit) {
      Frames(1);
      ++n;
    }
    EXPECT_TRUE(done()) << "not reached after " << limit << " frames";
    return n;
  }

  // A tap on cell (x, y) taken by the next frame.
  void Tap(int x, int y) {
    Cmd("tap " + std::to_string(x) + " " + std::to_string(y));
    Frames(1);
  }
  // A finished touch at scene point (x, y) taken by the next frame.
  void TouchScene(float x, float y) {
    const eng::Vec2 p = eng::Camera::main()->WorldToScreenPoint({x, y, 0});
    Cmd("touch " + std::to_string(p.x) + " " + std::to_string(p.y));
    Frames(1);
  }

  json Events() { return Cmd("events")["events"]; }
  std::vector<Sound> Sounds() {
    std::vector<Sound> out;
    for (const json& e : Events()) {
      if (e["t"] != "sound") continue;
      out.push_back({e["frame"].get<uint64_t>(), e["name"].get<std::string>(),
                     e.value("pitch", 0.0), e.value("stop", false)});
    }
    return out;
  }
  static std::vector<std::string> Names(const std::vector<Sound>& sounds) {
    std::vector<std::string> out;
    for (const Sound& s : sounds) out.push_back(s.name);
    return out;
  }
  static int Count(const std::vector<Sound>& sounds, const std::string& name) {
    int n = 0;
    for (const Sound& s : sounds) n += s.name == name && !s.stop;
    return n;
  }

  static Main* main() { return Main::Current(); }
  static std::string Label(const eng::Handle<eng::Text>& t) { return t ? t->text : "<none>"; }
  static bool PopupUp() {
    const PopupManager* pm = PopupManager::instance.get();
    return pm && pm->isPopuped();
  }
  std::vector<std::pair<int, int>> Selected() const {
    std::vector<std::pair<int, int>> out;
    for (int x = 0; x < Main::WIDTH; ++x) {
      for (int y = 0; y < Main::HEIGHT; ++y) {
        const Block* b = main()->BlockAt(x, y);
        if (b && b->state() == Block::STATE_SELECTED) out.emplace_back(x, y);
      }
    }
    return out;
  }

  std::unique_ptr<driver::Driver> driver;
};
