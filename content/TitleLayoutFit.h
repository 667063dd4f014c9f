#pragma once

#include <array>
#include <vector>

#include "content/TitleLayout.h"
#include "engine/render/Graphic.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace content {

// Keeps the title scene arranged for the screen. It is the camera's fitting rule, so the
// engine runs it at the start of every frame before any touch is mapped; when the screen's
// size has changed it fits the camera, places the groups (TitleLayout), makes the background
// cover the view and fits every popup panel inside it.
class TitleLayoutFit : public eng::Behaviour {
 public:
  eng::Handle<eng::GameObject> logo, modeText, play, quit, stats;
  std::vector<eng::Handle<eng::GameObject>> modes;  // the mode plates, in the table's order
  std::array<eng::Handle<eng::GameObject>, 5> icons;
  eng::Handle<eng::Graphic> background;
  // The popups' panels, scaled down when the view is smaller than they are.
  std::vector<eng::Handle<eng::GameObject>> panels;
  // The more-games popup: its panel picture, title, close button and the cards of the games.
  eng::Handle<eng::Image> moreGamesPicture;
  eng::Handle<eng::GameObject> moreGamesTitle, moreGamesClose;
  std::vector<eng::Handle<eng::GameObject>> moreGamesCards;

  void Fit();

 private:
  void ArrangeMoreGames(const TitleLayout& l);
  int _width = -1, _height = -1;
};

}  // namespace content
