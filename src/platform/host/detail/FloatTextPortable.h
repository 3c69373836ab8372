#pragma once
// The printf and strtof forms of FloatText's functions, which the browser build uses (its standard
// library has no floating-point to_chars or from_chars). Built everywhere, so the desktop's tests
// hold them to std::to_chars and std::from_chars.

#include <string>
#include <string_view>

namespace tumbo::detail {

std::string ShortestFloatByPrintf(float value);
bool ParseFloatByStrtof(std::string_view text, float& value);

}  // namespace tumbo::detail
