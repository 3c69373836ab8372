#pragma once
// Pins its object's rectangle to the platform's safe area, once, when created.

#include "platform/host/Component.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"

namespace tumbo {

class SafeAreaScaler final : public Component {
 public:
  /// Sets the anchors to the safe area's share of the screen and logs the area applied.
  void Refresh();
  /// The platform's current safe area, pixels from the bottom-left corner.
  [[nodiscard]] static PixelRect GetSafeArea() { return Screen::SafeArea(); }

  void OnCreated() override;

 private:
  friend class SceneObject;
  SafeAreaScaler() = default;
  RectTransform* _rect = nullptr;
};

/// "New safe area applied to {0}: x={1}, y={2}, w={3}, h={4} on full extents w={5}, h={6}".
std::string SafeAreaLogLine(const std::string& objectName, const PixelRect& area, int screenWidth, int screenHeight);
/// A float as the shortest text that reads back the same ("540", "12.5").
std::string ShortFloat(float value);

}  // namespace tumbo
