/*
 * Converts the safe area from pixels into anchors and logs the result. OnCreated looks up the
 * rectangle first, because Refresh writes through that pointer unchecked.
 */
#include "shell/SafeAreaScaler.h"

#include "platform/host/FloatText.h"
#include "platform/host/SceneObject.h"
#include "platform/log/Log.h"

namespace tumbo {

std::string ShortFloat(float value) { return ShortestFloat(value); }

std::string SafeAreaLogLine(const std::string& objectName, const PixelRect& a, int w, int h) {
  return "New safe area applied to " + objectName + ": x=" + ShortFloat(a.x) + ", y=" + ShortFloat(a.y) +
         ", w=" + ShortFloat(a.width) + ", h=" + ShortFloat(a.height) + " on full extents w=" + std::to_string(w) +
         ", h=" + std::to_string(h);
}

void SafeAreaScaler::OnCreated() {
  _rect = &Object().RequireComponent<RectTransform>();
  Refresh();
}

void SafeAreaScaler::Refresh() {
  PixelRect area = GetSafeArea();
  auto W = static_cast<float>(Screen::Width()), H = static_cast<float>(Screen::Height());
  // Anchors are fractions of the screen: with a height of 2000, an area at y = 100 and 1800 high
  // gives 0.05 and 0.95.
  _rect->anchorMin = {area.x / W, area.y / H};
  _rect->anchorMax = {(area.x + area.width) / W, (area.y + area.height) / H};
  Log::Info(SafeAreaLogLine(Object().Name(), area, Screen::Width(), Screen::Height()));
}

}  // namespace tumbo
