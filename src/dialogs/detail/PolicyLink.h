#pragma once
// A tappable text that opens a web page: the tap is reported with the link's description, then
// the page opens in the platform's browser.

#include <string>

#include "platform/host/Component.h"
#include "shell/UiKit.h"

namespace tumbo {

class PolicyLink final : public Component {
 public:
  /// The link's name, also reported to analytics.
  std::string description;
  /// The page to open.
  std::string url;

  /// Makes the element `name` under `parent` a link with the caption `caption`.
  static PolicyLink& Build(SceneObject& parent, std::string name, std::string caption, std::string description,
                           std::string url, const UiPalette& palette);

  /// The tap: logs "policy_link_opened", then opens `url`.
  void OnPointerClick();

 private:
  friend class SceneObject;
  PolicyLink() = default;
};

}  // namespace tumbo
