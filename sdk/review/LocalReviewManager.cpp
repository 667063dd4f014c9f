/*
 * Stands in for the store's review flow with a card drawn in the game window. A request succeeds
 * after a short delay with a fixed token, and a launch pushes the card onto the overlay and hands
 * back an operation that is still pending. Card and caller share that operation. Every way of
 * closing the card ends in one step, which takes the card off the overlay and posts the completion
 * through the delivery. The chosen rating goes no further than the log.
 */
#include "sdk/review/LocalReviewManager.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/text/Translation.h"
#include "sdk/core/Delivery.h"
#include "sdk/overlay/PlatformOverlay.h"

namespace sdk {

namespace {

using overlay::Label;
using overlay::PushButton;
using overlay::Quad;
using overlay::RoundBox;
using overlay::View;
namespace colors = overlay::colors;

const eng::Color kStarOff = eng::Color::FromBytes(218, 220, 224);
const eng::Color kStarOn = eng::Color::FromBytes(251, 188, 4);

class RatingCardSurface : public OverlaySurface {
 public:
  explicit RatingCardSurface(std::shared_ptr<ReviewManager::LaunchOperation> op)
      : _op(std::move(op)) {}

  void Build(eng::GameObject* root, int order) override {
    // The scrim fills the view and carries a button, so a tap beside the card closes it. The card,
    // texts and buttons take higher sorting orders, which keeps them above it.
    _scrim = Quad(root, "RatingScrim", colors::kScrim, order, overlay::WhiteSprite());
    auto* outside = _scrim.object()->AddComponent<eng::Button>();
    outside->handler = "OnRatingOutside";
    outside->onClick = [this] { Finish(); };
    _card = RoundBox(root, "RatingCard", colors::kCard, order + 1);
    _title =
        Label(root, "RatingTitle", TR_NOOP("Enjoying blockpop?"), colors::kInk, order + 2, true);
    _message = Label(root, "RatingMessage", TR_NOOP("Tap a star to rate it on the store."),
                     colors::kMutedInk, order + 2, false);
    for (int i = 0; i < 5; ++i) {
      // The index is captured by value, so the first star rates 1 and the last rates 5.
      _stars[i] = PushButton(root, "RatingStar", "OnRatingStar", "★", colors::kCard, kStarOff,
                             order + 3, [this, i] { Rate(i + 1); });
    }
    _later = PushButton(root, "RatingLater", "OnRatingLater", TR_NOOP("Not now"), colors::kCard,
                        colors::kAccent, order + 3, [this] { Finish(); });
    _submit = PushButton(root, "RatingSubmit", "OnRatingSubmit", TR_NOOP("Submit"), colors::kAccent,
                         colors::kCard, order + 3, [this] { Submit(); });
    _submit.SetInteractable(false);
    _submit.SetFill(kStarOff);
  }

  void Layout(const View& v) override {
    const float dp = v.dp;
    // Leaves at least 24 dp on either side: a view 320 dp wide gives a card of 272 dp, one of 400
    // dp gives the full 300.
    const float cardW = std::min(v.width - 48 * dp, 300 * dp), cardH = 230 * dp;
    const float x = (v.width - cardW) / 2, y = (v.height - cardH) / 2;
    _scrim.Place(v, {0, 0, v.width, v.height});
    _card.Place(v, {x, y, cardW, cardH}, 16 * dp);
    _title.Place(v, {x, y + cardH - 56 * dp, cardW, 32 * dp}, 20 * dp);
    _message.Place(v, {x + 16 * dp, y + cardH - 84 * dp, cardW - 32 * dp, 24 * dp}, 14 * dp);
    const float star = 44 * dp;
    const float startX = x + (cardW - 5 * star) / 2;
    for (int i = 0; i < 5; ++i) {
      _stars[i].Place(v, {startX + static_cast<float>(i) * star, y + 84 * dp, star, star}, 32 * dp);
    }
    const float buttonW = 96 * dp, buttonH = 38 * dp;
    _submit.Place(v, {x + cardW - 16 * dp - buttonW, y + 20 * dp, buttonW, buttonH}, 15 * dp);
    _later.Place(v, {x + cardW - 24 * dp - 2 * buttonW, y + 20 * dp, buttonW, buttonH}, 15 * dp);
  }

  void Back() override { Finish(); }

 private:
  void Rate(int stars) {
    _rating = stars;
    // Repaints all five, so going from 4 down to 2 leaves just the first two lit.
    for (int i = 0; i < 5; ++i) _stars[i].SetInk(i < stars ? kStarOn : kStarOff);
    _submit.SetInteractable(true);
    _submit.SetFill(colors::kAccent);
  }
  void Submit() {
    if (_rating > 0) eng::Log::Info("review: rated " + std::to_string(_rating) + " of 5");
    Finish();
  }
  void Finish() {
    // A second tap or back key must not complete the operation twice.
    if (_done) return;
    _done = true;
    PlatformOverlay::Get().Remove(id());
    // Captures the operation and not the card, because the overlay may delete the card before the
    // delay is over.
    Delivery::Get().Post(0.1, [op = _op] { op->Complete(kReviewNoError, true); });
  }

  std::shared_ptr<ReviewManager::LaunchOperation> _op;
  Quad _scrim;
  RoundBox _card;
  Label _title, _message;
  PushButton _stars[5];
  PushButton _later, _submit;
  int _rating = 0;
  bool _done = false;
};

}  // namespace

std::shared_ptr<ReviewManager::RequestOperation> LocalReviewManager::RequestReviewFlow() {
  auto op = std::make_shared<RequestOperation>();
  Delivery::Get().Post(0.3, [op] { op->Complete(kReviewNoError, ReviewInfo{"local-review"}); });
  return op;
}

std::shared_ptr<ReviewManager::LaunchOperation> LocalReviewManager::LaunchReviewFlow(
    const ReviewInfo&) {
  auto op = std::make_shared<LaunchOperation>();
  // The card holds its own reference, so the operation lives until it completes even if the caller
  // drops it.
  PlatformOverlay::Get().Push(std::make_unique<RatingCardSurface>(op));
  return op;
}

}  // namespace sdk
