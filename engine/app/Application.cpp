/*
 * Keeps the frame settings and passes the game's requests to the installed backend. Settings made
 * without a backend are kept and handed over by SetBackend; URL and quit requests then reach just
 * the observers.
 */
#include "engine/app/Application.h"

#include "engine/app/Backend.h"
#include "engine/core/Log.h"

namespace eng {

std::function<void(const std::string&)> Application::onOpenURL;
std::function<void()> Application::onQuit;

void Application::SetTargetFrameRate(int fps) {
  _targetFrameRate = fps;
  if (_backend) _backend->SetFrameSettings(_targetFrameRate, _vSyncCount);
}

void Application::SetVSyncCount(int count) {
  // A negative count becomes 0, while the frame rate above is stored as given.
  _vSyncCount = count < 0 ? 0 : count;
  if (_backend) _backend->SetFrameSettings(_targetFrameRate, _vSyncCount);
}

void Application::OpenURL(const std::string& url) {
  if (onOpenURL) onOpenURL(url);
  if (_backend) _backend->OpenURL(url);
}

void Application::Quit() {
  _quitting = true;
  // The observer is called before the backend acts.
  if (onQuit) onQuit();
  if (_backend) _backend->Quit();
}

void Application::SetBackend(Backend* backend) {
  _backend = backend;
  if (_backend) _backend->SetFrameSettings(_targetFrameRate, _vSyncCount);
}

void Application::Reset() {
  _targetFrameRate = -1;
  _vSyncCount = 1;
  _quitting = false;
  _keepAwake = false;
  _backend = nullptr;
  onOpenURL = nullptr;
  onQuit = nullptr;
}

}  // namespace eng
