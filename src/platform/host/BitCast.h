#pragma once
// std::bit_cast where the standard library has it, the compiler's own where it does not (the
// browser build's).

#include <version>

#ifdef __cpp_lib_bit_cast
#include <bit>
#endif

namespace tumbo {

/// The bits of `from` as a `To` of the same size.
template <class To, class From>
constexpr To BitCast(const From& from) noexcept {
  static_assert(sizeof(To) == sizeof(From), "BitCast needs types of the same size");
#ifdef __cpp_lib_bit_cast
  return std::bit_cast<To>(from);
#else
  return __builtin_bit_cast(To, from);
#endif
}

}  // namespace tumbo
