#pragma once

#include <string>

#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Text.h"

class Main;

// While a group is highlighted, what it is worth: "12 blocks · 720", or "no group" for a
// lone block. Gone while a pop runs, once the board or game is over, and with no highlight.
class PointsPreview : public eng::Behaviour {
 public:
  // The controller whose selection it reads, handed over by the scene.
  eng::Handle<Main> main;
  // The label, and the object shown or hidden with it (the label's own, or a group).
  eng::Handle<eng::Text> previewText;
  eng::Handle<eng::GameObject> previewGo;

  // The text for a highlighted group of n blocks ("" for none).
  static std::string TextFor(int blockCount);

  void Update() override;

 private:
  std::string _shown = "-";  // nothing applied yet
};
