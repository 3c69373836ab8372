#pragma once
// The result of one die: the values of the side it was read on.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/IRollResult.h"

namespace tumbo {

class Die;

class DieResult final : public IRollResult {
 public:
  /// Reads `die` now. Never exact while the die is rolling. The die must have sides.
  explicit DieResult(const Die& die);

  [[nodiscard]] bool isExact() const override { return _isExact; }
  [[nodiscard]] int valueCount() const override { return static_cast<int>(_values.size()); }
  [[nodiscard]] const std::string& valuesAsString() const override { return _valuesAsString; }
  /// Asserts when `index` is outside 0..valueCount()-1.
  [[nodiscard]] int Value(int index) const override;

 private:
  std::vector<std::int32_t> _values;
  bool _isExact = false;
  std::string _valuesAsString;
};

}  // namespace tumbo
