// Where the timing scripts click: a seed whose first Classic board holds a group of exactly
// SIZE blocks, and the window pixel of one of its cells. The game itself lays the play scene
// out at the window's size (started the way the window starts it, run headless), and the
// cell goes through its camera as a tap does, so the clicks follow any change of layout.
//
//   bp_cell_pixels WIDTH HEIGHT SETTLE_SECONDS SIZE [FIRST_SEED [LAST_SEED]]
//
// Prints "SEED X Y PX PY": the cell (column, row from the bottom) and its centre in window
// pixels from the top-left; then a line of "PX PY G" for every cell, column by column from
// the bottom-left: a pixel inside its block, clear of the symbol, and G 1 for the group's
// cells, 0 for the others (a selecting click must change the first and not the second).
// Seeds 1 to 400 unless given; exit status 1 when none of them has such a group, 2 on bad
// arguments.
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "board/BoardRules.h"
#include "engine/render/Camera.h"
#include "play/Main.h"
#include "tools/driver/Driver.h"

namespace {

int Usage(const char* why) {
  std::fprintf(stderr,
               "bp_cell_pixels: %s\nusage: bp_cell_pixels WIDTH HEIGHT SETTLE_SECONDS SIZE "
               "[FIRST_SEED [LAST_SEED]]\n",
               why);
  return 2;
}

struct Found {
  int x, y;
  long px, py;
  std::string samples;
};

// The first cell, by column then row, of a group of exactly `size` on the board of `seed`
// after `settle` seconds.
std::optional<Found> Look(uint64_t seed, int width, int height, double settle, int size,
                          std::string& error) {
  content::GameOptions options;
  options.seed = seed;
  options.firstScene = 1;
  options.mode = GameMode::Classic;
  driver::Driver d(options);
  for (const std::string& line : {"screen " + std::to_string(width) + " " + std::to_string(height),
                                  "seconds " + std::to_string(settle)}) {
    const std::string reply = d.Handle(line).value_or("");
    if (reply.find("\"ok\":true") == std::string::npos) {
      error = line;
      error += ": ";
      error += reply;
      return std::nullopt;
    }
  }
  const Main* m = Main::Current();
  eng::Camera* cam = eng::Camera::main();
  if (!m || !cam) {
    error = "the play scene did not load";
    return std::nullopt;
  }
  if (cam->fitToScreen) cam->fitToScreen();
  const board::Grid grid = m->ToGrid();
  board::Group group;
  for (int x = 0; x < Main::WIDTH; ++x) {
    for (int y = 0; y < Main::HEIGHT; ++y) {
      if (board::FindGroup(grid, x, y, group) != size) continue;
      // Screen pixels count from the bottom-left, the window's from the top-left.
      auto pixel = [&](int cx, int cy, float fx, float fy) {
        const eng::Vec2 p = cam->WorldToScreenPoint(
            m->CellPosition(cx, cy) + eng::Vec3{fx * Main::BLOCK_SIZE, fy * Main::BLOCK_SIZE, 0});
        return std::pair{std::lround(p.x), std::lround(static_cast<float>(height) - p.y)};
      };
      const auto [px, py] = pixel(x, y, 0.5f, 0.5f);
      Found f{x, y, px, py, ""};
      for (int cx = 0; cx < Main::WIDTH; ++cx) {
        for (int cy = 0; cy < Main::HEIGHT; ++cy) {
          bool in = false;
          for (const board::Cell& c : group) in = in || (c.x == cx && c.y == cy);
          const auto [sx, sy] = pixel(cx, cy, 0.3f, 0.7f);
          if (!f.samples.empty()) f.samples += ' ';
          f.samples += std::to_string(sx) + " " + std::to_string(sy) + (in ? " 1" : " 0");
        }
      }
      return f;
    }
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5 || argc > 7) return Usage("wrong number of arguments");
  const auto width = driver::Driver::ParseInt(argv[1], 1, 16384);
  const auto height = driver::Driver::ParseInt(argv[2], 1, 16384);
  const auto settle = driver::Driver::ParseNumber(argv[3], 0, 600);
  const auto size = driver::Driver::ParseInt(argv[4], 2, board::kCellCount);
  const auto from = driver::Driver::ParseInt(argc > 5 ? argv[5] : "1", 0, 1LL << 62);
  const auto to = driver::Driver::ParseInt(argc > 6 ? argv[6] : "400", 0, 1LL << 62);
  if (!width || !height) return Usage("WIDTH and HEIGHT are whole numbers from 1 to 16384");
  if (!settle) return Usage("SETTLE_SECONDS is a number from 0 to 600");
  if (!size) return Usage("SIZE is a whole number from 2 to 100");
  if (!from || !to || *from > *to) return Usage("FIRST_SEED <= LAST_SEED, whole numbers");
  for (long long seed = *from; seed <= *to; ++seed) {
    std::string error;
    const std::optional<Found> f =
        Look(static_cast<uint64_t>(seed), static_cast<int>(*width), static_cast<int>(*height),
             *settle, static_cast<int>(*size), error);
    if (!error.empty()) {
      std::fprintf(stderr, "bp_cell_pixels: seed %lld: %s\n", seed, error.c_str());
      return 1;
    }
    if (f) {
      std::printf("%lld %d %d %ld %ld\n%s\n", seed, f->x, f->y, f->px, f->py, f->samples.c_str());
      return 0;
    }
  }
  std::fprintf(stderr, "bp_cell_pixels: no seed from %lld to %lld has a group of %lld\n", *from,
               *to, *size);
  return 1;
}
