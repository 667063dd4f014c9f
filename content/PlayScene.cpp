#include "content/PlayScene.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "board/Block.h"
#include "content/Art.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "frontend/Fading.h"
#include "frontend/PopupManager.h"
#include "frontend/UIManager.h"
#include "play/Main.h"

namespace content {

using eng::Color;
using eng::GameObject;
using eng::Vec2;
using eng::Vec3;

namespace {

// ---- Measures of the scene (world units) ----

constexpr float kHudGap = 4.0f;
// The background picture covers a 9:16 view at the controller's reference size 570.
constexpr Vec2 kBackgroundSize{641.25f, 1140.0f};

// Where the HUD's parts stand in each arrangement, relative to the HUD's centre.
struct HudSlots {
  Vec2 pause, stage, sound, mode, score, best;
};
// A band above the board: pause, stage, sound; the mode's number; the score and the best
// (the band's left corner beside the score is where the stage-clear badge comes to rest).
constexpr HudSlots kBandSlots{{-272, 82}, {0, 82}, {258, 82}, {0, 14}, {0, -78}, {214, -78}};
// A column beside the board, top to bottom.
constexpr HudSlots kColumnSlots{{-100, 218}, {0, 130}, {90, 218}, {0, 30}, {0, -80}, {0, -190}};

// Depths: the camera looks down +z from −10; the background lies farthest.
constexpr float kBackgroundZ = 100.0f;
constexpr float kBoardZ = 90.0f;

const Color kWhite{1, 1, 1, 1};
const Color kCaption = Color::FromBytes(255, 243, 176);
const Color kShadow{0.09f, 0.10f, 0.28f, 1};
const Color kPanelText = Color::FromBytes(122, 62, 18);
const Color kPanelTitle = Color::FromBytes(214, 92, 40);

eng::World& W() { return eng::World::Get(); }

GameObject* Make(const std::string& name, GameObject* parent, Vec3 local) {
  GameObject* go = W().Create(name, parent);
  go->localPosition = local;
  return go;
}

// A root object, inactive until the whole scene is built.
GameObject* MakeRoot(const std::string& name, Vec3 position) {
  GameObject* go = W().Create(name);
  go->SetActive(false);
  go->localPosition = position;
  return go;
}

eng::Text* AddText(GameObject* go, const std::string& text, float fontSize, Color color, Vec2 box,
                   eng::TextAlign align = eng::TextAlign::Center) {
  auto* t = go->AddComponent<eng::Text>();
  t->text = text;
  t->fontSize = fontSize;
  t->color = color;
  t->size = box;
  t->alignment = align;
  return t;
}

// A label with a soft drop shadow drawn beneath the UI (sorting order −1), for text that
// lies on the bright background.
eng::Text* ShadowedText(const std::string& name, GameObject* parent, Vec3 local,
                        const std::string& text, float fontSize, Color color, Vec2 box,
                        eng::TextAlign align = eng::TextAlign::Center) {
  GameObject* go = Make(name, parent, local);
  eng::Text* label = AddText(go, text, fontSize, color, box, align);
  GameObject* sh = Make("Shadow", go, {fontSize * 0.05f, -fontSize * 0.07f, 0});
  eng::Text* shadow = AddText(sh, text, fontSize, kShadow, box, align);
  shadow->sortingOrder = -1;
  auto* link = go->AddComponent<TextShadow>();
  link->source = label;
  link->shadow = shadow;
  return label;
}

eng::Image* AddImage(GameObject* go, const eng::Sprite* sprite, Vec2 size, Color color = kWhite,
                     bool raycast = false) {
  auto* img = go->AddComponent<eng::Image>();
  img->sprite = sprite;
  img->size = size;
  img->color = color;
  img->raycastTarget = raycast;
  return img;
}

eng::Image* ImageObject(const std::string& name, GameObject* parent, Vec3 local,
                        const eng::Sprite* sprite, Vec2 size, Color color = kWhite,
                        bool raycast = false) {
  return AddImage(Make(name, parent, local), sprite, size, color, raycast);
}

// A clickable picture with a caption, bound to `handler`; `onClick` may be empty (a button
// whose handler comes later).
eng::Button* MakeButton(const std::string& name, GameObject* parent, Vec3 local,
                        art::ButtonStyle style, Vec2 size, const std::string& caption,
                        const std::string& handler, std::function<void()> onClick) {
  GameObject* go = Make(name, parent, local);
  AddImage(go, art::Button(style), size, kWhite, true);
  auto* b = go->AddComponent<eng::Button>();
  b->handler = handler;
  b->onClick = std::move(onClick);
  // Until it is bound it takes no clicks and is not offered as a control.
  b->interactable = static_cast<bool>(b->onClick);
  if (!caption.empty()) {
    GameObject* label = Make("Caption", go, {0, size.y * 0.05f, 0});
    AddText(label, caption, size.y * 0.40f, kWhite, {size.x * 0.9f, size.y * 0.6f});
  }
  return b;
}

void ClosePopup() {
  if (PopupManager* pm = PopupManager::instance.get()) pm->closeCurrentPopup();
}

// Binds a button to one of the controller's handlers once the controller has it: the
// restart and main-menu handlers come with the results and progress code.
template <class M>
void BindRestart(eng::Button* b, eng::Handle<M> main) {
  if constexpr (requires(M & m) { m.RestartGame(); }) {
    b->handler = "RestartGame";
    b->interactable = true;
    // The press also closes the popup the button sits on.
    b->onClick = [main] {
      ClosePopup();
      if (M* m = main.get()) m->RestartGame();
    };
  } else {
    (void)b;
    (void)main;
  }
}
template <class M>
void BindMainMenu(eng::Button* b, eng::Handle<M> main) {
  if constexpr (requires(M & m) { m.GotoMainMenu(); }) {
    b->handler = "GotoMainMenu";
    b->interactable = true;
    b->onClick = [main] {
      ClosePopup();
      if (M* m = main.get()) m->GotoMainMenu();
    };
  } else {
    (void)b;
    (void)main;
  }
}

// ---- Templates ----

eng::Template BlockTemplate(int colorType) {
  eng::Template t;
  t.name = "Block";
  t.build = [colorType](GameObject& root) {
    // The block stands on its lower-left corner; its picture is drawn centred on a child.
    GameObject* pic = Make("Sprite", &root, {Main::BLOCK_SIZE * 0.5f, Main::BLOCK_SIZE * 0.5f, 0});
    auto* sr = pic->AddComponent<eng::SpriteRenderer>();
    sr->size = {Main::BLOCK_SIZE, Main::BLOCK_SIZE};
    sr->sprite = art::Block(colorType, false);
    auto* block = root.AddComponent<Block>();
    block->colorType = colorType;
    block->normalSprite = art::Block(colorType, false);
    block->selectedSprite = art::Block(colorType, true);
  };
  return t;
}

// One particle system on `go`, in world units.
eng::ParticleSystem* AddParticles(GameObject* go, const eng::Sprite* sprite, int count,
                                  float lifetime, float speed, float gravity, float startSize,
                                  float endSize) {
  auto* ps = go->AddComponent<eng::ParticleSystem>();
  ps->sprite = sprite;
  ps->burstCount = count;
  ps->lifetime = lifetime;
  ps->lifetimeSpread = lifetime * 0.3f;
  ps->speed = speed;
  ps->speedSpread = speed * 0.45f;
  ps->gravity = gravity;
  ps->startSize = startSize;
  ps->endSize = endSize;
  return ps;
}

eng::Template BurstTemplate() {
  eng::Template t;
  t.name = "BubbleFx";
  t.build = [](GameObject& root) {
    // The maker sets the colour after the effect exists, so it bursts on its first frame.
    eng::ParticleSystem* ps =
        AddParticles(&root, art::BurstParticle(), 14, 0.45f, 300.0f, -700.0f, 24.0f, 6.0f);
    ps->playOnAwake = false;
    root.AddComponent<BurstOnStart>();
    root.AddComponent<ParticleSortOrder>();
  };
  return t;
}

eng::Template NumberTemplate(const char* name, float fontSize, Color color) {
  eng::Template t;
  t.name = name;
  t.build = [fontSize, color](GameObject& root) {
    eng::Text* label = AddText(&root, "", fontSize, color, {fontSize * 6, fontSize * 1.4f});
    GameObject* sh = Make("Shadow", &root, {fontSize * 0.05f, -fontSize * 0.08f, 0});
    eng::Text* shadow = AddText(sh, "", fontSize, kShadow, label->size);
    shadow->sortingOrder = -1;
    auto* link = root.AddComponent<TextShadow>();
    link->source = label;
    link->shadow = shadow;
  };
  return t;
}

// Confetti in the five block colours from a few points: the praise and the record effects.
eng::Template ConfettiTemplate(const char* name, std::vector<Vec2> origins, int count,
                               float speed) {
  eng::Template t;
  t.name = name;
  t.build = [origins, count, speed](GameObject& root) {
    for (const Vec2 o : origins) {
      for (int c = 0; c < art::kBlockColors; ++c) {
        GameObject* go = Make("Particles", &root, {o.x, o.y, 0});
        eng::ParticleSystem* ps =
            AddParticles(go, art::BurstParticle(), count, 1.6f, speed, -520.0f, 20.0f, 8.0f);
        const art::Rgb rgb = art::kBlockBase[c];
        ps->startColor = Color::FromBytes(rgb.r, rgb.g, rgb.b);
        ps->direction = 90.0f;
        ps->spreadAngle = 150.0f;
      }
    }
    root.AddComponent<ParticleSortOrder>();
  };
  return t;
}

// ---- The HUD ----

struct Hud {
  GameObject* root = nullptr;
  eng::Text *score = nullptr, *best = nullptr, *stage = nullptr, *modeNumber = nullptr;
  GameObject *modeGo = nullptr, *stageGo = nullptr, *scoreGo = nullptr, *bestGo = nullptr;
  GameObject* pause = nullptr;
  eng::Toggle* sound = nullptr;
};

const char* ModeCaption(GameMode mode) {
  switch (mode) {
    case GameMode::Timed:
      return "TIME";
    case GameMode::Move:
      return "MOVES";
    case GameMode::Classic:
    case GameMode::OneStage:
      break;
  }
  return "TARGET";
}

Hud BuildHud(GameObject* canvas, const PlayLayout& layout, eng::Handle<Main> main) {
  Hud h;
  h.root = Make("HUD", canvas, {layout.hudX, layout.hudY, 0});
  h.root->localScale = {layout.hudScale, layout.hudScale, 1};

  // Top row: pause, stage, sound.
  eng::Button* pause =
      MakeButton("PauseButton", h.root, {kBandSlots.pause.x, kBandSlots.pause.y, 0},
                 art::ButtonStyle::Round, {68, 68}, "", "OnPauseButton", [main] {
                   if (Main* m = main.get()) m->OnPauseButton();
                 });
  h.pause = pause->gameObject();
  for (float x : {-9.0f, 9.0f}) {
    ImageObject("Bar", pause->gameObject(), {x, 2, 0}, art::White(), {10, 28});
  }

  h.stageGo = Make("stageGo", h.root, {kBandSlots.stage.x, kBandSlots.stage.y, 0});
  ShadowedText("Stage Caption", h.stageGo, {-42, 0, 0}, "STAGE", 24, kCaption, {110, 36});
  h.stage = ShadowedText("stageText", h.stageGo, {46, 0, 0}, "1", 36, kWhite, {80, 44});

  GameObject* toggleGo = Make("soundToggle", h.root, {kBandSlots.sound.x, kBandSlots.sound.y, 0});
  h.sound = toggleGo->AddComponent<eng::Toggle>();
  h.sound->handler = "OnSoundToggle";
  h.sound->SetIsOn(false, false);
  h.sound->onValueChanged = [main](bool on) {
    if (Main* m = main.get()) m->OnSoundToggle(on);
  };
  // The toggle's own hit area, a little larger than its picture.
  AddImage(toggleGo, art::White(), {112, 64}, Color{1, 1, 1, 0}, true);
  eng::Image* look =
      ImageObject("Background", toggleGo, {0, 0, 0}, art::ToggleBackground(true), {100, 50});
  auto* sync = toggleGo->AddComponent<MuteToggleLook>();
  sync->toggle = h.sound;
  sync->background = look;
  ShadowedText("Sound Caption", toggleGo, {-86, 0, 0}, "SOUND", 20, kCaption, {90, 30},
               eng::TextAlign::Right);

  // Middle row: the mode's number (target, seconds or moves) with its icon.
  h.modeGo = Make("modeGo", h.root, {kBandSlots.mode.x, kBandSlots.mode.y, 0});
  // The caption ends just left of the centre and the number starts just right of it, so
  // that a longer number grows away from its caption.
  ShadowedText("Mode Caption", h.modeGo, {-67, 0, 0}, ModeCaption(Main::gameMode), 24, kCaption,
               {110, 34}, eng::TextAlign::Right);
  if (const eng::Sprite* icon = art::ModeIcon(static_cast<int>(Main::gameMode))) {
    ImageObject("modeImage", h.modeGo, {-158, 0, 0}, icon, {60, 60});
  }
  h.modeNumber = ShadowedText("modeNumberText", h.modeGo, {99, 0, 0}, "0", 54, kWhite, {190, 64},
                              eng::TextAlign::Left);

  // Bottom row: the score in the middle, the best on the right; the left corner is where the
  // stage-clear badge comes to rest.
  h.scoreGo = Make("scoreGo", h.root, {kBandSlots.score.x, kBandSlots.score.y, 0});
  ShadowedText("Score Caption", h.scoreGo, {0, 32, 0}, "SCORE", 22, kCaption, {200, 30});
  h.score = ShadowedText("scoreText", h.scoreGo, {0, -6, 0}, "0", 48, kWhite, {220, 58});

  h.bestGo = Make("bestGo", h.root, {kBandSlots.best.x, kBandSlots.best.y, 0});
  GameObject* bestGo = h.bestGo;
  ShadowedText("Best Caption", bestGo, {0, 30, 0}, "BEST", 20, kCaption, {160, 28});
  h.best = ShadowedText("bestText", bestGo, {0, -4, 0}, "0", 32, kWhite, {160, 40});
  return h;
}

// ---- Panels and popups ----

GameObject* BuildStageInfo(GameObject* canvas) {
  GameObject* panel = Make("stageInfoGo", canvas, {0, 40, 0});
  AddImage(panel, art::White(), {2000, 250}, Color{0.07f, 0.08f, 0.24f, 0.62f});
  const float ys[3] = {70, 0, -72};
  const float sizes[3] = {48, 40, 62};
  const Color colors[3] = {kWhite, kCaption, kWhite};
  for (int i = 0; i < 3; ++i) {
    GameObject* line = Make("Line" + std::to_string(i + 1), panel, {0, ys[i], 0});
    AddText(line, "", sizes[i], colors[i], {600, sizes[i] * 1.3f});
  }
  panel->SetActive(false);
  return panel;
}

GameObject* BuildBonusPanel(GameObject* canvas) {
  GameObject* panel = Make("bonusScoreGo", canvas, {0, -20, 0});
  AddImage(panel, art::White(), {2000, 170}, Color{0.07f, 0.08f, 0.24f, 0.62f});
  AddText(Make("Bonus Score", panel, {0, 30, 0}), "", 44, kCaption, {600, 56});
  AddText(Make("Remain Block", panel, {0, -36, 0}), "", 32, kWhite, {600, 44});
  panel->SetActive(false);
  return panel;
}

GameObject* PopupRoot(const char* name, GameObject* canvas, Vec2 size, const char* title) {
  GameObject* pop = Make(name, canvas, {0, 20, 0});
  // The panel takes the taps that land on it, so that only taps beside it reach the hidden
  // button.
  AddImage(pop, art::PopupPanel(), size, kWhite, true);
  AddText(Make("Title", pop, {0, size.y * 0.5f - 70, 0}), title, 50, kPanelTitle, {size.x, 64});
  return pop;
}

GameObject* BuildPausePopup(GameObject* canvas, eng::Handle<Main> main) {
  GameObject* pop = PopupRoot("pausePop", canvas, {500, 520}, "PAUSED");
  MakeButton("ResumeButton", pop, {0, 60, 0}, art::ButtonStyle::Green, {330, 96}, "RESUME",
             "closeCurrentPopup", ClosePopup);
  BindRestart(MakeButton("RestartButton", pop, {0, -50, 0}, art::ButtonStyle::Blue, {330, 96},
                         "RESTART", "", nullptr),
              main);
  BindMainMenu(MakeButton("MainMenuButton", pop, {0, -160, 0}, art::ButtonStyle::Grey, {330, 96},
                          "MAIN MENU", "", nullptr),
               main);
  pop->SetActive(false);
  return pop;
}

GameObject* BuildGameOverPopup(GameObject* canvas, eng::Handle<Main> main) {
  GameObject* pop = PopupRoot("gameOverPop", canvas, {520, 560}, "GAME OVER");
  AddText(Make("Score Caption", pop, {0, 120, 0}), "SCORE", 28, kPanelText, {400, 36});
  AddText(Make("Score", pop, {0, 60, 0}), "0", 72, kPanelTitle, {460, 84});
  BindRestart(MakeButton("RestartButton", pop, {0, -70, 0}, art::ButtonStyle::Green, {330, 96},
                         "PLAY AGAIN", "", nullptr),
              main);
  BindMainMenu(MakeButton("MainMenuButton", pop, {0, -180, 0}, art::ButtonStyle::Grey, {330, 96},
                          "MAIN MENU", "", nullptr),
               main);
  pop->SetActive(false);
  return pop;
}

}  // namespace

// ---- Layout ----

PlayLayout ComputePlayLayout(int width, int height) {
  if (width <= 0 || height <= 0) {
    width = 1080;
    height = 1920;
  }
  const float aspect = static_cast<float>(width) / static_cast<float>(height);
  // The controller's fit: the board's full width on every screen.
  const float fitted = 64980.0f / aspect / 200.0f;
  PlayLayout l{};
  l.viewHalfHeight = std::max(fitted, kMinViewHalfHeight);
  const float halfWidth = l.viewHalfHeight * aspect;

  // A band above the board, the view moved up as far as the banner strip allows.
  const float above = l.viewHalfHeight - kBoardExtent;
  const float wanted = kHudBand.y + 2 * kHudGap;
  float lift = 0;
  if (above < wanted) {
    const float room = std::max(0.0f, l.viewHalfHeight - kBoardExtent - kBannerStrip);
    lift = std::min(wanted - above, room);
  }
  const float bandScale = std::min({1.0f, (above + lift - 2 * kHudGap) / kHudBand.y,
                                    (2 * halfWidth - 2 * kHudGap) / kHudBand.x});

  // A column in the room left of the board.
  const float beside = halfWidth - kBoardExtent;
  const float columnScale = std::min({1.0f, (beside - 2 * kHudGap) / kHudColumn.x,
                                      (2 * l.viewHalfHeight - 2 * kHudGap) / kHudColumn.y});

  if (columnScale > bandScale) {
    l.side = true;
    l.viewCenterY = 0;
    l.hudScale = columnScale;
    l.hudX = -(kBoardExtent + beside * 0.5f);
    l.hudY = 0;
  } else {
    l.side = false;
    l.viewCenterY = lift;
    l.hudScale = std::max(0.0f, bandScale);
    l.hudX = 0;
    // The HUD sits on the board's top edge: on tall phones the spare room goes above it.
    l.hudY = kBoardExtent + kHudGap + kHudBand.y * l.hudScale * 0.5f;
  }
  return l;
}

void PlayLayoutFit::Arrange(bool side) {
  const HudSlots& slots = side ? kColumnSlots : kBandSlots;
  GameObject* score = scoreGo.get();
  GameObject* mode = modeGo.get();
  bool scoreAtMode = false;
  if (score && mode) {
    const Vec3 d = score->localPosition - mode->localPosition;
    scoreAtMode = d.x * d.x + d.y * d.y < 0.25f;
  }
  const auto place = [](const eng::Handle<GameObject>& go, Vec2 at) {
    if (GameObject* o = go.get()) o->localPosition = {at.x, at.y, o->localPosition.z};
  };
  place(pauseButton, slots.pause);
  place(stageGo, slots.stage);
  place(soundToggle, slots.sound);
  place(modeGo, slots.mode);
  place(scoreGo, scoreAtMode ? slots.mode : slots.score);
  place(bestGo, slots.best);
}

void PlayLayoutFit::Fit() {
  const int w = eng::Screen::width(), h = eng::Screen::height();
  if (w <= 0 || h <= 0) return;  // iconified: keep the last fit
  const PlayLayout l = ComputePlayLayout(w, h);
  eng::Camera* cam = eng::Camera::main();
  if (cam && cam->orthographicSize < l.viewHalfHeight) cam->orthographicSize = l.viewHalfHeight;
  if (w == _width && h == _height) return;
  _width = w;
  _height = h;
  if (cam) cam->gameObject()->localPosition.y = l.viewCenterY;
  if (GameObject* hudGo = hud.get()) {
    hudGo->localPosition.x = l.hudX;
    hudGo->localPosition.y = l.hudY;
    hudGo->localScale = {l.hudScale, l.hudScale, 1};
  }
  Arrange(l.side);
  if (GameObject* bg = backgroundPicture.get()) {
    // Centred on the board, it must reach the view's farther edge.
    const GameObject* parent = bg->parent();
    const Vec3 ps = parent ? parent->lossyScale() : Vec3::One();
    const float halfH = (cam ? cam->orthographicSize : l.viewHalfHeight) + std::abs(l.viewCenterY);
    const float halfW = (cam ? cam->orthographicSize : l.viewHalfHeight) * static_cast<float>(w) /
                        static_cast<float>(h);
    float s = 1;
    if (backgroundSize.x > 0 && ps.x > 0) s = std::max(s, 2 * halfW / (backgroundSize.x * ps.x));
    if (backgroundSize.y > 0 && ps.y > 0) s = std::max(s, 2 * halfH / (backgroundSize.y * ps.y));
    bg->localScale = {s, s, 1};
  }
}

// ---- Small scene components ----

void MuteToggleLook::Sync() {
  const eng::Toggle* t = toggle.get();
  eng::Image* img = background.get();
  if (t && img) img->sprite = art::ToggleBackground(!t->isOn());
}

void TextShadow::OnGUI() {
  const eng::Text* s = source.get();
  eng::Text* d = shadow.get();
  if (!s || !d) return;
  if (d->text != s->text) d->text = s->text;
  d->color.a = s->color.a * opacity;
  d->fontSize = s->fontSize;
  d->size = s->size;
  d->alignment = s->alignment;
}

void BurstOnStart::Start() {
  std::vector<eng::ParticleSystem*> systems;
  gameObject()->GetComponentsInChildren(systems, true);
  for (eng::ParticleSystem* ps : systems) {
    if (!ps->isPlaying()) ps->Play();
  }
}

// ---- The scene ----

void BuildPlayScene() {
  const PlayLayout layout = ComputePlayLayout(eng::Screen::width(), eng::Screen::height());
  std::vector<GameObject*> roots;

  GameObject* camGo = MakeRoot("Main Camera", {0, layout.viewCenterY, -10});
  auto* cam = camGo->AddComponent<eng::Camera>();
  cam->orthographicSize = layout.viewHalfHeight;
  cam->backgroundColor = Color::FromBytes(143, 190, 245);
  roots.push_back(camGo);

  // The background: the controller scales bgObject with the camera; the picture below it is
  // widened by the layout when the view is wider than 9:16.
  GameObject* bg = MakeRoot("bgObject", {0, 0, kBackgroundZ});
  GameObject* bgPicture = Make("Background Picture", bg, {0, 0, 0});
  auto* bgSprite = bgPicture->AddComponent<eng::SpriteRenderer>();
  bgSprite->sprite = art::Background();
  bgSprite->size = kBackgroundSize;
  bgSprite->sortingOrder = -100;
  roots.push_back(bg);

  GameObject* board = MakeRoot("Board", {0, 0, kBoardZ});
  auto* boardSprite = board->AddComponent<eng::SpriteRenderer>();
  boardSprite->sprite = art::BoardBackground();
  const float boardSide = 2 * kBoardExtent;
  boardSprite->size = {boardSide, boardSide};
  boardSprite->sortingOrder = -10;
  roots.push_back(board);

  // The controller first, so that its start-up and frame step come before the layout's.
  GameObject* mainGo = MakeRoot("Main", {0, 0, 0});
  Main* main = mainGo->AddComponent<Main>();
  auto* popups = mainGo->AddComponent<PopupManager>();
  auto* uiManager = mainGo->AddComponent<UIManager>();
  auto* fading = mainGo->AddComponent<Fading>();
  fading->fadeOutTexture = art::FadeCover();
  roots.push_back(mainGo);
  const eng::Handle<Main> mainRef(main);

  GameObject* canvas = MakeRoot("Canvas", {0, 0, 0});
  canvas->AddComponent<eng::Canvas>();
  roots.push_back(canvas);

  const Hud hud = BuildHud(canvas, layout, mainRef);

  // Effects drawn in the UI above the board: the stage-clear badge, the result banner (at
  // rest above the view), the praise picture.
  GameObject* badge = Make("stageClearGo", canvas, {0, 200, 0});
  AddImage(badge, art::StageClearBadge(), {128, 128});
  badge->SetActive(false);

  GameObject* result = Make("resultImageGo", canvas, {0, 1150, 0});
  AddImage(result, art::ResultPicture(art::Result::Clear), {520, 130});

  GameObject* praise = Make("extraPopImageGo", canvas, {0, 60, 0});
  AddImage(praise, art::Praise(0), {500, 125});
  praise->SetActive(false);

  GameObject* stageInfo = BuildStageInfo(canvas);
  GameObject* bonus = BuildBonusPanel(canvas);

  // Behind the popups: the dimming layer and the tap catcher, both larger than any view.
  GameObject* dimming = Make("dimmingPop", canvas, {0, 0, 0});
  AddImage(dimming, art::White(), {6000, 6000}, Color{0.03f, 0.03f, 0.12f, 0.6f});
  dimming->SetActive(false);

  GameObject* hidden = Make("hiddenButton", canvas, {0, 0, 0});
  AddImage(hidden, art::White(), {6000, 6000}, Color{1, 1, 1, 0}, true);
  auto* hiddenButton = hidden->AddComponent<eng::Button>();
  hiddenButton->handler = "OnHiddenButton";
  hiddenButton->onClick = [mainRef] {
    if (Main* m = mainRef.get()) m->OnHiddenButton();
  };
  hidden->SetActive(false);

  GameObject* pausePop = BuildPausePopup(canvas, mainRef);
  GameObject* gameOverPop = BuildGameOverPopup(canvas, mainRef);

  // The fitter after the controller: it corrects what the controller's camera fit leaves.
  GameObject* fitGo = MakeRoot("Layout", {0, 0, 0});
  auto* fit = fitGo->AddComponent<PlayLayoutFit>();
  fit->hud = hud.root;
  fit->pauseButton = hud.pause;
  fit->stageGo = hud.stageGo;
  fit->soundToggle = hud.sound->gameObject();
  fit->modeGo = hud.modeGo;
  fit->scoreGo = hud.scoreGo;
  fit->bestGo = hud.bestGo;
  fit->Arrange(layout.side);
  fit->backgroundPicture = bgPicture;
  fit->backgroundSize = kBackgroundSize;
  roots.push_back(fitGo);

  // ---- The controller's references ----
  main->block_blue = BlockTemplate(0);
  main->block_green = BlockTemplate(1);
  main->block_purple = BlockTemplate(2);
  main->block_red = BlockTemplate(3);
  main->block_yellow = BlockTemplate(4);
  main->bubbleFxPrefab = BurstTemplate();
  main->scoreFxPrefab = NumberTemplate("ScoreFx", 34, kWhite);
  main->scoreBigFxPrefab = NumberTemplate("ScoreBigFx", 72, kCaption);
  main->excellentPsPrefab = ConfettiTemplate("ExcellentFx", {{-200, -330}, {200, -330}}, 10, 760);
  main->clearedPsPrefab =
      ConfettiTemplate("ClearedFx", {{-260, -360}, {0, -360}, {260, -360}}, 12, 860);

  main->scoreText = hud.score;
  main->bestText = hud.best;
  main->stageText = hud.stage;
  main->modeNumberText = hud.modeNumber;
  main->modeGo = hud.modeGo;
  main->stageGo = hud.stageGo;
  main->scoreGo = hud.scoreGo;
  main->bgObject = bg;
  main->soundToggle = hud.sound;
  main->stageInfoGo = stageInfo;
  main->bonusScoreGo = bonus;
  main->extraPopImageGo = praise;
  main->goodSprite = art::Praise(0);
  main->excellentSprite = art::Praise(1);
  main->awesomeSprite = art::Praise(2);
  main->unbelievableSprite = art::Praise(3);
  main->pausePop = pausePop;
  main->gameOverPop = gameOverPop;
  main->stageClearGo = badge;
  main->resultImageGo = result;
  main->clearTextSprite = art::ResultPicture(art::Result::Clear);
  main->failedTextSprite = art::ResultPicture(art::Result::Failed);
  main->nomoremoveTextSprite = art::ResultPicture(art::Result::NoMoreMoves);
  main->timeoverTextSprite = art::ResultPicture(art::Result::TimeOver);

  popups->dimmingPop = dimming;
  popups->hiddenButton = hidden;
  uiManager->popup_dimming = dimming;

  for (GameObject* root : roots) root->SetActive(true);
}

}  // namespace content
