#include <string>

#include "engine/core/PlayerAids.h"
#include "engine/scene/World.h"
#include "engine/text/Translation.h"
#include "engine/tween/Tweens.h"
#include "play/Main.h"

eng::Routine Main::PopThisBlock(int x, int y) {
  board::Group group;
  board::FindGroup(ToGrid(), x, y, group);
  board::SortForPop(group);
  std::vector<Index> blockList;
  blockList.reserve(static_cast<size_t>(group.size));
  for (const board::Cell& c : group) blockList.emplace_back(c.x, c.y);

  const int getBlockCount = static_cast<int>(blockList.size());
  const Block* tapped = BlockAt(x, y);
  const eng::Vec3 touchBlockPos = tapped ? tapped->gameObject()->position() : CellPosition(x, y);
  if (getBlockCount < 2) co_return;
  // The 40th move may still be on its way: no pop beyond it.
  if (!flow_.MayPop(ModeInfo(gameMode()))) co_return;

  _userInputEnabled = false;
  flow_.BeginPop(ScoreByBlockCount(getBlockCount));
  _removing = blockList;
  eng::PlayerAids::Announce(
      eng::tr::Format(eng::Tr("{count} blocks popped, {points} points. Score {score}."),
                      {{"count", std::to_string(getBlockCount)},
                       {"points", std::to_string(ScoreByBlockCount(getBlockCount))},
                       {"score", std::to_string(flow_.ScoreWithEverything())}}));
  eng::PlayerAids::Vibrate(20);
  const int bubbleColor = BlockAt(blockList[0].row, blockList[0].col)->colorType;

  eng::World& world = eng::World::Get();
  for (int i = 0; i < getBlockCount; ++i) {
    const Index index = blockList[static_cast<size_t>(i)];
    Block* b = BlockAt(index.row, index.col);
    // Only something outside the game (the driver's board command) removes blocks while a
    // pop runs; such a cell is passed over.
    if (!b) {
      flow_.AddPointsInFlight(-board::BlockScore(i));
      continue;
    }
    PlaySound("Bubble pop", 1.0f + 0.1f * static_cast<float>(i));
    const eng::Vec3 fxPos = b->gameObject()->position() + eng::Vec3{32, 32, 0};
    const eng::Vec3 burstPoint{fxPos.x, fxPos.y, 0};
    PopBubbleFx(burstPoint, bubbleColor);
    co_await eng::WaitEndOfFrame{};
    if (Block* still = BlockAt(index.row, index.col)) world.Destroy(still->gameObject());
    _blocks[index.row][index.col] = nullptr;
    co_await eng::WaitEndOfFrame{};
    StartRoutine("ShowScoreParticle", ShowScoreParticle(board::BlockScore(i), burstPoint));
    co_await eng::WaitEndOfFrame{};
  }

  _removing.clear();
  StartRoutine("ShowScoreFx", ShowScoreFx(ScoreByBlockCount(getBlockCount), touchBlockPos));
  StartRoutine("ShowGoodPopEffect", ShowGoodPopEffect(getBlockCount));
  CheckAchievement(getBlockCount, 0);

  // Falls: every column packs its blocks against the bottom row.
  board::Grid grid = ToGrid();
  board::MoveList falls;
  const bool fell = board::ApplyFalls(grid, falls) > 0;
  for (const board::Move& m : falls) {
    eng::Handle<Block> moved = _blocks[m.from.x][m.from.y];
    _blocks[m.to.x][m.to.y] = moved;
    _blocks[m.from.x][m.from.y] = nullptr;
    if (Block* b = moved.get()) {
      eng::GameObject* go = b->gameObject();
      // A block still dropping in from the lay-out would otherwise be pulled back to the
      // height of the cell it left.
      eng::Tweens::Kill(go, eng::TweenProperty::Position);
      eng::Tweens::Move(go, CellPosition(m.to.x, m.to.y), block_move_time)
          .SetEase(eng::Ease::InOutCubic);
    }
    if (!IsInvoking("blockDropEnded")) {
      Invoke("blockDropEnded", block_move_time - 0.2f, &Main::blockDropEnded);
    }
  }
  if (fell) co_await eng::WaitSeconds{block_move_time};

  // Empty columns close up towards the left.
  grid = ToGrid();
  board::ColumnMoveList slides;
  const bool slid = board::CloseColumns(grid, slides) > 0;
  for (const board::ColumnMove& m : slides) {
    const float toX = CellPosition(m.to, 0).x;
    for (int row = 0; row < HEIGHT; ++row) {
      eng::Handle<Block> moved = _blocks[m.from][row];
      _blocks[m.to][row] = moved;
      _blocks[m.from][row] = nullptr;
      if (Block* b = moved.get()) {
        // A slide of an earlier pop may still be running: it would end on the column it was
        // sent to. A fall keeps its vertical part.
        eng::Tweens::KillAxes(b->gameObject(), eng::TweenProperty::Position, eng::kAxisX);
        eng::Tweens::MoveX(b->gameObject(), toX, block_rearrange_time).SetEase(eng::Ease::OutExpo);
      }
    }
  }
  _userInputEnabled = true;
  if (slid) co_await eng::WaitSeconds{block_rearrange_time};

  // The mode's rule, decided by the flow once the board has settled.
  const GameModeInfo& mode = ModeInfo(gameMode());
  const PlayFlow::PopEnd end = flow_.EndPop(mode, CheckStageFinished());
  if (end.boardEnded) StartRoutine("calculateBonusScore", calculateBonusScore());
  if (end.moveSpent) {
    SetLabel(modeNumberText, flow_.remainMoves());
    if (end.warn) ShowMovesWarning();
  }
  if (end.refill) fillEmptyBlocks();
  if (end.outOfMoves) StartRoutine("MoveGameFinished", MoveGameFinished());
}

