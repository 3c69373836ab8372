/*
 * Runs the contact dialog: opening it, either button and a tap outside are each logged, and the
 * mail button also hands a mailto link to the platform. Initialize has to come before Open,
 * because it finds the Popup that the handlers use. The link joins the address from the settings,
 * escaped only where it must be, to the fully escaped subject.
 */
#include "dialogs/ContactPopup.h"

#include "platform/host/Assert.h"
#include "platform/host/SceneObject.h"
#include "platform/services/UrlOpener.h"
#include "platform/settings/Settings.h"
#include "services/AnalyticsController.h"
#include "shell/Popup.h"

namespace tumbo {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// High four bits first: '[' is 0x5B and becomes "%5B". The unsigned type keeps bytes from 0x80 up
// from giving a negative index.
void PercentEncode(std::string& out, unsigned char c) {
  out += '%';
  out += kHex[c >> 4];
  out += kHex[c & 15];
}

bool Unreserved(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

}  // namespace

void ContactPopup::Initialize() {
  // Without this return a second call would subscribe again, and one tap outside would be logged
  // twice.
  if (_popup) return;
  _popup = Object().GetComponent<Popup>();
  TUMBO_ASSERT(_popup, "ContactPopup needs a Popup on its object");
  _popup->Initialize();
  _popup->OnClosedFromOverlayListener.Subscribe(*this, [this] { OnClosedFromOverlay(); });
}

void ContactPopup::Open() {
  TUMBO_ASSERT(_popup, "ContactPopup::Open before Initialize");
  AnalyticsController::LogContactPopupOpened();
  _popup->Open();
}

void ContactPopup::OnMailButtonClicked() {
  AnalyticsController::LogContactPopupClosedWithEmail();
  SendEmail();
  _popup->Close();
}

void ContactPopup::OnCancelButtonClicked() {
  AnalyticsController::LogContactPopupClosedWithCancel();
  _popup->Close();
}

void ContactPopup::OnClosedFromOverlay() { AnalyticsController::LogContactPopupClosedWithOverlayClick(); }

// The result is dropped on purpose: the popup closes whether or not a mail app opened.
void ContactPopup::SendEmail() { (void)Urls::Open(MailUrl(Settings::Current().contactAddress)); }

bool ContactPopup::IsOpen() const { return _popup && _popup->IsOpened(); }

bool ContactPopup::CancelIfOpen() {
  // While it closes, the tap catcher is already off.
  if (!IsOpen() || !_popup->overlay->Object().ActiveSelf()) return false;
  OnCancelButtonClicked();
  return true;
}

std::string ContactPopup::MailUrl(std::string_view address) {
  // The address goes in as it stands but for what would end it or start another field.
  std::string url = "mailto:";
  for (unsigned char c : address) {
    // Escapes controls, space, DEL and non-ASCII bytes besides the four marks; '@' passes
    // unchanged. '%' is included so that "%41" in an address is not read as an escape.
    if (c <= 0x20 || c >= 0x7f || c == '?' || c == '&' || c == '#' || c == '%')
      PercentEncode(url, c);
    else
      url += static_cast<char>(c);
  }
  return url + "?subject=" + myEscapeUrl(kSubject);
}

// Works in two passes. A real '+' leaves the first as "%2B", so each '+' the second finds stands
// for a space and can become "%20". "[TUMBO]:" gives "%5BTUMBO%5D%3A".
std::string ContactPopup::myEscapeUrl(std::string_view url) {
  std::string out;
  for (unsigned char c : url) {
    if (Unreserved(c))
      out += static_cast<char>(c);
    else if (c == ' ')
      out += '+';
    else
      PercentEncode(out, c);
  }
  // Mail apps read "+" in a mailto subject as a plus sign.
  std::string escaped;
  for (char c : out) escaped += c == '+' ? std::string("%20") : std::string(1, c);
  return escaped;
}

}  // namespace tumbo
