#pragma once
// Static look-ups of the shell: whether the pointer is over an interface element.

#include <string>
#include <vector>

namespace tumbo {

class Scene;

class UiHelper {
 public:
  UiHelper() = delete;

  /// True when at least one interface element under the pointer's current position has a name not
  /// in `exceptions` (nullptr: a missing list, every element counts). Writes the hit count, the
  /// filtered count and, when something counted, the topmost hit's name to the log.
  static bool isPointerOverUiObject(Scene& scene, const std::vector<std::string>* exceptions);
};

}  // namespace tumbo
