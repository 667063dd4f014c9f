// A frame that repaints only what changed must show exactly what a whole redraw of it shows.
// The game runs in a real window (Xvfb in CI) and pops a group; at sampled frames the window's
// pixels, as the X server holds them, are compared with a whole redraw of the same draw list.

#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/Block.h"
#include "content/Game.h"
#include "engine/app/Engine.h"
#include "engine/desktop/GlfwBackend.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

// Xlib's macros (None, Bool, Status) would clash with the headers above: it comes last.
#define GLFW_INCLUDE_ES2
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>
#include <X11/Xutil.h>

// The GL driver leaks at exit, in libraries it unloads (so they cannot even be named in a
// suppression); the game's own code is checked for leaks by the headless tests.
extern "C" const char* __asan_default_options() {  // NOLINT(bugprone-reserved-identifier)
  return "detect_leaks=0";
}

namespace {

constexpr int kW = 540, kH = 960;

// The window's backend with taps put in by the test and a check after every presented frame.
class CheckedWindow : public eng::Backend {
 public:
  explicit CheckedWindow(eng::GlfwBackend& window) : _window(window) {}

  std::optional<eng::Vec2> tap;  // a finished touch for the next frame, pixels
  bool check = false;            // compare the next frame with a whole redraw
  int checked = 0;
  int64_t repainted = 0;  // pixels the renderer repainted while checks were on
  int fromBase = 0;       // checked frames that copied the renderer's base layer
  std::string firstMismatch;
  int mismatches = 0;

  float BeginFrame(eng::Input::Frame& input) override {
    const float dt = _window.BeginFrame(input);
    if (tap) {
      input.touches.push_back({*tap, true});
      input.mouseUp = true;
      input.mouse = *tap;
      tap.reset();
    }
    return dt;
  }
  void Present(const eng::DrawList& list) override {
    const int before = _window.framesDrawn();
    _window.Present(list);
    if (_window.framesDrawn() != before && check) {
      repainted += _window.pixelsRepainted();
      fromBase += _window.renderer().stats().baseQuads > 0;
    }
    if (check) Compare(list);
  }
  void OpenURL(const std::string& url) override { _window.OpenURL(url); }
  void Quit() override { _window.Quit(); }

 private:
  void Compare(const eng::DrawList& list) {
    const int kW = list.screenWidth, kH = list.screenHeight;
    if (kW <= 0 || kH <= 0) return;
    ++checked;
    Display* dpy = glfwGetX11Display();
    const Window xw = glfwGetX11Window(_window.window());
    XSync(dpy, False);
    XImage* shown = XGetImage(dpy, xw, 0, 0, static_cast<unsigned>(kW), static_cast<unsigned>(kH),
                              AllPlanes, ZPixmap);
    ASSERT_NE(shown, nullptr);

    // The same list drawn whole into the same kind of target: blending rounds differently
    // in targets of other formats. The window's own back buffer may take it, since it then
    // holds what it should anyway.
    const eng::PresentMode mode = _window.presentMode();
    const bool offscreen = mode == eng::PresentMode::Offscreen;
    GLuint tex = 0, fbo = 0;
    if (offscreen) {
      glGenTextures(1, &tex);
      glBindTexture(GL_TEXTURE_2D, tex);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kW, kH, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
      glGenFramebuffers(1, &fbo);
      glBindFramebuffer(GL_FRAMEBUFFER, fbo);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
    } else {
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    _window.renderer().Render(list);
    std::vector<uint8_t> whole(static_cast<size_t>(kW) * kH * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, whole.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (tex) glDeleteTextures(1, &tex);

    int bad = 0;
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        const unsigned long p = XGetPixel(shown, x, y);
        const uint8_t* q = &whole[(static_cast<size_t>(kH - 1 - y) * kW + x) * 4];
        const unsigned r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
        // Within one step per channel: the GL driver's own whole redraws of one picture come
        // out a step apart at a few pixels of sharp detail (the block symbols) depending on
        // what else the list holds, though nothing else covers them. A stale or missed
        // rectangle shows the old picture, far more than a step off.
        const auto near = [](unsigned a, unsigned b) { return (a > b ? a - b : b - a) <= 1; };
        if (near(r, q[0]) && near(g, q[1]) && near(b, q[2])) continue;
        if (bad++ == 0 && firstMismatch.empty()) {
          firstMismatch = "frame " + std::to_string(checked) + " pixel (" + std::to_string(x) +
                          ", " + std::to_string(y) + " from the top): shown " + std::to_string(r) +
                          "," + std::to_string(g) + "," + std::to_string(b) + ", whole redraw " +
                          std::to_string(q[0]) + "," + std::to_string(q[1]) + "," +
                          std::to_string(q[2]);
        }
      }
    }
    XDestroyImage(shown);
    mismatches += bad;
  }

