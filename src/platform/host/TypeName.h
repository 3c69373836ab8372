#pragma once
// Readable, unmangled class names ("SumRule", not "N5tumbo7SumRuleE") for logs and errors.

#include <string_view>

namespace tumbo {

/// The unqualified class name of T, taken from the compiler's function signature at compile time.
template <class T>
constexpr std::string_view ReadableTypeName() {
  std::string_view sig = __PRETTY_FUNCTION__;  // "... [with T = tumbo::SumRule; ...]" (gcc/clang)
  auto start = sig.find("T = ");
  if (start == std::string_view::npos) return sig;
  start += 4;
  auto end = sig.find_first_of(";]", start);
  std::string_view full = sig.substr(start, end - start);
  auto colon = full.rfind("::");
  return colon == std::string_view::npos ? full : full.substr(colon + 2);
}

}  // namespace tumbo
