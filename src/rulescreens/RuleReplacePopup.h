#pragma once
// Asks before a new rule replaces the stored one for the same zone and dice count: shows the
// stored rule on a card (never deletable here); replace raises OnReplace, cancel and a tap
// outside leave everything as it was.

#include "platform/host/Component.h"
#include "platform/host/Event.h"
#include "records/RuleRecords.h"
#include "shell/UiKit.h"

namespace tumbo {

class Popup;
class RuleDisplay;

class RuleReplacePopup final : public Component {
 public:
  using OnReplace = Event<>;
  OnReplace OnReplaceListener;
  /// The card inside the popup (set by the layout).
  RuleDisplay* ruleDisplay = nullptr;

  /// Builds the popup "RuleReplacePopup" into the popup layer (RuleReplacePopupLayout.cpp).
  static RuleReplacePopup& Build(SceneObject& layer, const UiPalette& palette);

  /// Takes the popup on the same object and initialises it. Idempotent.
  void Initialize();
  /// Shows `baseRule` (the stored rule) and opens.
  void Open(RulePtr baseRule);
  void OnReplaceClicked();
  void OnCancelClicked();
  void OnClosedFromOverlay();
  /// From Open until it has closed.
  [[nodiscard]] bool IsOpen() const;

 private:
  friend class SceneObject;
  RuleReplacePopup() = default;
  Popup* _popup = nullptr;
};

}  // namespace tumbo
