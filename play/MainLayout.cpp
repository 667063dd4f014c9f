/*
 * Builds the block board and converts between its forms. Blocks are held in _blocks as handles,
 * and the helpers turn a cell into a position or a block, the board into a colour grid, and a grid
 * back into blocks. routineForLayAllBlocks opens a new board: it announces it, slides in the intro
 * lines, creates the blocks above their cells and drops them row by row, holding _onProcessing
 * until play may start. ReplaceBoard puts a given grid in place at once, without intro or fall.
 */
#include <string>

#include "engine/core/PlayerAids.h"
#include "engine/core/Random.h"
#include "engine/scene/World.h"
#include "engine/text/Translation.h"
#include "engine/tween/Tweens.h"
#include "frontend/PopupManager.h"
#include "play/Main.h"

namespace {

// What a new board is, told to a player who cannot see the stage intro.
std::string BoardAnnouncement(GameMode mode, int32_t stage, int32_t target) {
  const GameModeInfo& m = ModeInfo(mode);
  const std::string name(eng::Tr(m.leaderboardTitle));
  const std::string text = m.stages
                               ? eng::tr::Format(eng::Tr("{mode}, stage {stage}"),
                                                 {{"mode", name}, {"stage", std::to_string(stage)}})
                               : name;
  // Read as seconds or as moves, depending on the counter; the target comes from the caller
  // because it depends on the stage.
  const std::string number = std::to_string(m.startNumber);
  switch (m.counter) {
    case ModeCounter::Target:
      return eng::tr::Format(eng::Tr("{board}. Target {target} points."),
                             {{"board", text}, {"target", std::to_string(target)}});
    case ModeCounter::Seconds:
      return eng::tr::Format(eng::Tr("{board}: {seconds} seconds."),
                             {{"board", text}, {"seconds", number}});
    case ModeCounter::Moves:
      return eng::tr::Format(eng::Tr("{board}: {moves} moves."),
                             {{"board", text}, {"moves", number}});
    case ModeCounter::None:
      break;
  }
  return eng::tr::Format(eng::Tr("{board}."), {{"board", text}});
}

// The stage intro panel's line `name` ("Line1" …), with its text. Held through handles:
// the routine keeps them across its waits.
struct BannerLine {
  eng::Handle<eng::GameObject> object;
  eng::Handle<eng::Text> text;
};

// A missing panel or child yields an empty line, which the three helpers below ignore. The object
// can be found while its text is not; such a line still slides.
BannerLine FindLine(eng::GameObject* panel, const char* name) {
  BannerLine line;
  if (!panel) return line;
  eng::GameObject* go = panel->Find(name);
  if (!go) return line;
  line.object = go;
  line.text = go->GetComponentInChildren<eng::Text>(true);
  return line;
}

void SetLineText(const BannerLine& line, std::string text) {
  if (eng::Text* t = line.text.get()) t->text = std::move(text);
}

// Puts a line at its start point to the right, keeping its height and depth.
void PlaceLineOutside(const BannerLine& line) {
  if (eng::GameObject* go = line.object.get()) go->localPosition.x = 800;
}

void SlideLineIn(const BannerLine& line) {
  if (eng::GameObject* go = line.object.get()) eng::Tweens::LocalMoveX(go, 0, 0.5f);
}

}  // namespace

const eng::Template& Main::GetRandomBlock() const {
  return BlockTemplate(eng::Random::Range(0, 5));
}

// Colour 4 and any number outside 0..4 give yellow, so there is a template in every case.
const eng::Template& Main::BlockTemplate(int colorType) const {
  switch (colorType) {
    case 0:
      return block_blue;
    case 1:
      return block_green;
    case 2:
      return block_purple;
    case 3:
      return block_red;
    default:
      return block_yellow;
  }
}

// Cell (WIDTH / 2, HEIGHT / 2) lies at x = 0, y = 0. With a width of 10, for example, column 0
// would be at -5 * BLOCK_SIZE and column 9 at 4 * BLOCK_SIZE.
eng::Vec3 Main::CellPosition(int x, int y) const {
  // The board's centre falls between cells: half of its cells, in whole cells.
  constexpr int kHalfWidth = WIDTH / 2, kHalfHeight = HEIGHT / 2;
  return {BLOCK_SIZE * static_cast<float>(x) - BLOCK_SIZE * static_cast<float>(kHalfWidth),
          BLOCK_SIZE * static_cast<float>(y) - BLOCK_SIZE * static_cast<float>(kHalfHeight),
          _block_z_value};
}

// Null covers a place outside the board, an empty cell and a block that is gone. The bounds test
// has to come before the array access.
Block* Main::BlockAt(int x, int y) const {
  if (!board::Grid::InBounds(x, y)) return nullptr;
  return _blocks[x][y].get();
}

board::Grid Main::ToGrid() const {
  board::Grid g;
  for (int x = 0; x < WIDTH; ++x) {
    for (int y = 0; y < HEIGHT; ++y) {
      // Cells without a live block are not written and keep what a new Grid holds.
      if (const Block* b = _blocks[x][y].get()) g.Set(x, y, static_cast<int8_t>(b->colorType));
    }
  }
  return g;
}

// Creates no blocks: it destroys those present and leaves every cell null, ready to be filled.
void Main::AllocateBlocks() {
  for (int x = 0; x < WIDTH; ++x) {
    for (int y = 0; y < HEIGHT; ++y) {
      if (Block* b = _blocks[x][y].get()) eng::World::Get().Destroy(b->gameObject());
      _blocks[x][y] = nullptr;
    }
  }
  _blocksAllocated = true;
}

