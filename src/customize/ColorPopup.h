#pragma once
// The colour popup: an HSV colour picker, a preview swatch and a select button over a
// full-screen overlay. It reports every change while the user drags and the final colour when
// the user confirms with the select button or a tap on the overlay (there is no cancel). One
// caller at a time: the caller subscribes right after a successful Open and unsubscribes in its
// handler of the selected colour.
//
// An Open while the popup is open or closing is ignored and answers false; subscriptions made
// after an ignored Open are refused (an empty handle), so that caller never hears the colours
// chosen for another screen. Whatever is still subscribed when the popup closes is dropped.
//
// Open and close are played by the popup's Animator: the trigger "TriggerPopup" goes from
// closed to open and from open to closing; the closing animation ends in
// OnClosedAnimationFinished, which hides the popup.

#include <optional>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/host/Event.h"
#include "platform/host/SceneObject.h"
#include "shell/UiKit.h"

namespace tumbo {

class Animator;
class ColorPicker;

class ColorPopup final : public Component {
 public:
  static constexpr const char* kObjectName = "ColorPopup";
  /// The box, canvas units (drawn smaller where it does not fit: Popup::FitScale).
  static constexpr glm::vec2 kBoxSize{600.0f, 760.0f};
  static int TriggerPopup();

  /// Builds the closed popup into the popup layer (ColorPopupLayout.cpp).
  static ColorPopup& Build(SceneObject& layer, const UiPalette& palette);

  ComponentRef<ColorPicker> colorPicker;
  /// Shown when Open is given no colour.
  glm::vec4 defaultColor{1.0f, 1.0f, 1.0f, 1.0f};
  ComponentRef<Button> overlay;
  /// The dialog box, which the open and close animations scale.
  ObjectRef dialog;

  Event<glm::vec4> OnColorChangedListener;
  Event<glm::vec4> OnColorSelectedListener;

  /// Opens with `color` (defaultColor when none) and the square shown or not. False, with
  /// nothing changed or raised, while the popup is open or closing.
  bool Open(std::optional<glm::vec4> color, bool withSaturation);
  /// Reports the picker's colour as selected, then closes.
  void OnSelectButtonClicked();
  void Close();
  /// Escape on a screen that uses the popup: while it is open (not closing) it is confirmed as by a
  /// tap outside it, and the answer is true; otherwise false and nothing happens.
  bool ConfirmIfOpen();
  /// The end of the closing animation: hides the popup.
  void OnClosedAnimationFinished();
  /// The picker's colour-changed handler: passes the colour on.
  void ApplyColorChanged(glm::vec4 color);

  /// Subscribes `owner` to the changes / the selection of the current opening; refused (an empty
  /// handle, and a log line) after an ignored Open or while the popup is closed.
  SubscriptionHandle AddOnColorChanged(Component& owner, Event<glm::vec4>::Handler handler);
  SubscriptionHandle AddOnColorSelected(Component& owner, Event<glm::vec4>::Handler handler);

  [[nodiscard]] bool IsOpened() const { return _opened; }
  [[nodiscard]] bool IsClosing() const { return _closing; }

  /// Finds the animator, subscribes to the picker and shows the default colour.
  void OnCreated() override;

 private:
  friend class SceneObject;
  ColorPopup() = default;
  [[nodiscard]] bool AcceptsSubscribers(const char* what) const;

  Animator* _animator = nullptr;
  bool _opened = false;
  bool _closing = false;
  bool _lastOpenIgnored = false;
  SubscriptionHandle _overlayClick;
  std::vector<SubscriptionHandle> _session;
};

}  // namespace tumbo
