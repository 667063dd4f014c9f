/*
 * Asks the player for a yes or no on ads, remembers the answer and tells whether ads may be
 * requested. The framework object and an open form share one State, so a press on the form is seen
 * by the next CanRequestAds call. The constructor fills that state from the file,
 * LoadAndShowConsentFormIfRequired shows the form only while no choice is held, and
 * ShowPrivacyOptionsForm shows it regardless. Completions are posted through Delivery without an
 * error, and a form's completion waits until the player has pressed a button.
 */
#include "sdk/ads/LocalConsentInformation.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/prefs/StoreMedium.h"
#include "engine/text/Translation.h"
#include "sdk/core/Delivery.h"
#include "sdk/overlay/PlatformOverlay.h"

namespace sdk {

// None stands for not asked or not readable. It is not written to the file, which gets only the
// two real choices.
enum class Choice : int { None = 0, Accepted = 1, Declined = 2 };

struct LocalConsentInformation::State {
  std::optional<std::filesystem::path> file;
  std::atomic<int> choice{static_cast<int>(Choice::None)};

  // The choice in memory is set first, so it counts for this run even when the write fails; a
  // failure is only logged. Callers must pass Accepted or Declined, since anything but Accepted is
  // written as declined.
  void Store(Choice c) {
    choice = static_cast<int>(c);
    if (!file) return;
    std::string error;
    if (!eng::StoreMedium::Get().Write(*file, c == Choice::Accepted ? "accepted\n" : "declined\n",
                                       &error)) {
      eng::Log::Error("consent: cannot keep the choice in " + file->string() + ": " + error);
    }
  }
};

namespace {

using overlay::Label;
using overlay::PushButton;
using overlay::Quad;
using overlay::RoundBox;
using overlay::View;
namespace colors = overlay::colors;

constexpr const char* kTitle = TR_NOOP("Your privacy");
constexpr const char* kMessage = TR_NOOP(
    "blockpop is free because it shows ads. We and our ad partners would like to use data "
    "from this device, such as an advertising identifier, to choose and measure those "
    "ads. Accept to allow it; decline and no ads are requested. You can change your "
    "choice at any time in the settings, under Privacy choices.");

class ConsentFormSurface : public OverlaySurface {
 public:
  ConsentFormSurface(std::shared_ptr<LocalConsentInformation::State> state,
                     ConsentInformation::Done done)
      : _state(std::move(state)), _done(std::move(done)) {}

  void Build(eng::GameObject* root, int order) override {
    _scrim = Quad(root, "ConsentScrim", colors::kScrim, order, overlay::WhiteSprite());
    _card = RoundBox(root, "ConsentCard", colors::kCard, order + 1);
    _title =
        Label(root, "ConsentTitle", kTitle, colors::kInk, order + 2, true, eng::TextAlign::Left);
    _message = Label(root, "ConsentMessage", kMessage, colors::kMutedInk, order + 2, false,
                     eng::TextAlign::Left);
    _accept =
        PushButton(root, "ConsentAccept", "OnConsentAccept", TR_NOOP("Accept"), colors::kAccent,
                   colors::kCard, order + 3, [this] { Choose(Choice::Accepted); });
    _decline = PushButton(root, "ConsentDecline", "OnConsentDecline", TR_NOOP("Decline"),
                          eng::Color::FromBytes(232, 234, 237), colors::kInk, order + 3,
                          [this] { Choose(Choice::Declined); });
  }

