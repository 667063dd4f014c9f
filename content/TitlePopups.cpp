/*
 * Builds the title's quit, continue, more-games and statistics popups as hidden object trees and
 * hands back their roots and panels. Panel makes the part they share: a root with its own focus
 * scope, and under it a panel picture with a title. The builders then add texts and buttons to the
 * panel. Button presses go to TitleMain through a handle, so they do nothing once the controller
 * is gone. Positions count from the panel's centre, so the content follows when the panel is
 * scaled as a whole.
 */
#include <algorithm>
#include <string>

#include "content/Art.h"
#include "content/SceneKit.h"
#include "content/TitleSceneParts.h"
#include "engine/text/Translation.h"
#include "engine/ui/FocusScope.h"
#include "engine/ui/Image.h"
#include "play/GameModes.h"
#include "title/SiblingGames.h"
#include "title/StatisticsPop.h"

namespace content {

using eng::GameObject;
using eng::Vec2;

namespace {

// The root is what gets shown or hidden; the panel below it carries the picture and is what
// TitleLayoutFit scales. Keeping them apart lets the fitter resize a popup without touching its
// root.
TitlePopup Panel(const std::string& name, GameObject* canvas, Vec2 size, const std::string& title) {
  TitlePopup p;
  p.root = kit::Make(name, canvas, {0, 0, 0});
  p.root->AddComponent<eng::FocusScope>();
  p.panel = kit::Make("Panel", p.root, {0, 0, 0});
  kit::AddImage(p.panel, art::PopupPanel(), size, kit::kWhite, true);
  kit::TextObject("Title", p.panel, {0, size.y * 0.5f - 72, 0}, title, 52, kit::kPanelTitle,
                  {size.x - 40, 70});
  p.root->SetActive(false);
  return p;
}

// A handler of the title controller, reached through a handle that knows it may be gone.
template <class F>
std::function<void()> Call(eng::Handle<TitleMain> main, F handler) {
  // Only the controller is checked here, not `handler`, so a caller must keep null member pointers
  // out, as BuildMoreGamesPopup does for its iOS buttons.
  return [main, handler] {
    if (TitleMain* m = main.get()) (m->*handler)();
  };
}

// A pair of buttons side by side: each 250 wide, wider (up to 290, still inside the panel)
// when a caption is longer in the language in use than in English.
struct Pair {
  // The centres stand at -x and +x, and both buttons get the same width.
  float x, width;
};
Pair ButtonPair(const char* left, const char* right) {
  // Half of the extra width also moves each centre outwards, so the inner edges stay 10 from the
  // middle. At the full 40 extra, x is 155 and the width 290: a button then spans 10 to 300, just
  // reaching the edge of a 600-wide panel.
  const float more =
      std::min(40.0f, std::max(kit::LongerBy(left, 41.6f), kit::LongerBy(right, 41.6f)));
  return {135 + more / 2, 250 + more};
}

}  // namespace

TitlePopup BuildQuitPopup(GameObject* canvas, eng::Handle<TitleMain> main) {
  TitlePopup p = Panel("gameQuitPop", canvas, {600, 420}, TR_NOOP("QUIT GAME?"));
  kit::TextObject("Message", p.panel, {0, 40, 0}, TR_NOOP("Do you want to stop playing?"), 40,
                  kit::kPanelText, {540, 110});
  // Measured with the same captions the two buttons get below; change them together or the widths
  // no longer match the texts.
  const Pair at = ButtonPair(TR_NOOP("QUIT"), TR_NOOP("CANCEL"));
  kit::MakeButton("QuitConfirmButton", p.panel, {-at.x, -120, 0}, art::ButtonStyle::Red,
                  {at.width, 104}, TR_NOOP("QUIT"), "OnQuitConfirmButton",
                  Call(main, &TitleMain::OnQuitConfirmButton));
  kit::MakeButton("QuitCancelButton", p.panel, {at.x, -120, 0}, art::ButtonStyle::Grey,
                  {at.width, 104}, TR_NOOP("CANCEL"), "OnQuitCancelButton",
                  Call(main, &TitleMain::OnQuitCancelButton));
  return p;
}

TitlePopup BuildContinuePopup(GameObject* canvas, eng::Handle<TitleMain> main) {
  TitlePopup p = Panel("continuePop", canvas, {600, 500}, TR_NOOP("CONTINUE?"));
  kit::TextObject("Message", p.panel, {0, 95, 0}, TR_NOOP("Go on from stage"), 40, kit::kPanelText,
                  {540, 56});
  // The number has a text object of its own, apart from the message, so it can be changed without
  // touching the translated sentence.
  kit::TextObject("Stage Lb", p.panel, {0, 5, 0}, "1", 96, kit::kPanelTitle, {400, 110});
  const Pair at = ButtonPair(TR_NOOP("YES"), TR_NOOP("NEW RUN"));
  kit::MakeButton("YesButton", p.panel, {-at.x, -150, 0}, art::ButtonStyle::Green, {at.width, 104},
                  TR_NOOP("YES"), "OnYesOfContinueStage",
                  Call(main, &TitleMain::OnYesOfContinueStage));
  kit::MakeButton("NoButton", p.panel, {at.x, -150, 0}, art::ButtonStyle::Grey, {at.width, 104},
                  TR_NOOP("NEW RUN"), "OnNoOfContinueStage",
                  Call(main, &TitleMain::OnNoOfContinueStage));
  return p;
}

TitlePopup BuildMoreGamesPopup(GameObject* canvas, eng::Handle<TitleMain> main,
                               std::vector<GameObject*>& cards) {
  // Sized for one column of six; the fitter resizes it for two columns of three.
  TitlePopup p = Panel("moreGamePop", canvas, {680, 1000}, TR_NOOP("MORE GAMES"));
  using Handler = void (TitleMain::*)();
  // Both handler tables are indexed by a game's position in kSiblingGames, so reordering that list
  // means reordering them too, and it may hold no more than six games.
  static constexpr Handler kStore[6] = {
      &TitleMain::OnMoreGameButton1, &TitleMain::OnMoreGameButton2, &TitleMain::OnMoreGameButton3,
      &TitleMain::OnMoreGameButton4, &TitleMain::OnMoreGameButton5, &TitleMain::OnMoreGameButton6};
  // A null entry means that the game gets no iOS button.
  static constexpr Handler kAppStore[6] = {&TitleMain::OnMoreGameButton1_ios,
                                           nullptr,
                                           nullptr,
                                           &TitleMain::OnMoreGameButton4_ios,
                                           &TitleMain::OnMoreGameButton5_ios,
                                           &TitleMain::OnMoreGameButton6_ios};
  // Runs parallel to kAppStore; the names beside null handlers are never used.
  static constexpr const char* kAppStoreNames[6] = {
      "OnMoreGameButton1_ios", "", "", "OnMoreGameButton4_ios", "OnMoreGameButton5_ios",
      "OnMoreGameButton6_ios"};
  // The caller's list ends up with exactly this popup's cards in table order, which
  // ArrangeMoreGames relies on to place them.
  cards.clear();
  for (size_t i = 0; i < kSiblingGames.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    // Object names count from 1 while the tables count from 0. The card is left at the origin for
    // the fitter to place, and its buttons move with it: the wide one spans -290 to 150 and the
    // iOS one 160 to 290.
    GameObject* card = kit::Make("Game" + n, p.panel, {0, 0, 0});
    kit::MakeButton("MoreGameButton" + n, card, {-70, 0, 0}, art::ButtonStyle::Blue, {440, 100},
                    kSiblingGames[i].name, "OnMoreGameButton" + n, Call(main, kStore[i]));
    if (kAppStore[i]) {
      kit::MakeButton("MoreGameButton" + n + "_ios", card, {225, 0, 0}, art::ButtonStyle::Grey,
                      {130, 100}, "iOS", kAppStoreNames[i], Call(main, kAppStore[i]));
    }
    cards.push_back(card);
  }
  // This position and the panel's size hold only until the fitter's first run, which puts the
  // button 82 above the bottom edge of the resized panel.
  kit::MakeButton("CloseButton", p.panel, {0, -420, 0}, art::ButtonStyle::Grey, {300, 104},
                  TR_NOOP("CLOSE"), "OnHiddenButton", Call(main, &TitleMain::OnHiddenButton));
  return p;
}

TitlePopup BuildStatisticsPopup(GameObject* canvas, eng::Handle<TitleMain> main) {
  // A row per mode between the column heads and Classic's stage line; the panel grows with
  // the rows, and everything keeps its distance from the panel's top or bottom edge.
  const float rows = static_cast<float>(kGameModes.size());
  // Half the panel's height: each mode adds 37 here, and so 74 to the whole, which is the row
  // spacing below. Four modes give top = 360, a panel 720 high and rows at 120, 46, -28 and -102.
  const float top = 212 + 37 * rows, bottom = -top;
  TitlePopup p = Panel("statisticsPop", canvas, {700, 2 * top}, TR_NOOP("STATISTICS"));
  p.root->AddComponent<StatisticsPop>();
  // Shared by the heads and the numbers, so they line up. The last column ends at 260 + 75 = 335,
  // inside the panel's half width of 350.
  constexpr float kColumns[3] = {-30, 120, 260};
  constexpr const char* kHeads[3] = {TR_NOOP("GAMES"), TR_NOOP("BEST"), TR_NOOP("AVERAGE")};
  for (int c = 0; c < 3; ++c) {
    kit::TextObject(std::string(kHeads[c]) + " Caption", p.panel, {kColumns[c], top - 170, 0},
                    kHeads[c], 30, kit::kPanelTitle, {150, 40});
  }
  for (size_t i = 0; i < kGameModes.size(); ++i) {
    const float y = top - 240 - 74 * static_cast<float>(i);
    const std::string name(kGameModes[i].name);
    kit::TextObject(name + " Caption", p.panel, {-220, y, 0},
                    std::string(kGameModes[i].buttonCaption), 36, kit::kPanelText, {210, 50},
                    eng::TextAlign::Left);
    // These are joined to the mode's `name`, not its caption, so modes need distinct names for
    // their texts to have distinct object names.
    const char* fields[3] = {"Games", "Best", "Average"};
    for (int c = 0; c < 3; ++c) {
      kit::TextObject(name + fields[c], p.panel, {kColumns[c], y, 0}, "0", 36, kit::kPanelText,
                      {150, 50});
    }
  }
  // The last row always stands 78 above this line, since both move down by 37 for each added mode.
  kit::TextObject("ClassicStage", p.panel, {0, bottom + 180, 0}, "", 36, kit::kPanelTitle,
                  {640, 50});
  kit::MakeButton("CloseButton", p.panel, {0, bottom + 85, 0}, art::ButtonStyle::Grey, {300, 104},
                  TR_NOOP("CLOSE"), "OnHiddenButton", Call(main, &TitleMain::OnHiddenButton));
  return p;
}

}  // namespace content
