#include "engine/app/EngineContext.h"

#include "engine/app/Application.h"
#include "engine/app/SceneManager.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Gui.h"
#include "engine/render/Screen.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UiFocus.h"

namespace eng {

void EngineContext::Reset() {
  // Objects first: their teardown may still reach the tweens, the mixer or the clock.
  World::Get().Clear();
  Tweens::Clear();
  SceneManager::Reset();
  Audio::Get().Reset();
  Application::Reset();
  Input::Reset();
  Time::Reset();
  Screen::Reset();
  Gui::Reset();
  UiFocus::Reset();
  Random::Seed(1);
  Log::SetEnabled(true);
}

}  // namespace eng
