#pragma once

// The title scene's builders: its popups (TitlePopups.cpp) and the fitter that keeps the
// scene arranged for the screen (TitleLayoutFit); TitleScene.cpp puts them together.

#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "title/TitleMain.h"

namespace content {

// A title popup: a root that the presenter scales (its authored scale is 1) and under it the
// "Panel" that the fitter scales to the view, holding the picture and the content.
struct TitlePopup {
  eng::GameObject* root = nullptr;
  eng::GameObject* panel = nullptr;
};
// The quit prompt: confirm and cancel.
TitlePopup BuildQuitPopup(eng::GameObject* canvas, eng::Handle<TitleMain> main);
// The continue prompt: "Stage Lb" and Yes / No.
TitlePopup BuildContinuePopup(eng::GameObject* canvas, eng::Handle<TitleMain> main);
// The more-games popup: a card per sibling game (the store link, and the app-store link for
// the games that have one) and a close button. `cards` receives the cards in game order.
TitlePopup BuildMoreGamesPopup(eng::GameObject* canvas, eng::Handle<TitleMain> main,
                               std::vector<eng::GameObject*>& cards);
// The statistics screen: a row per mode (games, best, mean), Classic's highest stage and a
// close button, on a StatisticsPop that fills it when shown.
TitlePopup BuildStatisticsPopup(eng::GameObject* canvas, eng::Handle<TitleMain> main);

}  // namespace content
