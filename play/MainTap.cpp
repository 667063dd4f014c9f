#include <cmath>

#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "play/Main.h"

namespace {

// floor((v + half board) / cell) as a cell number; values far off the board (or not a
// number) come out as -1 or the board size, which the tap checks reject, instead of an
// out-of-range float-to-int conversion.
int CellNumber(float world, int cells) {
  const int halfCells = cells / 2;  // whole cells left of (or below) the centre
  const float v =
      std::floor((world + Main::BLOCK_SIZE * static_cast<float>(halfCells)) / Main::BLOCK_SIZE);
  if (!(v >= -1.0f)) return -1;
  if (v > static_cast<float>(cells)) return cells;
  return static_cast<int>(v);
}

}  // namespace

void Main::HandleTouchEnded(Finger finger) {
  if (PopupIsUp()) return;
  // With no area there is no picture to touch (the camera would map every point to its
  // centre).
  if (eng::Screen::width() <= 0 || eng::Screen::height() <= 0) return;
  const eng::Camera* cam = eng::Camera::main();
  if (!cam) return;
  const eng::Vec3 p = cam->ScreenToWorldPoint({finger.x, finger.y});
  OnClick(CellNumber(p.x, WIDTH), CellNumber(p.y, HEIGHT));
}

void Main::HandleTouchBegan(Finger) {}
void Main::HandleTouchMoved(Finger) {}
void Main::HandleTouchCanceled(Finger) {}

void Main::OnClick(int x, int y) {
  if (PopupIsUp()) return;
  if (!_userInputEnabled) return;
  if (x < 0 || y < 0) return;
  if (flow_.finished()) return;
  if (x >= WIDTH || y >= HEIGHT) return;
  Block* b = _blocks[x][y].get();
  if (!b) return;
  if (b->state() != Block::STATE_NORMAL) {
    StartRoutine("PopThisBlock", PopThisBlock(x, y));
    return;
  }
  PlaySound("Bubble click");
  CancelAllOtherSelectedBlocks();
  SelectThisBlock(x, y);
}

void Main::CancelAllOtherSelectedBlocks() {
  for (int x = 0; x < WIDTH; ++x) {
    for (int y = 0; y < HEIGHT; ++y) {
      if (Block* b = _blocks[x][y].get()) b->setState(Block::STATE_NORMAL);
    }
  }
}

void Main::SelectThisBlock(int x, int y) {
  for (const Index& i : GetAdjacentBlocks(x, y)) {
    if (Block* b = BlockAt(i.row, i.col)) b->setState(Block::STATE_SELECTED);
  }
}

std::vector<Index> Main::GetAdjacentBlocks(int x, int y) const {
  board::Group group;
  const int n = board::FindGroup(ToGrid(), x, y, group);
  std::vector<Index> out;
  out.reserve(static_cast<size_t>(n));
  for (const board::Cell& c : group) out.emplace_back(c.x, c.y);
  return out;
}

std::array<Index, 4> Main::GetNeighbours(Index cur) {
  return {Index(cur.row - 1, cur.col), Index(cur.row, cur.col + 1), Index(cur.row + 1, cur.col),
          Index(cur.row, cur.col - 1)};
}

bool Main::CheckStageFinished() const { return !board::HasGroupOfTwo(ToGrid()); }
