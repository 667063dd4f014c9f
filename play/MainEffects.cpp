/*
 * Produces the short-lived visuals of the play scene: bursts in a block's colour, score numbers
 * that fly or swell, and the blinking praise image. Spawned effects are handed to the world with a
 * delayed destroy, while the coroutines animate over several waits and go back to their handles
 * afterwards. ShowGoodPopEffect picks a praise for showGoodTextEffect, which restarts the image's
 * animation. ShowScoreParticle also touches the game state, as it tells the flow that its points
 * have arrived.
 */
#include <algorithm>
#include <string>

#include "engine/render/ParticleSystem.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweens.h"
#include "play/Main.h"

namespace {

eng::Text* TextOf(eng::GameObject* go) {
  return go ? go->GetComponentInChildren<eng::Text>(true) : nullptr;
}

}  // namespace

eng::Color Main::getColorForBubbleColor(int _colorIndex) {
  switch (_colorIndex) {
    case 0:
      return eng::Color::FromBytes(40, 195, 251);
    case 1:
      return eng::Color::FromBytes(105, 218, 76);
    case 2:
      return eng::Color::FromBytes(171, 39, 253);
    case 3:
      return eng::Color::FromBytes(251, 39, 101);
    case 4:
      return eng::Color::FromBytes(251, 221, 40);
    // Numbers outside 0..4 get the same red as colour 3.
    default:
      return eng::Color::FromBytes(251, 39, 101);
  }
}

void Main::PopBubbleFx(eng::Vec3 pos, int bubbleColor) {
  eng::World& world = eng::World::Get();
  // The template's root stands at depth 0; it keeps that depth.
  eng::GameObject* fx = world.Instantiate(bubbleFxPrefab, {pos.x, pos.y, 0});
  const eng::Color c = getColorForBubbleColor(bubbleColor);
  std::vector<eng::ParticleSystem*> systems;
  fx->GetComponentsInChildren(systems, true);
  for (eng::ParticleSystem* ps : systems) ps->startColor = c;
  world.Destroy(fx, block_fx_time);
}

eng::Routine Main::ShowScoreParticle(int score, eng::Vec3 pos) {
  eng::World& world = eng::World::Get();
  // Keeps x within -250..300, so a start at 400 is drawn at 300; the height is left as given.
  const float x = std::clamp(pos.x, -250.0f, 300.0f);
  eng::GameObject* go = world.Instantiate(scoreFxPrefab, {x, pos.y, -3}, CanvasObject());
  const eng::Handle<eng::GameObject> number(go);
  if (eng::Text* t = TextOf(go)) t->text = std::to_string(score);
  go->SetPosition({x, pos.y, -3});

  // Without a score label the target stays the start point and the number just shrinks in place.
  // With one it flies to 22 units below the label's position.
  eng::Vec3 to{x, pos.y, -3};
  if (const eng::Text* label = scoreText.get()) {
    const eng::Vec3 s = label->gameObject()->position();
    to = {s.x, s.y - 22, -3};
  }
  eng::Tweens::Move(go, to, score_move_time);
  eng::Tweens::Scale(go, eng::Vec3{0, 0, 0}, score_move_time).SetEase(eng::Ease::InExpo);
  // The points are reported 0.1 s before the tweens end; the object then has 2 s left, so the
  // tweens can finish on it.
  co_await eng::WaitSeconds{score_move_time - 0.1f};
  flow_.PointsLanded(score);
  world.Destroy(number.get(), 2.0f);
}

