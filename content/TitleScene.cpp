/*
 * Builds the title scene in code: camera, background, controller, canvas with its controls, layout
 * fitter and popups. The canvas controls are made at the origin, and TitleLayoutFit moves them
 * through the handles it is given here. Presses reach TitleMain, ModeSelect or the popup
 * presenters through handles captured in the callbacks. The roots are switched on together at the
 * end, after the fields that link the components are filled, and a first Fit then arranges the
 * scene.
 */
#include "content/TitleScene.h"

#include "BuildVersion.h"

#include <string>
#include <vector>

#include "content/Art.h"
#include "content/HelpPanel.h"
#include "content/SceneKit.h"
#include "content/SettingsPopup.h"
#include "content/TitleArt.h"
#include "content/TitleLayoutFit.h"
#include "content/TitleSceneParts.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/text/Translation.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FocusScope.h"
#include "engine/ui/Image.h"
#include "frontend/Fading.h"
#include "frontend/PopupManager.h"
#include "frontend/UIManager.h"
#include "play/GameModes.h"
#include "title/ModeSelect.h"
#include "title/TitleMain.h"

namespace content {

using eng::Color;
using eng::GameObject;

namespace {

// Far behind the canvas at z 0, as the camera looks from z -10. The view is orthographic, so
// distance does not change the picture's size.
constexpr float kBackgroundZ = 100.0f;
using title_art::Icon;

// A round picture button bound to `handler`.
eng::Button* IconButton(const std::string& name, GameObject* parent, Icon icon,
                        const std::string& handler, std::function<void()> onClick) {
  // No position is taken: the fitter places these buttons. The button is returned so that the
  // caller can get its object for the fitter's list.
  GameObject* go = kit::Make(name, parent, {0, 0, 0});
  kit::AddImage(go, title_art::IconButton(icon), {kIconSize, kIconSize}, kit::kWhite, true);
  auto* b = go->AddComponent<eng::Button>();
  b->handler = handler;
  b->onClick = std::move(onClick);
  return b;
}

template <class F>
std::function<void()> Call(eng::Handle<TitleMain> main, F handler) {
  // The handle is copied into the callback and looked up at each press, so a button that outlives
  // the controller does nothing.
  return [main, handler] {
    if (TitleMain* m = main.get()) (m->*handler)();
  };
}

}  // namespace

// The order of building matters: the controller and the fitter come before the controls, whose
// callbacks and handles need them, and the popups come before the controller's fields that point
// to them.
void BuildTitleScene() {
  // Holds the roots in the order they will be switched on. A new root must be added here, or the
  // loop at the end passes it by.
  std::vector<GameObject*> roots;
  GameObject* camGo = kit::MakeRoot("Main Camera", {0, 0, -10});
  auto* cam = camGo->AddComponent<eng::Camera>();
  cam->backgroundColor = Color::FromBytes(143, 190, 245);
  roots.push_back(camGo);

  GameObject* bg = kit::MakeRoot("bgObject", {0, 0, kBackgroundZ});
  // The size given is only a start; Fit replaces it with one that covers the view.
  eng::SpriteRenderer* bgPicture =
      kit::SpriteObject("Background Picture", bg, {0, 0, 0}, art::Background(), {720, 1280}, -100);
  roots.push_back(bg);

  // The controller first, so that its start-up and frame step come before the rest.
  GameObject* mainGo = kit::MakeRoot("Main", {0, 0, 0});
  auto* title = mainGo->AddComponent<TitleMain>();
  auto* popups = mainGo->AddComponent<PopupManager>();
  mainGo->AddComponent<UIManager>();
  auto* fading = mainGo->AddComponent<Fading>();
  fading->fadeOutTexture = art::FadeCover();
  roots.push_back(mainGo);
  const eng::Handle<TitleMain> main(title);

  GameObject* canvas = kit::MakeRoot("Canvas", {0, 0, 0});
  canvas->AddComponent<eng::Canvas>();
  // The title's buttons take the arrow keys at once; its popups take them while shown.
  canvas->AddComponent<eng::FocusScope>();
  roots.push_back(canvas);

  GameObject* fitGo = kit::MakeRoot("Layout", {0, 0, 0});
  auto* fit = fitGo->AddComponent<TitleLayoutFit>();
  fit->background = bgPicture;
  roots.push_back(fitGo);

  fit->logo =
      kit::ImageObject("Logo", canvas, {0, 0, 0}, title_art::Logo(), kLogoSize)->gameObject();

  // The mode picker: a plate per mode with its icon and caption; the picker swaps the plates.
  GameObject* pickerGo = kit::Make("ModeSelect", canvas, {0, 0, 0});
  auto* picker = pickerGo->AddComponent<ModeSelect>();
  const eng::Handle<ModeSelect> pickerRef(picker);
  // The index `i` ties the parts together: it picks the plate's art, becomes the button's argument
  // and is the plate's place in the picker's three lists and in the fitter's. Each pass must add
  // one entry to every list to keep them in step.
  for (int i = 0; i < static_cast<int>(kGameModes.size()); ++i) {
    const GameModeInfo& mode = kGameModes[static_cast<size_t>(i)];
    GameObject* b = kit::Make(std::string(mode.buttonName), pickerGo, {0, 0, 0});
    // Every plate starts with its unselected picture, so marking the chosen mode is left to the
    // picker.
    kit::AddImage(b, title_art::ModePlate(i, false), kModeSize, kit::kWhite, true);
    auto* button = b->AddComponent<eng::Button>();
    button->handler = "OnModeButtonClicked";
    button->argument = std::to_string(i);
    // The plate passes itself as the sender. Both objects are held by handle, so the callback does
    // not keep a bare pointer to either.
    button->onClick = [pickerRef, sender = eng::Handle<GameObject>(b)] {
      if (ModeSelect* m = pickerRef.get()) m->OnModeButtonClicked(sender.get());
    };
    kit::ImageObject("Icon", b, {-112, 0, 0}, title_art::ModePicture(mode), {80, 80});
    kit::OutlinedText("Caption", b, {48, 2, 0}, std::string(mode.buttonCaption), 40, kit::kWhite,
                      kit::kShadow, {220, 60});
    picker->modeButtons.emplace_back(b);
    picker->selectedSprite.push_back(title_art::ModePlate(i, true));
    picker->unselectedSprite.push_back(title_art::ModePlate(i, false));
    fit->modes.emplace_back(b);
  }
  picker->modeText =
      kit::ShadowedText("modeText", canvas, {0, 0, 0}, "", 40, kit::kWhite, {kModeTextWidth, 90});
  fit->modeText = picker->modeText->gameObject();

  fit->play = kit::MakeButton("PlayButton", canvas, {0, 0, 0}, art::ButtonStyle::Green, kPlaySize,
                              TR_NOOP("PLAY"), "OnPlayButton", Call(main, &TitleMain::OnPlayButton))
                  ->gameObject();

  // The row of round buttons: leaderboards, achievements, info, sound, settings.
  fit->icons[0] = IconButton("RankingButton", canvas, Icon::Leaderboards, "OnRankingButton",
                             Call(main, &TitleMain::OnRankingButton))
                      ->gameObject();
  fit->icons[1] = IconButton("AchievementButton", canvas, Icon::Achievements, "OnAchievementButton",
                             Call(main, &TitleMain::OnAchievementButton))
                      ->gameObject();
  // Info: its handler logs; the control also presents how to play through UIManager.
  fit->icons[2] = IconButton("InfoButton", canvas, Icon::Info, "OnInfoButton",
                             [main, canvasRef = eng::Handle<GameObject>(canvas)] {
                               if (TitleMain* m = main.get()) m->OnInfoButton();
                               PresentHelp(canvasRef.get());
                             })
                      ->gameObject();
  GameObject* toggleGo = kit::Make("soundToggle", canvas, {0, 0, 0});
  auto* toggle = toggleGo->AddComponent<eng::Toggle>();
  toggle->handler = "OnSoundToggle";
  // Set before onValueChanged is attached, so this starting value cannot reach OnSoundToggle.
  toggle->SetIsOn(false, false);
  toggle->onValueChanged = [main](bool on) {
    if (TitleMain* m = main.get()) m->OnSoundToggle(on);
  };
  // This image is fully transparent and only gives the toggle its area; the picture that is seen
  // is the child made next.
  kit::AddImage(toggleGo, art::White(), {kIconSize, kIconSize}, Color{1, 1, 1, 0}, true);
  kit::ImageObject("Background", toggleGo, {0, 0, 0}, title_art::IconButton(Icon::SoundOn),
                   {kIconSize, kIconSize});
  // The fitter places the five icons by index, so the slots must follow the order of the row.
  fit->icons[3] = toggleGo;
  fit->icons[4] = IconButton("SettingsButton", canvas, Icon::Settings, "OnSettingsButton",
                             [canvasRef = eng::Handle<GameObject>(canvas)] {
                               PresentSettings(canvasRef.get());
                             })
                      ->gameObject();
  fit->quit = kit::MakeButton("QuitButton", canvas, {0, 0, 0}, art::ButtonStyle::Grey, kQuitSize,
                              TR_NOOP("QUIT"), "OnQuitButton", Call(main, &TitleMain::OnQuitButton))
                  ->gameObject();
  // The release, small under QUIT (it moves with it in every layout).
  kit::TextObject("versionText", fit->quit.get(), {0, -92, 0}, "blockpop " BP_VERSION, 30,
                  eng::Color{kit::kShadow.r, kit::kShadow.g, kit::kShadow.b, 0.75f}, {420, 40});
  fit->stats = IconButton("StatisticsButton", canvas, Icon::Statistics, "OnStatisticsButton",
                          Call(main, &TitleMain::OnStatisticsButton))
                   ->gameObject();

  // The overlay gets the same handler as the CLOSE buttons of the more-games and statistics
  // popups.
  const kit::PopupOverlay overlay =
      kit::MakePopupOverlay(canvas, "OnHiddenButton", Call(main, &TitleMain::OnHiddenButton));
  const TitlePopup quitPop = BuildQuitPopup(canvas, main);
  const TitlePopup continuePop = BuildContinuePopup(canvas, main);
  std::vector<GameObject*> cards;
  const TitlePopup moreGames = BuildMoreGamesPopup(canvas, main, cards);
  const TitlePopup statistics = BuildStatisticsPopup(canvas, main);
  // Only panels listed here are shrunk to the view by Fit; the help and settings popups, presented
  // on demand, are not among them.
  for (const TitlePopup* p : {&quitPop, &continuePop, &moreGames, &statistics})
    fit->panels.emplace_back(p->panel);
  fit->moreGamesPicture = moreGames.panel->GetComponent<eng::Image>();
  // Looked up by the names given in Panel and BuildMoreGamesPopup, so renaming either object there
  // means changing it here too.
  fit->moreGamesTitle = moreGames.panel->Find("Title");
  fit->moreGamesClose = moreGames.panel->Find("CloseButton");
  // Keeps the table's order, from which ArrangeMoreGames works out each card's column and row.
  for (GameObject* c : cards) fit->moreGamesCards.emplace_back(c);

  // The controller gets the popups' roots, which it can show or hide, while the fitter above got
  // their panels.
  title->soundToggle = toggle;
  title->continuePop = continuePop.root;
  title->gameQuitPop = quitPop.root;
  title->moreGamePop = moreGames.root;
  title->statisticsPop = statistics.root;
  title->soundOnImage = title_art::IconButton(Icon::SoundOn);
  title->soundOffImage = title_art::IconButton(Icon::SoundOff);
  popups->dimmingPop = overlay.dimming;
  popups->hiddenButton = overlay.catcher;

  // The camera holds the fitter by handle, so its fitting rule does nothing once the fitter is
  // gone.
  cam->fitToScreen = [fitRef = eng::Handle<TitleLayoutFit>(fit)] {
    if (TitleLayoutFit* f = fitRef.get()) f->Fit();
  };
  // Left until now so that no component starts with its links unset. The list's order puts the
  // controller ahead of the canvas and the fitter.
  for (GameObject* root : roots) root->SetActive(true);
  // Arranged before the first picture (the camera is active now).
  fit->Fit();
}

}  // namespace content
