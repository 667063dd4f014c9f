#include "engine/ui/UiFocus.h"
#include "play/BoardCursor.h"
#include "play/GameModes.h"
#include "play/GameStatistics.h"
#include "play/Hint.h"
#include "play/Main.h"
#include "tools/driver/Driver.h"

namespace driver {

void RegisterAssistCommands(Driver& driver) {
  // The control the keyboard's focus is on, by its object's name.
  driver.AddStatePart([](Json& s) {
    const eng::GameObject* f = eng::UiFocus::focused();
    s["focus"] = f ? Json(f->name) : Json(nullptr);
  });
  // Every mode's statistics, as the statistics screen shows them.
  driver.AddStatePart([](Json& s) {
    Json stats = Json::object();
    for (const GameModeInfo& mode : kGameModes) {
      const ModeStatistics t = GameStatistics::Of(mode.mode);
      Json m = {{"games", t.games}, {"best", t.best}, {"average", t.average}};
      if (mode.stages) m["highestStage"] = t.highestStage;
      stats[std::string(mode.name)] = std::move(m);
    }
    s["stats"] = std::move(stats);
  });
  // The play aids' own fields: the keyboard's cursor and the hint on show.
  driver.AddStatePart([](Json& s) {
    const Main* m = Main::Current();
    if (!m || !s.contains("play") || !s["play"].is_object()) return;
    Json& play = s["play"];
    const eng::GameObject* go = m->gameObject();
    if (const BoardCursor* c = go ? go->GetComponent<BoardCursor>() : nullptr) {
      play["cursor"] = {{"x", c->x()}, {"y", c->y()}, {"visible", c->visible()}};
    }
    if (const Hint* h = go ? go->GetComponent<Hint>() : nullptr) {
      Json cells = Json::array();
      for (const board::Cell& cell : h->shown()) cells.push_back({cell.x, cell.y});
      play["hint"] = std::move(cells);
    }
  });
}

}  // namespace driver
