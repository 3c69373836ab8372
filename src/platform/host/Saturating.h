#pragma once
// Arithmetic on counters read back from a store an edit or damage may have set to any value:
// at the end of the range a counter stays there instead of wrapping (or being undefined).

#include <limits>

namespace tumbo {

/// a + b, held at int's range.
constexpr int SaturatingAdd(int a, int b) {
  int sum = 0;
  if (__builtin_add_overflow(a, b, &sum)) return b > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
  return sum;
}

}  // namespace tumbo
