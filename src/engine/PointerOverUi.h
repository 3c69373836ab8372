#pragma once
// Whether the pointer is over an interface element. The interface toolkit installs the real
// test; without one nothing counts as interface (headless tools, engine tests use a double).

#include <span>
#include <string_view>

namespace tumbo {

class PointerOverUi {
 public:
  virtual ~PointerOverUi() = default;
  /// True when at least one interface element under the pointer has a name not in `exceptions`.
  [[nodiscard]] virtual bool IsPointerOverUiObject(std::span<const std::string_view> exceptions) const = 0;

  /// The installed test, or nullptr. The caller keeps ownership; nullptr uninstalls.
  static void Install(PointerOverUi* test);
  [[nodiscard]] static PointerOverUi* Current();
  /// Current()'s answer, false when none is installed.
  [[nodiscard]] static bool Check(std::span<const std::string_view> exceptions);
};

}  // namespace tumbo
