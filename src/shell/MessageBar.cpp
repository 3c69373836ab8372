/*
 * Builds one bar and reuses it for every message. Offer and Tell both go through Show, which swaps
 * the text, the undo action and the timer. The timer, a screen opening and a press on Undo all end
 * in Dismiss, which clears that state together.
 */
#include "shell/MessageBar.h"

#include "platform/host/Scene.h"
#include "platform/ui/Layout.h"
#include "shell/UIController.h"

namespace tumbo {

MessageBar& MessageBar::Build(SceneObject& canvas, const UiPalette& palette) {
  SceneObject& root = UiKit::Fill(canvas, std::string(kObjectName));
  auto& bar = root.AddComponent<MessageBar>();
  SceneObject& box = UiKit::Element(root, "Bar");
  // Above the screens' bottom row of actions (add rule, save), which stay in view.
  Layout::Edge(box, Layout::Side::Bottom, 100, {24, 24}).anchoredPosition.y = 164;  // 672 wide at 100 %
  // Only Undo takes presses: a tap anywhere else on the bar reaches the control beneath (the
  // save button a failed save asks the user to try again).
  UiKit::Panel(box, palette.control, 22).raycastTarget = false;
  SceneObject& text = UiKit::Element(box, "Message");
  Layout::Fill(text, {.left = 32, .right = 200, .top = 0, .bottom = 0});
  bar._message = &UiKit::Label(text, "", 28, palette.text, FontFace::Regular, TextAlign::MiddleLeft);
  bar._message->raycastTarget = false;
  bar._message->minFontSize = 20;
  SceneObject& undo = UiKit::Element(box, "UndoButton");
  Layout::Pin(undo, Layout::Anchor::Right, {170, 76}, {14, 0});
  UiKit::TextButton(undo, "UNDO", {0, 0, 0, 0}, palette.accent, 30).onClick.Subscribe(bar, [&bar] { bar.OnUndoClicked(); });
  bar._bar = &box;
  bar._undoButton = &undo;
  // Only the box is hidden; the root with this component stays as it is, so Show has just the box
  // to switch on.
  box.SetActive(false);
  return bar;
}

MessageBar* MessageBar::Find(Scene& scene) { return scene.FindComponent<MessageBar>(kObjectName); }

void MessageBar::OnFirstActive() {
  if (auto* ui = GetScene().FindComponent<UIController>(UIController::kObjectName))
    ui->OnScreenOpeningListener.Subscribe(*this, [this](UiScreen) { Dismiss(); });
}

void MessageBar::Offer(std::string message, std::function<void()> undo) { Show(std::move(message), std::move(undo)); }

void MessageBar::Tell(std::string message) { Show(std::move(message), nullptr); }

void MessageBar::Show(std::string message, std::function<void()> undo) {
  // Without this the previous message's timer would hide the new one early: a message shown 3
  // seconds after another would go after 1 second instead of 4.
  _timeout.Kill();
  _undo = std::move(undo);
  _message->text = std::move(message);
  // An empty function converts to false, so a message from Tell shows no Undo button.
  _undoButton->SetActive(static_cast<bool>(_undo));
  _bar->SetActive(true);
  ComponentRef<MessageBar> self(this);
  _timeout = Tweens::DelayedCall(GetScene(), kSeconds, [self] {
    if (MessageBar* b = self.Get()) b->Dismiss();
  });
}

void MessageBar::Dismiss() {
  _timeout.Kill();
  _undo = nullptr;
  if (SceneObject* box = _bar.Get()) box->SetActive(false);
}

bool MessageBar::IsShowing() const {
  const SceneObject* box = _bar.Get();
  return box && box->ActiveSelf();
}

const std::string& MessageBar::Message() const { return _message->text; }

void MessageBar::OnUndoClicked() {
  // Taken out before Dismiss, which clears the field. The action runs last, so a message it shows
  // itself is not hidden again by this Dismiss.
  std::function<void()> undo = std::move(_undo);
  Dismiss();
  if (undo) undo();
}

}  // namespace tumbo