  // The card's height follows from its wrapped texts, so the lines are counted before anything is
  // placed. With dp 1 and a view 360 wide, cardW is min(328, 340) = 328, textW is 280 and each
  // button is (280 - 12) / 2 = 134 wide.
  void Layout(const View& v) override {
    const float dp = v.dp;
    const float cardW = std::min(v.width - 32 * dp, 340 * dp);
    const float pad = 24 * dp, titlePx = 22 * dp, messagePx = 15 * dp, buttonPx = 16 * dp;
    const float buttonH = 44 * dp;
    const float textW = cardW - 2 * pad;
    const float titleH = overlay::LineCount(kTitle, titlePx, true, textW) * titlePx * 1.25f;
    const float messageH = overlay::LineCount(kMessage, messagePx, false, textW) * messagePx * 1.4f;
    const float cardH = pad + titleH + 14 * dp + messageH + 24 * dp + buttonH + pad;
    const float x = (v.width - cardW) / 2, y = (v.height - cardH) / 2;
    _scrim.Place(v, {0, 0, v.width, v.height});
    _card.Place(v, {x, y, cardW, cardH}, 18 * dp);
    // y grows upward: top starts below the card's upper padding and moves down past the title,
    // while the buttons are placed from the bottom edge.
    float top = y + cardH - pad;
    _title.Place(v, {x + pad, top - titleH, textW, titleH}, titlePx);
    top -= titleH + 14 * dp;
    _message.Place(v, {x + pad, top - messageH, textW, messageH}, messagePx);
    const float buttonW = (textW - 12 * dp) / 2;
    _decline.Place(v, {x + pad, y + pad, buttonW, buttonH}, buttonPx);
    _accept.Place(v, {x + pad + buttonW + 12 * dp, y + pad, buttonW, buttonH}, buttonPx);
  }

  // A choice is required: the back key does nothing here.
  void Back() override {}

 private:
  void Choose(Choice c) {
    // A second press, on either button, must not store another choice or complete twice.
    if (_chosen) return;
    _chosen = true;
    _state->Store(c);
    eng::Log::Info(c == Choice::Accepted ? "consent: accepted" : "consent: declined");
    PlatformOverlay::Get().Remove(id());
    Delivery::Get().Post(0.1, [done = std::move(_done)] {
      if (done) done(std::nullopt);
    });
  }

  std::shared_ptr<LocalConsentInformation::State> _state;
  ConsentInformation::Done _done;
  Quad _scrim;
  RoundBox _card;
  Label _title, _message;
  PushButton _accept, _decline;
  bool _chosen = false;
};

}  // namespace

LocalConsentInformation::LocalConsentInformation(std::optional<std::filesystem::path> file)
    : _state(std::make_shared<State>()) {
  _state->file = std::move(file);
  if (!_state->file) return;
  // Through the stores' medium: files on the desktop, the page's storage in a browser.
  const eng::StoreMedium::Loaded read = eng::StoreMedium::Get().Read(*_state->file, false);
  // With no file yet, the choice stays None and the path is kept, so the first answer creates the
  // file.
  if (read.status == eng::StoreMedium::Status::Missing) return;
  if (read.status != eng::StoreMedium::Status::Ok) {
    // What cannot be read is not written over either: the choice lives in memory this time.
    eng::Log::Error("consent: cannot read " + _state->file->string() + ": " + read.error +
                    "; the choice is asked for and kept in memory only");
    _state->file.reset();
    return;
  }
  const std::string& text = read.content;
  // The match is exact, line end included: "accepted" without it counts as no choice, and the next
  // answer overwrites the file.
  if (text == "accepted\n") {
    _state->choice = static_cast<int>(Choice::Accepted);
  } else if (text == "declined\n") {
    _state->choice = static_cast<int>(Choice::Declined);
  } else {
    // Unreadable: as if never asked, so the player is asked again.
    eng::Log::Error("consent: " + _state->file->string() + " holds no choice; asking again");
  }
}

void LocalConsentInformation::Update(const ConsentRequestParameters&, Done done) {
  Delivery::Get().Post(0.4, [done = std::move(done)] {
    if (done) done(std::nullopt);
  });
}

void LocalConsentInformation::LoadAndShowConsentFormIfRequired(Done done) {
  // Either choice completes without a form, so a player who declined is not asked again here.
  if (_state->choice != static_cast<int>(Choice::None)) {
    Delivery::Get().Post(0, [done = std::move(done)] {
      if (done) done(std::nullopt);
    });
    return;
  }
  ShowForm(std::move(done));
}

bool LocalConsentInformation::CanRequestAds() const {
  // None and Declined both give false, so no ads are requested before the player has answered.
  return _state->choice == static_cast<int>(Choice::Accepted);
}

// A choice already made stays in force while the form is open, until a button replaces it.
void LocalConsentInformation::ShowPrivacyOptionsForm(Done done) { ShowForm(std::move(done)); }

void LocalConsentInformation::ShowForm(Done done) {
  PlatformOverlay::Get().Push(std::make_unique<ConsentFormSurface>(_state, std::move(done)));
}

}  // namespace sdk
