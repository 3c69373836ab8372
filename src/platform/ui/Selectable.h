#pragma once
// Base of the controls (buttons, long-press controls, toggles): the interactable switch and the
// state look. With the colour-tint transition the target graphic (by default the graphic on the
// same object) is tinted with the colour of the current state times the multiplier, fading over
// fadeDuration seconds.
//
// States, first match wins: Disabled (not interactable), Pressed (a pointer is down on it),
// Selected (it was the last control pressed), Highlighted (the mouse is over it), Normal.
//
// Interactable takes two voices: the owner's (SetInteractable, what the screen itself decides,
// e.g. "no roll while the dice roll") and a lock (SetLocked, held from outside, e.g. by a guided
// tour). A locked control is not interactable whatever its owner sets, and releasing the lock
// gives it back the owner's latest decision: neither voice can undo the other.

#include <vector>

#include <glm/vec4.hpp>

#include "platform/host/Component.h"
#include "platform/host/SceneObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerEvents.h"

namespace tumbo {

enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

struct ColorBlock {
  glm::vec4 normalColor{1.0f, 1.0f, 1.0f, 1.0f};
  glm::vec4 highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
  glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  glm::vec4 selectedColor{0.96f, 0.96f, 0.96f, 1.0f};
  glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  /// Multiplies the state colour (brightens past white when above 1).
  float colorMultiplier = 1.0f;
  /// Seconds of the cross-fade between state colours.
  float fadeDuration = 0.1f;
};

enum class Transition { None, ColorTint };

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
 public:
  Transition transition = Transition::ColorTint;
  ColorBlock colors;
  /// The graphic the transition tints; the graphic on the same object unless set.
  ComponentRef<Graphic> targetGraphic;
  /// Graphics drawn on the control (its icon, its caption) that take the same tint, so that a
  /// disabled control looks disabled as a whole.
  std::vector<ComponentRef<Graphic>> alsoTinted;
  /// Whether the keyboard focus may land on it (when it is interactable). Off for controls that
  /// must stay a pointer gesture only (the long-press controls).
  bool focusable = true;

  /// The owner's decision and no lock held.
  [[nodiscard]] bool IsInteractable() const { return _interactable && !_locked; }
  /// The owner's decision (kept while a lock is held).
  void SetInteractable(bool interactable);
  /// Locks the control (not interactable) or releases the lock.
  void SetLocked(bool locked);
  [[nodiscard]] bool IsLocked() const { return _locked; }
  [[nodiscard]] SelectionState CurrentState() const;
  /// The tint the transition is heading for in the current state.
  [[nodiscard]] glm::vec4 StateTint() const;
  [[nodiscard]] bool IsPointerDown() const { return _pointerDown; }
  [[nodiscard]] bool IsPointerInside() const { return _pointerInside; }
  [[nodiscard]] bool IsSelected() const { return _selected; }

  void OnCreated() override;
  void OnFirstActive() override;
  void OnUpdate(float dt) override;

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;
  /// Called by the UiSystem when the selection moves to or away from this control.
  virtual void OnSelect() { _selected = true; }
  virtual void OnDeselect() { _selected = false; }
  /// Puts the tint of the current state on the target graphic at once (after the colour block
  /// was replaced: a new look is no state change to fade into).
  void SnapTransition();

 protected:
  Selectable() = default;

 private:
  void ApplyTint(Graphic& target, glm::vec4 tint);
  void DropSelectionIfDisabled();

  bool _interactable = true;
  bool _locked = false;
  bool _pointerDown = false;
  bool _pointerInside = false;
  bool _selected = false;
  glm::vec4 _fadeFrom{1.0f}, _fadeTo{1.0f};
  float _fadeTime = 0.0f;
  std::uint64_t _lastUpdateFrame = 0;
};

}  // namespace tumbo
