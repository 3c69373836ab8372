/*
 * Keeps one colour per interface role, in memory and in the preferences store, and tells listeners
 * of each change. OnCreated and ResetColors both go through SetUiColor, so loading and resetting
 * also store the colour and raise the event. Reads fall back to the defaults.
 */
#include "look/UiCustomizationController.h"

#include <algorithm>

namespace tumbo {

UiCustomizationController::UiCustomizationController()
    : _defaultUiColors{{UiColor::PRIMARY, {0.027f, 0.675f, 0.812f, 1.0f}},
                       {UiColor::ACCENT, {0.49f, 0.773f, 0.047f, 1.0f}},
                       {UiColor::WARN, {0.506f, 0.035f, 0.89f, 1.0f}}} {}

void UiCustomizationController::OnCreated() {
  // GetUiColor supplies the fallback, so a key with no usable colour ends up holding the role's
  // default.
  for (UiColor role : {UiColor::WARN, UiColor::PRIMARY, UiColor::ACCENT})
    SetUiColor(role, StoredColor::GetColor(UiColorName(role), GetUiColor(role)));
}

glm::vec4 UiCustomizationController::GetUiColor(UiColor uiColor) const {
  if (auto it = _uiColors.find(uiColor); it != _uiColors.end()) return it->second;
  for (const auto& [role, color] : _defaultUiColors)
    if (role == uiColor) return color;
  return {0.0f, 0.0f, 0.0f, 1.0f};
}

void UiCustomizationController::GetUiColor(UiColor uiColor, glm::vec4& color, glm::vec4& contrast) const {
  color = GetUiColor(uiColor);
  contrast = GetContrastColor(color);
}

void UiCustomizationController::SetUiColor(UiColor uiColor, glm::vec4 color) {
  // The map is updated first, so a listener that calls GetUiColor already gets the new colour.
  _uiColors[uiColor] = color;
  StoredColor::SetColor(UiColorName(uiColor), color);
  if (OnUiColorChangedListener.HasListeners()) OnUiColorChangedListener.Invoke(uiColor, color, GetContrastColor(color));
}

glm::vec4 UiCustomizationController::GetContrastColor(glm::vec4 color) {
  const glm::vec4 black{0, 0, 0, 1}, white{1, 1, 1, 1};
  float v = std::max({color.r, color.g, color.b});
  float lowest = std::min({color.r, color.g, color.b});
  float s = v == 0.0f ? 0.0f : (v - lowest) / v;
  // Yellow (1, 1, 0) sums to 2 and gets black here; the next test would miss it, as 1 > 1 + 0.5 is
  // false.
  if (color.b <= 0.0f && color.r + color.g + color.b > 1.65f) return black;
  if (v > s + 0.5f) return black;
  return white;
}

void UiCustomizationController::ResetColors() {
  for (const auto& [role, color] : _defaultUiColors) SetUiColor(role, color);
}

}  // namespace tumbo
