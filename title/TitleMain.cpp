#include "title/TitleMain.h"

#include "engine/app/Application.h"
#include "engine/app/SceneManager.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "frontend/Fading.h"
#include "frontend/PopupManager.h"
#include "frontend/SoundManager.h"
#include "frontend/UIManager.h"
#include "sdk/games/GameServices.h"
#include "services/AdManager.h"

// Start-up, step one: as soon as the controller exists, on every visit.
void TitleMain::Awake() {
  current = this;
  eng::Application::SetVSyncCount(0);
  eng::Application::SetTargetFrameRate(60);
  // Process-wide: every later line of the app is dropped from the shown log.
  eng::Log::SetEnabled(false);
  eng::Input::multiTouchEnabled = false;
}

// Start-up, step two: just before the first frame.
void TitleMain::Start() {
  // The ad service, made once per process: it keeps its object across scene changes.
  AdManager::CreateIfMissing();
  eng::Audio::Get().Play(bgm_name, 1.0f);
  Invoke("doAutoLogin", 0.5f, &TitleMain::doAutoLogin);
  if (initialSceneLoaded) {
    // The first title screen of a process never offers more games.
    initialSceneLoaded = false;
  } else if (!moreGamesShown && eng::Random::Range(0, 100) <= 30) {
    Invoke("showMoreGamesPop", 2.0f, &TitleMain::showMoreGamesPop);
    moreGamesShown = true;
  }
  const bool muted = eng::Audio::Get().BusVolume("SFX") <= 0;
  // The switch only shows the stored state here; nothing is switched.
  if (eng::Toggle* t = soundToggle.get()) t->SetIsOn(muted, false);
  ShowSoundState(muted);
  Invoke("lateAudioSetting", 1.0f, &TitleMain::lateAudioSetting);
}

void TitleMain::Update() {
  if (!eng::Input::GetKeyDown(eng::KeyCode::Escape) || _leaving) return;
  // The settings popup lies above the other popups: the back key takes it away first.
  if (UIManager* ui = UIManager::ui_instance.get(); ui && ui->popupShown) {
    ui->Popoff();
    return;
  }
  PopupManager* pm = PopupManager::instance.get();
  if (!pm) return;
  if (pm->isPopuped()) {
    pm->closeCurrentPopup();
  } else {
    pm->showThisPop(gameQuitPop.get(), false);
  }
}

void TitleMain::OnDestroy() {
  if (current.get() == this || !current) current = nullptr;
}

void TitleMain::ShowSoundState(bool toggleOn) {
  const eng::Toggle* t = soundToggle.get();
  const eng::GameObject* look = t ? t->gameObject()->Find("Background") : nullptr;
  eng::Image* image = look ? look->GetComponent<eng::Image>() : nullptr;
  if (image) image->sprite = toggleOn ? soundOffImage : soundOnImage;
}

void TitleMain::doAutoLogin() {
  eng::Log::Info("doAutoLogin");
  sdk::GameServices& services = sdk::GameServices::Get();
  services.Activate();
  // The result is not looked at; the callback may arrive after the scene has gone.
  services.Authenticate(&TitleMain::ProcessAuthentication);
}

void TitleMain::ProcessAuthentication(bool status) { (void)status; }

void TitleMain::showMoreGamesPop() {
  if (_leaving) return;
  if (PopupManager* pm = PopupManager::instance.get()) pm->showThisPop(moreGamePop.get(), false);
}

void TitleMain::lateAudioSetting() {
  eng::Audio& audio = eng::Audio::Get();
  audio.Play("bgm", 1.0f);
  SoundManager::instance()->setSountOn(audio.BusVolume("SFX") > 0);
}

eng::Routine TitleMain::FadeToPlayScene() {
  eng::Audio::Get().Play("gamestart", 1.0f);
  Fading* fading = gameObject()->GetComponent<Fading>();
  const float wait = fading ? fading->BeginFade(1) : 0.0f;
  co_await eng::WaitSeconds{wait};
  eng::SceneManager::LoadScene(1);
}
