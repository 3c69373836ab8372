#pragma once
// Static look-ups of the shell: the screens' slots on the sliding strip and whether the pointer
// is over an interface element.

#include <map>
#include <string>
#include <vector>

#include "shell/UiScreen.h"

namespace tumbo {

class Scene;

class UiHelper {
 public:
  UiHelper() = delete;

  /// Slot of each screen on the strip: rule screens left of the rolling screen, customization
  /// screens right of it; the three editors share slot 2.
  static const std::map<UiScreen, int> ScreenPositions;
  /// Asserts for a value outside the enumeration.
  static int GetScreenPosition(UiScreen screen);

  /// True when at least one interface element under the pointer's current position has a name not
  /// in `exceptions` (nullptr: a missing list, every element counts). Writes the hit count, the
  /// filtered count and, when something counted, the topmost hit's name to the log.
  static bool isPointerOverUiObject(Scene& scene, const std::vector<std::string>* exceptions);
};

}  // namespace tumbo