void Main::ReplaceBoard(const board::Grid& grid) {
  eng::World& world = eng::World::Get();
  for (int x = 0; x < WIDTH; ++x) {
    for (int y = 0; y < HEIGHT; ++y) {
      if (Block* old = _blocks[x][y].get()) world.Destroy(old->gameObject());
      // Cleared before the colour is tested, so a cell that is empty in the grid does not keep the
      // handle of the destroyed block.
      _blocks[x][y] = nullptr;
      const int color = grid.At(x, y);  // NOLINT(bugprone-signed-char-misuse): -1 is empty
      if (color == board::kEmpty) continue;
      eng::GameObject* go = world.Instantiate(BlockTemplate(color), CellPosition(x, y));
      _blocks[x][y] = go->GetComponent<Block>();
    }
  }
  _blocksAllocated = true;
}

eng::Routine Main::routineForLayAllBlocks() {
  const float moveDistance = 900.0f;
  const float moveSpeed = 1285.7144f;
  // 900 / 1285.7144 is about 0.7 s, the fall time of each block whatever its column's offset.
  const float fallTime = moveDistance / moveSpeed;

  // While this is set, OnPauseButton does nothing.
  _onProcessing = true;
  eng::PlayerAids::Announce(BoardAnnouncement(gameMode(), flow_.currentStage(),
                                              getTargetScore(std::max(flow_.currentStage(), 1))));
  co_await eng::WaitSeconds{1.0f};

  eng::GameObject* const panel = stageInfoGo.get();
  const BannerLine line1 = FindLine(panel, "Line1");
  const BannerLine line2 = FindLine(panel, "Line2");
  const BannerLine line3 = FindLine(panel, "Line3");
  const GameModeInfo& mode = ModeInfo(gameMode());
  // A third line alone does not open the panel.
  const bool banner = !mode.banner[0].empty() || !mode.banner[1].empty();
  if (banner) {
    const int32_t number = ModeNumber();
    SetLineText(line1, BannerLineText(eng::Tr(mode.banner[0]), flow_.currentStage(), number));
    SetLineText(line2, BannerLineText(eng::Tr(mode.banner[1]), flow_.currentStage(), number));
    SetLineText(line3, BannerLineText(eng::Tr(mode.banner[2]), flow_.currentStage(), number));
    PlaceLineOutside(line1);
    PlaceLineOutside(line2);
    PlaceLineOutside(line3);
    if (panel) panel->SetActive(true);
    PlaySound("pass_2");
    SlideLineIn(line1);
    // The 0.7 s wait outlasts the 0.5 s slide, so this line is at rest before the next one moves.
    co_await eng::WaitSeconds{0.7f};
    SlideLineIn(line2);
    if (!mode.banner[2].empty()) {
      co_await eng::WaitSeconds{0.7f};
      SlideLineIn(line3);
    }
    co_await eng::WaitSeconds{1.5f};
    if (eng::GameObject* p = stageInfoGo.get()) p->SetActive(false);
    co_await eng::WaitSeconds{0.7f};
  }

  // The board: every column starts at its own random height above the screen.
  eng::World& world = eng::World::Get();
  for (int x = 0; x < WIDTH; ++x) {
    const float offset = eng::Random::Range(-50.0f, 50.0f);
    for (int y = 0; y < HEIGHT; ++y) {
      const eng::Template& t = GetRandomBlock();
      eng::Vec3 p = CellPosition(x, y);
      // The offset is drawn once per column, so blocks in a column keep their spacing while the
      // columns start about 850 to 950 above their cells.
      p.y += moveDistance + offset;
      if (Block* old = _blocks[x][y].get()) world.Destroy(old->gameObject());
      eng::GameObject* go = world.Instantiate(t, p);
      _blocks[x][y] = go->GetComponent<Block>();
    }
  }
  co_await eng::WaitEndOfFrame{};

  // Rows fall in from the bottom one, one row per frame. A pop may already have emptied a
  // cell; a block that fell into a cell goes to the same height, so every cell that holds a
  // block is moved.
  for (int j = 0; j < HEIGHT; ++j) {
    for (int x = 0; x < WIDTH; ++x) {
      if (Block* b = _blocks[x][j].get()) {
        eng::Tweens::MoveY(b->gameObject(), CellPosition(x, j).y, fallTime);
      }
      // Queued once per row, outside the block test, so an emptied cell in column 0 does not lose
      // the call. The delay is about 0.7 - 0.4 = 0.3 s after the row starts to fall.
      if (x == 0) Invoke("blockDropEnded", fallTime - 0.4f, &Main::blockDropEnded);
    }
    co_await eng::WaitEndOfFrame{};
  }

  // The 1 s waits outlast the 0.7 s fall of the last row, so the stage check and the clock start
  // on a board at rest. Other modes clear _onProcessing while blocks are still falling.
  if (mode.stages) {
    co_await eng::WaitSeconds{1.0f};
    checkStageCleared();
    _onProcessing = false;
  } else if (mode.end == GameEnd::OutOfTime) {
    co_await eng::WaitSeconds{1.0f};
    flow_.StartClock();
    _onProcessing = false;
  } else {
    _onProcessing = false;
  }
}

bool Main::PopupIsUp() {
  const PopupManager* pm = PopupManager::instance.get();
  return pm && pm->isPopuped();
}

void Main::PlaySound(std::string_view group, float pitch) {
  eng::Audio::Get().Play(group, 1.0f, pitch);
}

void Main::SetLabel(const eng::Handle<eng::Text>& label, int value) {
  SetLabel(label, std::to_string(value));
}

// A label that is unset or gone is ignored, so callers need not test it; the int overload ends up
// here too.
void Main::SetLabel(const eng::Handle<eng::Text>& label, std::string text) {
  if (eng::Text* t = label.get()) t->text = std::move(text);
}
