// The frame every popup shares: a dimmed full-screen tap catcher and the box above it.

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "shell/Popup.h"
#include "shell/PopupParts.h"

namespace tumbo {

Popup& Popup::Build(SceneObject& layer, std::string name, glm::vec2 boxSize, const UiPalette& palette) {
  SceneObject& root = UiKit::Fill(layer, std::move(name));
  auto& popup = root.AddComponent<Popup>();

  SceneObject& overlay = UiKit::Fill(root, "Overlay");
  UiKit::Panel(overlay, {0.0f, 0.0f, 0.0f, 0.5f});
  auto& catcher = overlay.AddComponent<Button>();
  catcher.transition = Transition::None;
  popup.overlay = &catcher;

  SceneObject& box = UiKit::Element(root, "Dialog");
  Layout::Pin(box, Layout::Anchor::Center, boxSize);
  UiKit::Panel(box, palette.surface, 36);
  box.AddComponent<PreventClickThrough>();  // a tap on the box is not a tap outside it
  popup.dialog = &box;

  SceneObject& content = UiKit::Fill(box, "Content");
  content.AddComponent<PopupContent>();
  popup.content = &content;

  SceneObject& cover = UiKit::Fill(box, "HideOverlay");
  auto& coverImage = UiKit::Panel(cover, {0.223f, 0.223f, 0.223f, 0.0f}, 36);
  coverImage.raycastTarget = false;
  popup.hideOverlay = &coverImage;

  root.SetActive(false);
  return popup;
}

}  // namespace tumbo
