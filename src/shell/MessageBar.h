#pragma once
// The short message at the bottom of the screen (object "MessageBar", above the screens, under
// the popups): "Rule deleted" with an Undo button for a few seconds, or a one-line note that
// something could not be saved. One message at a time: a new one replaces the one shown (a
// deletion whose Undo is replaced stays done). Leaving the screen ends the message, so an Undo
// never lands on a screen that did not make it. Main thread only.

#include <functional>
#include <string>
#include <string_view>

#include "platform/host/SceneObject.h"
#include "platform/tween/Tween.h"
#include "shell/UiKit.h"

namespace tumbo {

class MessageBar final : public Component {
 public:
  static constexpr std::string_view kObjectName = "MessageBar";
  /// How long a message stays, seconds.
  static constexpr float kSeconds = 4.0f;

  /// Builds the bar (hidden) into `canvas`: "MessageBar/Bar" with "Message" and "UndoButton".
  static MessageBar& Build(SceneObject& canvas, const UiPalette& palette);
  /// The scene's bar, or nullptr in scenes without the interface.
  static MessageBar* Find(Scene& scene);

  /// Shows `message` with Undo; a tap on Undo hides the bar and runs `undo` once.
  void Offer(std::string message, std::function<void()> undo);
  /// Shows `message` alone.
  void Tell(std::string message);
  /// Hides the bar; a pending Undo is dropped.
  void Dismiss();
  [[nodiscard]] bool IsShowing() const;
  [[nodiscard]] const std::string& Message() const;
  void OnUndoClicked();

  void OnFirstActive() override;

 private:
  friend class SceneObject;
  MessageBar() = default;
  void Show(std::string message, std::function<void()> undo);

  ObjectRef _bar;
  ComponentRef<Text> _message;
  ObjectRef _undoButton;
  std::function<void()> _undo;
  TweenHandle _timeout;
};

}  // namespace tumbo
