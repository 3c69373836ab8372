#pragma once
// The ad-personalisation question: the data view (explanation and policy links) and one button
// for each answer, which stores the choice. Opened with the explanation page every time.

#include <memory>

#include "platform/host/Component.h"
#include "shell/UiKit.h"

namespace tumbo {

class DataView;
class Popup;

class ConsentPopup final : public Component {
 public:
  static constexpr const char* kObjectName = "ConsentPopup";

  /// The body, inside the popup.
  DataView* dataView = nullptr;

  /// Builds the popup "ConsentPopup" into the popup layer (ConsentPopupLayout.cpp).
  static ConsentPopup& Build(SceneObject& layer, const UiPalette& palette);

  /// Takes the popup on the same object and initialises it. Idempotent.
  void Initialize();
  /// Shows the explanation page, logs the opening and opens. On first use (asked by the
  /// onboarding) a tap outside does not close it: the question wants an answer.
  void Open(bool onFirstUse = false);
  void Close();
  /// The question on first use (the welcome's skip, the tour's end): nothing when the choice is
  /// made; otherwise opens it when the region check says consent applies — at once when the
  /// answer is known (a failed check counts as applying), else when it arrives, handed to the main
  /// thread (the interface never waits for the network). Asked twice before the answer came, it
  /// still opens once.
  void OpenWhenRequired();
  void OnPersonalizedButtonClicked();
  void OnNonPersonalizedButtonClicked();
  [[nodiscard]] bool IsOpen() const;
  /// Escape on the screen that opened it: while it is open (not closing) it closes as by a tap
  /// outside (the choice stays; on first use it stays open) and the answer is true; otherwise
  /// false and nothing happens.
  bool DismissIfOpen();

 private:
  friend class SceneObject;
  ConsentPopup() = default;
  void OnDestroyed() override;
  void OpenIfStillUnanswered();

  /// Where the region answer is handed to the main thread; cleared when the popup goes, so an
  /// answer arriving later is dropped on the check's thread.
  struct AnswerHandoff;
  Popup* _popup = nullptr;
  std::shared_ptr<AnswerHandoff> _handoff;
};

}  // namespace tumbo