void Main::ShowMovesWarning() {
  eng::Text* t = modeNumberText.get();
  if (!t) return;
  eng::GameObject* go = t->gameObject();
  // The label's place within its group. A warning still running would hand its mid-flight
  // place on, so the first one is kept; the group stands wherever the current layout puts
  // it, so the label comes home there even if the screen turns during the flight.
  if (!_modeNumberHomeKnown) {
    _modeNumberHome = go->localPosition;
    _modeNumberHomeKnown = true;
  }
  eng::Tweens::Kill(go);
  go->SetPosition({320, 240, go->position().z});
  t->SetAlpha(1);
  go->localScale = {10, 10, 10};
  eng::Tweens::Scale(go, eng::Vec3{1, 1, 1}, 0.5f);
  eng::Tweens::LocalMoveX(go, _modeNumberHome.x, 0.5f);
  eng::Tweens::LocalMoveY(go, _modeNumberHome.y, 0.5f);
  eng::Tweens::Fade(t, 1, 0.5f);
}

int Main::ScoreByBlockCount(int blockCount) { return board::ScoreByBlockCount(blockCount); }

void Main::IncreaseScore(int increaseScore) { flow_.AddPending(increaseScore); }

void Main::fillEmptyBlocks() {
  eng::World& world = eng::World::Get();
  for (int x = 0; x < WIDTH; ++x) {
    for (int y = 0; y < HEIGHT; ++y) {
      if (_blocks[x][y]) continue;
      eng::GameObject* go = world.Instantiate(GetRandomBlock(), CellPosition(x, y));
      Block* b = go->GetComponent<Block>();
      _blocks[x][y] = b;
      if (eng::SpriteRenderer* r = b ? b->render() : nullptr) {
        r->SetAlpha(0);
        eng::Tweens::Fade(r, 1, 0.3f);
      }
    }
  }
}

void Main::blockDropEnded() { PlaySound("Bubble hit ground"); }

int32_t Main::AddSaturated(int32_t a, int32_t b) { return ::AddSaturated(a, b); }
