/*
 * Builds the play scene's two bands (stage intro and bonus) and its two popups (pause and game
 * over), and returns each root for the scene to wire up. Band texts start empty and the score
 * starts at "0". Buttons hold handles, not pointers, and look their target up at the press, so a
 * press after the controller is gone does not reach it. Both popups share one restart and menu
 * pair.
 */
#include <algorithm>
#include <string>
#include <string_view>

#include "content/Art.h"
#include "content/PlaySceneParts.h"
#include "content/SceneKit.h"
#include "content/SettingsPopup.h"
#include "content/TitleArt.h"
#include "engine/text/Translation.h"
#include "engine/ui/Text.h"
#include "frontend/PopupManager.h"
#include "play/GameOverDetails.h"

namespace content {

using eng::GameObject;
using kit::kCaption;
using kit::kPanelText;
using kit::kPanelTitle;
using kit::kWhite;

namespace {

void ClosePopup() {
  if (PopupManager* pm = PopupManager::instance.get()) pm->closeCurrentPopup();
}

// Restart and main menu. A press also closes the popup the button sits on (the controller's
// operations close none).
void AddRestartAndMenu(GameObject* pop, float top, art::ButtonStyle restartStyle,
                       const char* restartCaption, eng::Handle<Main> main) {
  // `top` is the centre of the upper button. The menu button sits 110 lower, which leaves 14 units
  // between two buttons 96 high; the pause popup's three stand at 60, -50 and -160.
  kit::MakeButton("RestartButton", pop, {0, top, 0}, restartStyle, {330, 96}, restartCaption,
                  "RestartGame", [main] {
                    // The popup is closed first, and even when the controller is gone.
                    ClosePopup();
                    if (Main* m = main.get()) m->RestartGame();
                  });
  kit::MakeButton("MainMenuButton", pop, {0, top - 110, 0}, art::ButtonStyle::Grey, {330, 96},
                  TR_NOOP("MAIN MENU"), "GotoMainMenu", [main] {
                    ClosePopup();
                    if (Main* m = main.get()) m->GotoMainMenu();
                  });
}

}  // namespace

GameObject* BuildStageInfo(GameObject* canvas) {
  // The width matches kPanelWidth in PlayLayoutFit.cpp, which resizes this band and the bonus band
  // through their Image; change them together.
  GameObject* panel = kit::Band("stageInfoGo", canvas, {0, 40, 0}, {2000, 250});
  const float ys[3] = {70, 0, -72};
  const float sizes[3] = {48, 40, 62};
  const eng::Color colors[3] = {kWhite, kCaption, kWhite};
  for (int i = 0; i < 3; ++i) {
    // The objects are named Line1 to Line3, top to bottom. Each box is 1.3 times its font size
    // high, so 48 gives 62.4.
    kit::TextObject("Line" + std::to_string(i + 1), panel, {0, ys[i], 0}, "", sizes[i], colors[i],
                    {600, sizes[i] * 1.3f});
  }
  return panel;
}

GameObject* BuildBonusPanel(GameObject* canvas) {
  GameObject* panel = kit::Band("bonusScoreGo", canvas, {0, -20, 0}, {2000, 170});
  kit::TextObject("Bonus Score", panel, {0, 30, 0}, "", 44, kCaption, {600, 56});
  kit::TextObject("Remain Block", panel, {0, -36, 0}, "", 36, kWhite, {600, 48});
  return panel;
}

GameObject* BuildPausePopup(GameObject* canvas, eng::Handle<Main> main) {
  GameObject* pop = kit::Popup("pausePop", canvas, {500, 520}, TR_NOOP("PAUSED"));
  kit::MakeButton("ResumeButton", pop, {0, 60, 0}, art::ButtonStyle::Green, {330, 96},
                  TR_NOOP("RESUME"), "closeCurrentPopup", ClosePopup);
  AddRestartAndMenu(pop, -50, art::ButtonStyle::Blue, TR_NOOP("RESTART"), main);
  // The settings, in the corner beside the title: presented above the pause popup.
  GameObject* gear =
      kit::ImageObject("SettingsButton", pop, {178, 190, 0},
                       title_art::IconButton(title_art::Icon::Settings), {84, 84}, kWhite, true)
          ->gameObject();
  auto* button = gear->AddComponent<eng::Button>();
  button->handler = "OnSettingsButton";
  button->onClick = [canvasRef = eng::Handle<GameObject>(canvas)] {
    PresentSettings(canvasRef.get());
  };
  // A title longer than English's keeps left of the gear, a little smaller if it must (not
  // under 40 units: a caption's size on a phone).
  if (kit::LongerBy(TR_NOOP("PAUSED"), 50) > 0) {
    // The title is found by its object name; without it the popup stays as built.
    GameObject* titleGo = pop->Find("Title");
    if (eng::Text* title = titleGo ? titleGo->GetComponent<eng::Text>() : nullptr) {
      // The gear is 84 wide and centred at 178, so it starts at 136; ending the title at 126
      // leaves 10 units between them.
      constexpr float kLeft = -230, kRight = 126;
      const std::string_view shown = title->text;
      // Counts characters, not bytes: UTF-8 continuation bytes (10xxxxxx) are skipped, so a
      // two-byte É counts once.
      const auto letters = static_cast<float>(std::count_if(shown.begin(), shown.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
      }));
      // The font size at which the letters fill the 356 units, with a tenth to spare for wide
      // ones. No letters gives infinity, which the clamp turns back into the present size.
      const float fits = (kRight - kLeft) / (letters * kit::kCapitalAdvance * 1.1f);
      // The title can only shrink here. std::clamp needs its upper bound, the present size, to be
      // no less than 40.
      title->fontSize = std::clamp(fits, 40.0f, title->fontSize);
      title->size.x = kRight - kLeft;
      // The box is placed by its centre, here -52.
      titleGo->localPosition.x = (kLeft + kRight) / 2;
    }
  }
  return pop;
}

GameObject* BuildGameOverPopup(GameObject* canvas, eng::Handle<Main> main) {
  GameObject* pop = kit::Popup("gameOverPop", canvas, {520, 560}, TR_NOOP("GAME OVER"));
  kit::TextObject("Score Caption", pop, {0, 150, 0}, TR_NOOP("SCORE"), 36, kPanelText, {400, 48});
  kit::TextObject("Score", pop, {0, 96, 0}, "0", 72, kPanelTitle, {460, 84});
  // Under the score: the stage a Classic run reached and a new best.
  auto* details = pop->AddComponent<GameOverDetails>();
  details->lineAt = {0, 34, 0};
  details->lineTemplate.name = "Result Line";
  // Only a recipe: the text is added to whichever root the template is built on.
  details->lineTemplate.build = [](GameObject& root) {
    kit::AddText(&root, "", 36, kPanelTitle, {480, 48});
  };
  AddRestartAndMenu(pop, -70, art::ButtonStyle::Green, TR_NOOP("PLAY AGAIN"), main);
  return pop;
}

}  // namespace content
