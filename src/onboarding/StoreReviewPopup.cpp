/*
 * Shows a five-star rating card and reports back once it is closed. Build lays the card out and
 * wires its buttons; OnCreated registers a presenter with the review service, which hands each
 * request to the main-thread queue, where Show stores the completion callback and opens the card.
 * A star tap, "Not now", a close from the overlay and destruction all end in running that
 * callback, which is emptied as it is taken.
 */
#include "onboarding/StoreReviewPopup.h"

#include "dialogs/DialogCard.h"
#include "platform/host/MainThreadQueue.h"
#include "platform/host/Scene.h"
#include "platform/services/StoreReviewService.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Icon.h"
#include "platform/ui/Layout.h"
#include "platform/ui/TouchTarget.h"
#include "shell/Popup.h"

namespace tumbo {

using Layout::Anchor;

StoreReviewPopup& StoreReviewPopup::Build(SceneObject& layer, const UiPalette& palette) {
  DialogCard frame = DialogCard::Build(layer,
                                       {.name = "StoreReviewPopup",
                                        .size = {600, 440},
                                        .title = "Enjoying Tumbo?",
                                        .message = "Tap a star to rate it on the store.",
                                        .messageHeight = 50,
                                        .buttons = {{"NotNowButton", "Not now"}}},
                                       palette);
  auto& card = frame.popup->Object().AddComponent<StoreReviewPopup>();
  // Unlit stars in opaque dim text: above 3:1 on the card, and plainly apart from the lit amber
  // ones.
  card._starOn = palette.accent;
  card._starOff = glm::vec4(glm::vec3(palette.textDim), 1.0f);
  SceneObject& content = *frame.content;

  SceneObject& stars = UiKit::Element(content, "Stars");
  // Side by side, each a finger wide.
  Layout::Pin(stars, Anchor::Top, {5 * kMinTouch, kMinTouch}, {0, frame.bodyTop});
  for (int i = 0; i < 5; ++i) {
    SceneObject& star = UiKit::Element(stars, "Star" + std::to_string(i + 1));
    Layout::Pin(star, Anchor::Left, kMinTouchSize);
    // Star i starts i touch widths from the row's left edge, so the third (i = 2) sits at 2 *
    // kMinTouch and the five fill the row exactly.
    UiKit::RectOf(star).anchoredPosition.x = static_cast<float>(i) * kMinTouch;
    // Fully transparent: it is there to take presses over the whole cell, not just on the glyph.
    auto& image = UiKit::Panel(star, {0, 0, 0, 0});
    image.raycastTarget = true;
    SceneObject& glyph = UiKit::Fill(star, "Icon");
    auto& icon = glyph.AddComponent<Icon>();
    icon.SetIcon("star");
    icon.size = 70;
    icon.color = card._starOff;
    card._starIcons[static_cast<std::size_t>(i)] = &icon;
    auto& button = star.AddComponent<Button>();
    button.transition = Transition::None;
    // Ratings count from 1 while _starIcons counts from 0, hence i + 1 here and stars - 1 in
    // OnStarClicked.
    button.onClick.Subscribe(card, [&card, i] { card.OnStarClicked(i + 1); });
  }
  frame.OnClick(0, card, [&card] { card.OnNotNowClicked(); });
  return card;
}

void StoreReviewPopup::OnCreated() {
  _popup = &Object().RequireComponent<Popup>();
  _popup->Initialize();
  _popup->OnClosedFromOverlayListener.Subscribe(*this, [this] { Dismiss(); });
  _queue = &MainThreadQueue::Of(GetScene());
  // Captured by value, so the presenter can post from the service's thread without reading a
  // member of a card that may be gone; `this` is used only after the alive check on the queue.
  MainThreadQueue* queue = _queue;
  std::weak_ptr<const bool> alive = Object().AliveToken();
  StoreReviewService::Current().SetPresenter([this, queue, alive](std::function<void()> dismissed) {
    queue->Post([this, alive, dismissed = std::move(dismissed)]() mutable {
      if (alive.expired()) {
        dismissed();  // nobody to show it to: the launch still ends
        return;
      }
      Show(std::move(dismissed));
    });
  });
}

void StoreReviewPopup::OnDestroyed() {
  StoreReviewService::Current().SetPresenter(nullptr);
  // A launch still waiting on the card is completed here, since no tap can do it any more.
  if (_dismissed) std::exchange(_dismissed, nullptr)();
}

void StoreReviewPopup::Show(std::function<void()> dismissed) {
  if (_dismissed) std::exchange(_dismissed, nullptr)();  // one card at a time
  _dismissed = std::move(dismissed);
  _stars = 0;
  // Clears the colours and the enlarged star left from an earlier showing.
  PaintStars(0);
  _popup->Open();
}

void StoreReviewPopup::OnStarClicked(int stars) {
  if (!_popup->IsOpened()) return;
  _stars = stars;
  PaintStars(stars);
  // The chosen star grows a little, so the user sees which one took the tap.
  Tweens::Scale(_starIcons[static_cast<std::size_t>(stars - 1)]->Object(), glm::vec3(kChosenScale), 0.15f);
  // A moment to see the stars lit before the card goes.
  Tweens::DelayedCall(GetScene(), 0.6f, [alive = Object().AliveToken(), this] {
    if (alive.expired()) return;
    _popup->Close();
    Dismiss();
  });
}

void StoreReviewPopup::OnNotNowClicked() {
  _popup->Close();
  Dismiss();
}

void StoreReviewPopup::Dismiss() {
  // The member is emptied before the call, so a second Dismiss, or one made from inside the
  // callback, finds nothing to run.
  if (_dismissed) std::exchange(_dismissed, nullptr)();
}

void StoreReviewPopup::PaintStars(int filled) {
  for (Icon* icon : _starIcons) icon->Object().transform().SetLocalScale(glm::vec3(1.0f));
  // With filled = 3, indexes 0 to 2 are lit and 3 and 4 stay dim.
  for (int i = 0; i < 5; ++i) _starIcons[static_cast<std::size_t>(i)]->color = i < filled ? _starOn : _starOff;
}

}  // namespace tumbo
