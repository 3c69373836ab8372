#pragma once
// The interface colours (scene object "UiCustomizationController"): the colour of each role,
// kept in the preferences store under the role's name, its contrast colour (black or white, for
// what is drawn on it), and the event themed controls repaint on. Main thread only.

#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/vec4.hpp>

#include "look/UiColor.h"
#include "platform/host/Component.h"
#include "platform/host/Event.h"

namespace tumbo {

class UiCustomizationController final : public Component {
 public:
  static constexpr std::string_view kObjectName = "UiCustomizationController";
  using OnUiColorChanged = Event<UiColor, glm::vec4, glm::vec4>::Handler;

  /// Raised for every colour set: (role, colour, contrast colour).
  Event<UiColor, glm::vec4, glm::vec4> OnUiColorChangedListener;

  /// The current colour of the role, or its default if none was set.
  [[nodiscard]] glm::vec4 GetUiColor(UiColor uiColor) const;
  /// The current colour of the role and its contrast colour.
  void GetUiColor(UiColor uiColor, glm::vec4& color, glm::vec4& contrast) const;
  /// Stores the colour under the role's name and raises the event.
  void SetUiColor(UiColor uiColor, glm::vec4 color);
  /// Opaque black for light or bright-without-blue colours, else opaque white.
  [[nodiscard]] static glm::vec4 GetContrastColor(glm::vec4 color);
  /// Every role back to its default, in the order PRIMARY, ACCENT, WARN (three events).
  void ResetColors();
  /// The defaults in the order they were entered.
  [[nodiscard]] const std::vector<std::pair<UiColor, glm::vec4>>& DefaultColors() const { return _defaultUiColors; }

  /// Reads the three roles from the store (WARN, PRIMARY, ACCENT) and sets each.
  void OnCreated() override;

 private:
  friend class SceneObject;
  UiCustomizationController();

  std::vector<std::pair<UiColor, glm::vec4>> _defaultUiColors;
  std::map<UiColor, glm::vec4> _uiColors;
};

}  // namespace tumbo
