#include "frontend/Fading.h"

#include "engine/app/Application.h"
#include "engine/core/Time.h"
#include "engine/render/Gui.h"
#include "engine/render/Screen.h"

float Fading::BeginFade(int direction) {
  fadeDir = direction;
  return fadeSpeed;
}

void Fading::OnGUI() {
  // Stepped on every pass, layout and repaint alike: the fade moves twice a frame.
  alpha += static_cast<float>(fadeDir) * fadeSpeed * eng::Time::deltaTime();
  if (alpha > 1) alpha = 1;
  if (alpha < 0) alpha = 0;
  // Still on its way: the desktop loop must keep drawing frames.
  const bool moving = fadeDir > 0 ? alpha < 1 : fadeDir < 0 && alpha > 0;
  if (moving && fadeSpeed > 0 && eng::Time::timeScale() > 0) eng::Application::KeepAwake();
  eng::Color tint = eng::Gui::color;
  tint.a = alpha;
  eng::Gui::color = tint;
  eng::Gui::depth = drawDepth;
  if (!fadeOutTexture) return;  // nothing to draw until the scene gives the picture
  eng::Gui::DrawTexture(
      {0, 0, static_cast<float>(eng::Screen::width()), static_cast<float>(eng::Screen::height())},
      fadeOutTexture);
}
