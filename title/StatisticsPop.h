#pragma once

#include "engine/scene/Behaviour.h"

// The statistics screen's labels, filled from the stored statistics each time it is shown:
// for every mode the children "<Mode>Games", "<Mode>Best" and "<Mode>Average" (Mode as the
// mode table names it: Classic, Timed, Move, OneStage), and "ClassicStage" for the highest
// stage a Classic run reached.
class StatisticsPop : public eng::Behaviour {
 public:
  void OnEnable() override;
  void Refresh();
};