  eng::GlfwBackend& _window;
};

struct Cell {
  int x, y;
  friend bool operator<(Cell a, Cell b) { return a.x != b.x ? a.x < b.x : a.y < b.y; }
};

// A cell of the largest group on the board, worked out from the blocks' places and colours.
std::optional<eng::Vec2> LargestGroupPixel(int& size) {
  std::map<Cell, const Block*> board;
  eng::World::Get().ForEachBehaviour([&](eng::Behaviour& b) {
    if (auto* block = dynamic_cast<Block*>(&b); block && block->gameObject()->activeInHierarchy()) {
      const eng::Vec3 p = block->gameObject()->position();
      board[{static_cast<int>(std::lround((p.x + 320) / 64)),
             static_cast<int>(std::lround((p.y + 320) / 64))}] = block;
    }
  });
  std::set<Cell> seen;
  std::vector<Cell> best;
  for (const auto& [cell, block] : board) {
    if (seen.count(cell)) continue;
    std::vector<Cell> group, todo{cell};
    seen.insert(cell);
    while (!todo.empty()) {
      const Cell c = todo.back();
      todo.pop_back();
      group.push_back(c);
      for (Cell n :
           {Cell{c.x + 1, c.y}, Cell{c.x - 1, c.y}, Cell{c.x, c.y + 1}, Cell{c.x, c.y - 1}}) {
        auto it = board.find(n);
        if (it != board.end() && !seen.count(n) && it->second->colorType == block->colorType) {
          seen.insert(n);
          todo.push_back(n);
        }
      }
    }
    if (group.size() > best.size()) best = group;
  }
  size = static_cast<int>(best.size());
  const eng::Camera* cam = eng::Camera::main();
  if (best.empty() || !cam) return std::nullopt;
  const eng::Vec3 corner = board[best.front()]->gameObject()->position();
  return cam->WorldToScreenPoint({corner.x + 32, corner.y + 32, 0});
}

class PartialRedraw : public ::testing::TestWithParam<eng::PresentMode> {};

TEST_P(PartialRedraw, EveryFrameOfAPopEqualsAWholeRedraw) {
  eng::GlfwBackend window;
  eng::WindowOptions options;
  options.width = kW;
  options.height = kH;
  options.fitToMonitor = false;
  options.present = GetParam();
  std::string error;
  ASSERT_TRUE(window.Open(options, error)) << error;
  const bool wholeFrames = window.presentMode() == eng::PresentMode::Full;
  if (GetParam() != eng::PresentMode::Auto && window.presentMode() != GetParam()) {
    GTEST_SKIP() << "this display offers no " << eng::PresentModeName(GetParam());
  }
  window.SetIdleWaits(false);
  CheckedWindow checked(window);
  {
    eng::Engine engine(checked);
    window.AttachEngine(&engine);
    content::GameOptions game;
    game.seed = 33;
    game.firstScene = 1;
    content::StartGame(game);

    // The board lays itself out (long steps: the picture is not checked yet).
    window.SetFixedStep(1.0f / 15);
    for (int i = 0; i < 8 * 15; ++i) engine.RunFrame();
    window.SetFixedStep(1.0f / 60);
    for (int i = 0; i < 10; ++i) engine.RunFrame();
    int size = 0;
    const std::optional<eng::Vec2> at = LargestGroupPixel(size);
    ASSERT_TRUE(at.has_value()) << "no board";
    ASSERT_GE(size, 3) << "no group to pop";

    // Select, pop, and watch the pop to its end, every third frame compared; then a resize in
    // the middle of a second animation repaints whole.
    checked.check = true;
    checked.tap = *at;
    engine.RunFrame();
    engine.RunFrame();
    checked.tap = *at;
    for (int i = 0; i < 4 * 60; ++i) {
      checked.check = i % 3 == 0 || i < 4;
      engine.RunFrame();
    }
    EXPECT_GT(checked.checked, 80);
    EXPECT_EQ(checked.mismatches, 0) << checked.firstMismatch;
    // The bottom of the list (backdrop, board) comes from the renderer's base layer, and the
    // whole redraws it is compared with draw every quad.
    EXPECT_GT(checked.fromBase, 20);
    // Repainting only what changed is the point: far less than whole frames.
    if (!wholeFrames) {
      EXPECT_LT(checked.repainted, int64_t{kW} * kH * checked.checked / 4);
    }

    // A resize in the middle of the next pop repaints whole, and stays exact.
    const std::optional<eng::Vec2> next = LargestGroupPixel(size);
    ASSERT_TRUE(next.has_value());
    checked.tap = *next;
    engine.RunFrame();
    engine.RunFrame();
    checked.tap = *next;
    const int checkedBefore = checked.checked;
    for (int i = 0; i < 60; ++i) {
      if (i == 20) glfwSetWindowSize(window.window(), kW - 60, kH - 40);
      checked.check = i % 2 == 0 || (i > 20 && i < 25);
      engine.RunFrame();
    }
    EXPECT_GT(checked.checked, checkedBefore + 20);
    EXPECT_EQ(checked.mismatches, 0) << checked.firstMismatch;

    // Full screen (larger than the window ever was) and back: the whole new picture shows.
    window.SetFullscreen(true);
    for (int i = 0; i < 12; ++i) engine.RunFrame();
    EXPECT_TRUE(window.fullscreen());
    int monitorW = 0, monitorH = 0;
    if (const GLFWvidmode* m = glfwGetVideoMode(glfwGetPrimaryMonitor())) {
      monitorW = m->width;
      monitorH = m->height;
    }
    int fbW = 0, fbH = 0;
    glfwGetFramebufferSize(window.window(), &fbW, &fbH);
    EXPECT_EQ(fbW, monitorW);
    EXPECT_EQ(fbH, monitorH);
    const int beforeFull = checked.checked;
    checked.check = true;
    for (int i = 0; i < 4; ++i) engine.RunFrame();
    checked.check = false;
    window.SetFullscreen(false);
    for (int i = 0; i < 12; ++i) engine.RunFrame();
    EXPECT_FALSE(window.fullscreen());
    glfwGetFramebufferSize(window.window(), &fbW, &fbH);
    EXPECT_EQ(fbW, kW - 60);
    EXPECT_EQ(fbH, kH - 40);
    checked.check = true;
    for (int i = 0; i < 4; ++i) engine.RunFrame();
    EXPECT_EQ(checked.checked, beforeFull + 8);
    EXPECT_EQ(checked.mismatches, 0) << checked.firstMismatch;

    window.AttachEngine(nullptr);
  }
  content::StopGame();
}

INSTANTIATE_TEST_SUITE_P(Modes, PartialRedraw,
                         ::testing::Values(eng::PresentMode::Auto, eng::PresentMode::Preserved,
                                           eng::PresentMode::Offscreen, eng::PresentMode::Full),
                         [](const auto& info) {
                           switch (info.param) {
                             case eng::PresentMode::Auto:
                               return std::string("Auto");
                             case eng::PresentMode::Preserved:
                               return std::string("Preserved");
                             case eng::PresentMode::Offscreen:
                               return std::string("Offscreen");
                             default:
                               return std::string("Full");
                           }
                         });

}  // namespace