eng::Routine Main::ShowScoreFx(int score, eng::Vec3 pos) {
  co_await eng::WaitEndOfFrame{};
  eng::World& world = eng::World::Get();
  const eng::Vec3 centre = pos + eng::Vec3{32, 32, 0};
  // For pos (100, 0) the centre is (132, 32), so the total appears at (132, 102).
  const float x = std::clamp(centre.x, -250.0f, 300.0f);
  eng::GameObject* go = world.Instantiate(scoreBigFxPrefab, {x, centre.y + 70, -3}, CanvasObject());
  const eng::Handle<eng::GameObject> total(go);
  if (eng::Text* t = TextOf(go)) t->text = std::to_string(score);
  go->SetPosition({x, centre.y + 70, -3});
  go->localScale = {0, 0, 0};
  eng::Tweens::Scale(go, eng::Vec3{1, 1, 1}, 0.2f).SetEase(eng::Ease::InExpo);
  co_await eng::WaitSeconds{0.7f};
  if (!(go = total.get())) co_return;
  eng::Tweens::Scale(go, eng::Vec3{0, 0, 0}, 0.3f).SetEase(eng::Ease::InExpo);
  world.Destroy(go, 2.0f);
}

eng::Routine Main::ShowGoodPopEffect(int blockCount) {
  co_await eng::WaitSeconds{0.5f};
  const char* praise = nullptr;
  // Tested from the top praise down, and the first match wins, so a count that reaches several
  // thresholds gets the highest. Below goodBubbleCount the routine ends with no image, particles
  // or sound.
  if (blockCount >= unbelievableBubbleCount) {
    praise = "Unbelievable";
  } else if (blockCount >= awesomeBubbleCount) {
    praise = "Awesome";
  } else if (blockCount >= excellentBubbleCount) {
    praise = "Excellent";
  } else if (blockCount >= goodBubbleCount) {
    praise = "Good";
  } else {
    co_return;
  }
  showGoodTextEffect(praise);
  PopExcellentFx();
  PlaySound("Good audio");
}

void Main::showGoodTextEffect(const std::string& _text) {
  eng::Image* image = extraPopImageGo ? extraPopImageGo->GetComponent<eng::Image>() : nullptr;
  if (image) {
    if (_text == "Good") {
      image->sprite = goodSprite;
    } else if (_text == "Excellent") {
      image->sprite = excellentSprite;
    } else if (_text == "Awesome") {
      image->sprite = awesomeSprite;
    } else if (_text == "Unbelievable") {
      image->sprite = unbelievableSprite;
    }
  }
  // Two runs at once would switch the same image on and off against each other, so the old one is
  // stopped first.
  StopRoutine("routineForGoodTextEffect");
  StartRoutine("routineForGoodTextEffect", routineForGoodTextEffect());
}

eng::Routine Main::routineForGoodTextEffect() {
  eng::GameObject* go = extraPopImageGo.get();
  if (!go) co_return;
  // A restart must not inherit the fade of the animation it replaces.
  eng::Tweens::Kill(go);
  go->localScale = {10, 10, 0};
  go->SetActive(true);
  // A completed run leaves the image faded to 0; without this reset the next praise would be
  // invisible.
  if (eng::Image* image = go->GetComponent<eng::Image>()) image->SetAlpha(1);
  eng::Tweens::Scale(go, eng::Vec3{1, 1, 1}, 0.2f);
  // Five blinks of 0.1 s on and 0.1 s off take 1 s; the image then stands for 0.5 s and fades for
  // 1 s, about 2.5 s in all.
  for (int i = 0; i < 5; ++i) {
    go->SetActive(true);
    co_await eng::WaitSeconds{0.1f};
    if (!(go = extraPopImageGo.get())) co_return;
    go->SetActive(false);
    co_await eng::WaitSeconds{0.1f};
    if (!(go = extraPopImageGo.get())) co_return;
  }
  go->SetActive(true);
  co_await eng::WaitSeconds{0.5f};
  if (!(go = extraPopImageGo.get())) co_return;
  if (eng::Image* image = go->GetComponent<eng::Image>()) eng::Tweens::Fade(image, 0, 1.0f);
  co_await eng::WaitSeconds{1.0f};
  if (!(go = extraPopImageGo.get())) co_return;
  go->SetActive(false);
}

void Main::PopExcellentFx() {
  eng::World& world = eng::World::Get();
  eng::GameObject* fx = world.Instantiate(excellentPsPrefab, {0, 0, 0});
  world.Destroy(fx, 7.0f);
}

eng::GameObject* Main::CanvasObject() { return eng::World::Get().Find("Canvas"); }
