/*
 * Builds a text button that carries its own web address, and on a tap reports the link before
 * handing the address to the platform.
 */
#include "dialogs/detail/PolicyLink.h"

#include "platform/services/UrlOpener.h"
#include "platform/ui/Layout.h"
#include "services/AnalyticsController.h"

namespace tumbo {

PolicyLink& PolicyLink::Build(SceneObject& parent, std::string name, std::string caption, std::string description,
                              std::string url, const UiPalette& palette) {
  SceneObject& o = UiKit::Element(parent, std::move(name));
  // The button goes on the same object as the link, and its handler only forwards to
  // OnPointerClick, so calling that method directly has the same effect as a tap.
  auto& link = o.AddComponent<PolicyLink>();
  link.description = std::move(description);
  link.url = std::move(url);
  Button& button = UiKit::TextButton(o, std::move(caption), {0, 0, 0, 0}, palette.accent, 28);
  button.onClick.Subscribe(link, [&link] { link.OnPointerClick(); });
  return link;
}

void PolicyLink::OnPointerClick() {
  // Logged before the page is opened, so the tap is counted even when opening fails.
  AnalyticsController::LogPolicyLinkOpened(description);
  (void)Urls::Open(url);  // failures are logged; the app does not act on them
}

}  // namespace tumbo
