#pragma once
// The body of the consent popup: an explanation page and a page of privacy-policy links, with a
// cover that fades in, swaps the pages while opaque and fades out again.
//
// The policy page lists one link per provider whose policy address is set; a provider without an
// address gets no link (there is nothing to open).

#include <map>
#include <string>

#include <glm/vec4.hpp>

#include "platform/host/Component.h"
#include "platform/tween/Tween.h"
#include "shell/UiKit.h"

namespace tumbo {

class DataView final : public Component {
 public:
  /// Providers of the policy page, in the order of its links.
  static constexpr const char* kAdNetwork = "Ad network";
  static constexpr const char* kTumbo = "Tumbo";
  /// Seconds of each half of the page switch.
  static constexpr float kFadeSeconds = 0.4f;

  ObjectRef explanationView;
  ObjectRef policyView;
  /// Covers the body during the page switch.
  ComponentRef<Image> overlay;
  /// The cover's colour; its alpha is set by the animation.
  glm::vec4 backgroundColor{0.223f, 0.223f, 0.223f, 1.0f};

  /// Builds "DataView" filling `parent`: the explanation page with its learn-more link, the policy
  /// page and the cover (DataViewLayout.cpp).
  static DataView& Build(SceneObject& parent, const UiPalette& palette);

  /// The explanation page, at once (a running switch stops, the cover is clear).
  void Reset();
  /// Fades the cover in, swaps to the policy page, fades it out. Ignored while a switch runs or
  /// when the policy page shows.
  void SwitchToPolicyView();
  /// Opens the policy address of `description`'s provider; a provider without one opens nothing.
  void OnPolicyLinkClicked(const std::string& description);

  [[nodiscard]] const std::map<std::string, std::string>& PolicyUrls() const { return _policyUrl; }
  [[nodiscard]] bool IsSwitching() const { return _switch.IsActive(); }

 private:
  friend class SceneObject;
  DataView();

  std::map<std::string, std::string> _policyUrl;
  Sequence _switch;
};

}  // namespace tumbo
