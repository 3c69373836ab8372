/*
 * Builds a full-size dimming panel with an arc in its centre, then shows and hides it by switching
 * the root object's active state. The endless turn is started by Show and killed by Hide.
 */
#include "shell/LoadingIndicator.h"

#include "platform/host/SceneObject.h"
#include "platform/ui/Arc.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "shell/PopupParts.h"

namespace tumbo {

LoadingIndicator& LoadingIndicator::Build(SceneObject& layer, const UiPalette& palette) {
  SceneObject& root = UiKit::Fill(layer, "LoadingIndicator");
  auto& indicator = root.AddComponent<LoadingIndicator>();
  UiKit::Panel(root, {0.0f, 0.0f, 0.0f, 0.45f});  // dims and catches every press beneath
  root.AddComponent<PreventClickThrough>();
  SceneObject& spin = UiKit::Element(root, "Spinner");
  Layout::Pin(spin, Layout::Anchor::Center, {120, 120});
  auto& arc = spin.AddComponent<Arc>();
  arc.color = palette.text;
  arc.thickness = 12.0f;
  // The quarter left open makes the rotation visible; a full ring would look still.
  arc.sweepDegrees = 270.0f;
  indicator.spinner = &spin;
  root.SetActive(false);
  return indicator;
}

void LoadingIndicator::Show() {
  Object().SetActive(true);
  // A repeated Show keeps the turn already running instead of stacking a second one on the
  // spinner.
  if (!_turn.IsActive())
    _turn = Tweens::RotateZ(*spinner.Get(), -360.0f, 0.9f).SetEase(Ease::Linear).SetLoops(-1);
}

void LoadingIndicator::Hide() {
  _turn.Kill();
  Object().SetActive(false);
}

bool LoadingIndicator::IsShowing() const { return Object().ActiveSelf(); }

}  // namespace tumbo
