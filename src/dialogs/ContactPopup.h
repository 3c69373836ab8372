#pragma once
// Offers to write an e-mail to the app's makers: the mail button opens the mail app with the
// contact address and the subject "[TUMBO]:" filled in.

#include <string>
#include <string_view>

#include "platform/host/Component.h"
#include "shell/UiKit.h"

namespace tumbo {

class Popup;

class ContactPopup final : public Component {
 public:
  static constexpr const char* kObjectName = "ContactPopup";
  static constexpr std::string_view kSubject = "[TUMBO]:";

  /// Builds the popup "ContactPopup" into the popup layer (ContactPopupLayout.cpp).
  static ContactPopup& Build(SceneObject& layer, const UiPalette& palette);

  /// Takes the popup on the same object, initialises it and hears taps outside. Idempotent.
  void Initialize();
  void Open();
  void OnMailButtonClicked();
  void OnCancelButtonClicked();
  void OnClosedFromOverlay();
  /// Opens "mailto:<contact address>?subject=<escaped subject>".
  void SendEmail();
  [[nodiscard]] bool IsOpen() const;
  /// Escape on the screen that opened it: while it is open (not closing) it is cancelled as by
  /// its cancel button, and the answer is true; otherwise false and nothing happens.
  bool CancelIfOpen();

  /// The mail link for `address` with the subject "[TUMBO]:".
  static std::string MailUrl(std::string_view address);
  /// Percent-encodes every byte but letters, digits and - . _ ~ ; a space becomes "%20", never "+".
  static std::string myEscapeUrl(std::string_view url);

 private:
  friend class SceneObject;
  ContactPopup() = default;
  Popup* _popup = nullptr;
};

}  // namespace tumbo
