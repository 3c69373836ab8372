/*
 * Runs the colour popup as a small state machine shared by the screens that use it. Open shows it
 * and sets the starting colour, the caller then subscribes, and confirming reports the colour
 * before Close starts the closing animation. The popup counts as opened until that animation
 * reports its end, which is what keeps a second caller out in the meantime.
 */
#include "customize/ColorPopup.h"

#include "platform/host/Assert.h"
#include "platform/log/Log.h"
#include "platform/tween/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/ColorPicker.h"

namespace tumbo {

int ColorPopup::TriggerPopup() {
  static const int id = Animator::StringToHash("TriggerPopup");
  return id;
}

void ColorPopup::OnCreated() {
  _animator = Object().GetComponent<Animator>();
  TUMBO_ASSERT(_animator, "the colour popup needs an Animator on its object");
  ColorPicker* picker = colorPicker.Get();
  TUMBO_ASSERT(picker, "the colour popup needs its colour picker");
  // Done at creation rather than at the first activation, which comes after the first Open has
  // set the caller's colour and would put the default over it.
  picker->OnColorChangedListener.Subscribe(*this, [this](glm::vec4 c) { ApplyColorChanged(c); });
  picker->SetColor(defaultColor);
  picker->ApplyColor();
}

bool ColorPopup::Open(std::optional<glm::vec4> color, bool withSaturation) {
  // Still true during the closing animation, so an Open then is ignored too.
  if (_opened) {
    _lastOpenIgnored = true;
    return false;
  }
  _lastOpenIgnored = false;
  overlay->Object().SetActive(true);
  // Subscribed anew for each opening and cancelled in Close, so taps on the overlay cannot pile up
  // handlers.
  _overlayClick = overlay->onClick.Subscribe(*this, [this] { OnSelectButtonClicked(); });
  Object().SetActive(true);
  _animator->SetTrigger(TriggerPopup());
  _opened = true;
  ColorPicker& picker = *colorPicker.Get();
  picker.SetColor(color.value_or(defaultColor));
  picker.ApplyColor();
  picker.SetWithSaturation(withSaturation);
  return true;
}

void ColorPopup::OnSelectButtonClicked() {
  // The colour must be reported before Close, which cancels the session's listeners.
  if (OnColorSelectedListener.HasListeners()) OnColorSelectedListener.Invoke(colorPicker->Color());
  Close();
}

void ColorPopup::Close() {
  // Opening and closing share one trigger, so a repeated Close must not fire it again.
  if (!_opened || _closing) return;
  _overlayClick.Cancel();
  overlay->Object().SetActive(false);
  _animator->SetTrigger(TriggerPopup());
  _closing = true;
  // Callers unsubscribe in their selected handler; anyone left over is dropped with the opening.
  for (SubscriptionHandle& h : _session) h.Cancel();
  _session.clear();
}

bool ColorPopup::ConfirmIfOpen() {
  if (!_opened || _closing) return false;
  OnSelectButtonClicked();
  return true;
}

void ColorPopup::OnClosedAnimationFinished() {
  // Ignores a call that no Close came before, which would otherwise hide an open popup.
  if (!_closing) return;
  Object().SetActive(false);
  _opened = false;
  _closing = false;
}

void ColorPopup::ApplyColorChanged(glm::vec4 color) {
  if (OnColorChangedListener.HasListeners()) OnColorChangedListener.Invoke(color);
}

bool ColorPopup::AcceptsSubscribers(const char* what) const {
  // An ignored Open blocks subscriptions until the next successful one. If A has the popup open
  // and B's Open is ignored, B is refused, and so is a later attempt by A.
  if (_opened && !_closing && !_lastOpenIgnored) return true;
  Log::Warning(std::string("Colour popup: ") + what + " refused, the popup was not opened for this caller");
  return false;
}

SubscriptionHandle ColorPopup::AddOnColorChanged(Component& owner, Event<glm::vec4>::Handler handler) {
  if (!AcceptsSubscribers("colour-changed listener")) return {};
  SubscriptionHandle h = OnColorChangedListener.Subscribe(owner, std::move(handler));
  // The caller can cancel early with its own handle; this copy lets Close drop the subscription if
  // the caller did not.
  _session.push_back(h);
  return h;
}

SubscriptionHandle ColorPopup::AddOnColorSelected(Component& owner, Event<glm::vec4>::Handler handler) {
  if (!AcceptsSubscribers("colour-selected listener")) return {};
  SubscriptionHandle h = OnColorSelectedListener.Subscribe(owner, std::move(handler));
  _session.push_back(h);
  return h;
}

}  // namespace tumbo
