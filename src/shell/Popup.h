#pragma once
// A modal dialog: a full-screen tap catcher ("overlay") and above it the dialog box with the
// dialog's controls ("content"), opened and closed with a fixed animation. Each dialog is a small
// component on the same object that calls Initialize once and then Open and Close.
//
// The box, not the whole popup, grows and shrinks in the animation, so the tap catcher covers
// the screen from the first frame (input beneath an open popup is blocked). The box is opaque
// once the opening has finished.
//
// Open animation (smooth ease): the box scales 0.3 -> 1.05 in 0.3333 s, then -> 1 in 0.08333 s;
// the cover over the box darkens to the box colour in 0.25 s, then the box and the controls show
// and the cover fades out in 0.1666 s. Close: the box scales 1 -> 1.05 in 0.08333 s, then -> 0.3
// in 0.3333 s, then the popup hides (and opens again if an Open came meanwhile); after 0.1666 s the
// box and the controls hide and the cover fades from the box colour in 0.25 s. From Close on the
// popup takes no presses (its PressGate is shut until the next Open).
//
// A box larger than the safe area (less a margin) on a small canvas (a large interface scale) is
// drawn smaller, uniformly, until it fits; every scale above is then relative to that fit. Since
// the steps of the interface scale never shrink a box below its size at 100 %, a fitted popup is
// still at least as large on the screen as it is at 100 %.

#include <glm/vec4.hpp>

#include <string>

#include <glm/vec2.hpp>

#include "platform/host/Event.h"
#include "platform/host/SceneObject.h"
#include "platform/tween/Tween.h"
#include "shell/UiKit.h"

namespace tumbo {

class Button;
class Image;

class Popup final : public Component {
 public:
  /// The dialog box: the object the animation scales; its image is the box.
  ObjectRef dialog;
  /// The box's controls (tagged with PopupContent).
  ObjectRef content;
  /// Covers the box while it opens and closes.
  ComponentRef<Image> hideOverlay;
  /// The full-screen tap catcher behind the box.
  ComponentRef<Button> overlay;
  /// Whether a tap on the overlay closes the popup (read at Open).
  bool allowCloseFromOverlay = true;
  /// Raised when a tap outside the box closes the popup, before it starts closing.
  Event<> OnClosedFromOverlayListener;

  /// Builds a closed popup `name` into the popup layer (PopupLayout.cpp): the tap catcher
  /// ("Overlay"), the box ("Dialog", `boxSize`) with its controls' parent ("Content") and the
  /// cover ("HideOverlay"). The dialog's own component goes on the returned popup's object.
  static Popup& Build(SceneObject& layer, std::string name, glm::vec2 boxSize, const UiPalette& palette);

  /// Finds the box's image. Idempotent.
  void Initialize();
  void Open();
  void Close();
  /// The overlay's tap handler while open (when allowed at Open).
  void CloseByOverlayClick();

  /// From Open until the close animation has finished.
  [[nodiscard]] bool IsOpened() const { return _opened; }
  /// Open and not yet closing: its tap catcher takes every press (and the keyboard, see
  /// UIController).
  [[nodiscard]] bool TakesInput() const;
  /// Whether a tap outside (or Escape) closes it, as allowed at Open.
  [[nodiscard]] bool ClosesFromOutside() const { return _opened && _closesFromOutside; }
  [[nodiscard]] bool ShouldReopen() const { return _shouldReopen; }
  /// The box's scale at rest: 1, or less when the box does not fit the safe area.
  [[nodiscard]] float FitScale() const;
  /// Canvas units kept free between a fitted box and the safe area's edges.
  static constexpr float kFitMargin = 16.0f;

  /// Follows a change of the canvas (window, interface scale) while opened by Open.
  void OnUpdate(float dt) override;

 private:
  friend class SceneObject;
  Popup() = default;
  void StartOpenAnimation();
  void StartCloseAnimation();

  bool _opened = false;
  bool _shouldReopen = false;
  bool _closesFromOutside = false;
  Image* _background = nullptr;
  glm::vec4 _backgroundColor{0.223f, 0.223f, 0.223f, 1.0f};
  glm::vec4 _backgroundTransparent{0.223f, 0.223f, 0.223f, 0.0f};
  SubscriptionHandle _overlayClick;
  Sequence _scale;
  Sequence _cover;
};

}  // namespace tumbo
