/*
 * Converts floats to their shortest decimal text and back, using to_chars and from_chars, or the
 * printf and strtof versions on Emscripten. Both readers assign `value` only on success, so a
 * failed parse leaves the caller's number as it was.
 */
#include "platform/host/FloatText.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/host/detail/FloatTextPortable.h"

namespace tumbo {

namespace detail {

std::string ShortestFloatByPrintf(float value) {
  if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  // The fewest significant digits that read back as the same float...
  char sci[48];
  int digits = 1;
  for (; digits < 9; ++digits) {
    std::snprintf(sci, sizeof sci, "%.*e", digits - 1, static_cast<double>(value));
    if (std::strtof(sci, nullptr) == value) break;
  }
  // Nine significant digits identify any float, so this last form needs no read-back.
  if (digits == 9) std::snprintf(sci, sizeof sci, "%.*e", digits - 1, static_cast<double>(value));
  // ...written in fixed notation when that is no longer than the scientific one.
  const int exponent = std::atoi(std::strchr(sci, 'e') + 1);
  char fixed[64];
  // Decimals left after shifting the point: 1500 gives "1.5e+03", so max(0, 2 - 1 - 3) = 0 and
  // "1500" wins as shorter. For 1e6, "1000000" is longer than "1e+06", which stays.
  std::snprintf(fixed, sizeof fixed, "%.*f", std::max(0, digits - 1 - exponent), static_cast<double>(value));
  return std::strlen(fixed) <= std::strlen(sci) ? fixed : sci;
}

bool ParseFloatByStrtof(std::string_view text, float& value) {
  // from_chars takes no leading space or '+', and no hexadecimal without being asked.
  if (text.empty() || text.size() > 64) return false;
  const char first = text.front();
  if (first == '+' || std::isspace(static_cast<unsigned char>(first))) return false;
  std::string_view digits = first == '-' ? text.substr(1) : text;
  if (digits.empty() || std::isspace(static_cast<unsigned char>(digits.front())) || digits.front() == '+')
    return false;
  if (digits.size() > 1 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) return false;
  // strtof needs a terminated string, which a string_view does not promise.
  const std::string copy(text);
  // strtof sets errno on a range error but does not clear it on success, so an old ERANGE would
  // reject a good number.
  errno = 0;
  char* end = nullptr;
  const float v = std::strtof(copy.c_str(), &end);
  // Stopping short of the end means trailing text, as in "1.5x".
  if (end != copy.c_str() + copy.size() || errno == ERANGE) return false;
  value = v;
  return true;
}

}  // namespace detail

#ifdef __EMSCRIPTEN__

std::string ShortestFloat(float value) { return detail::ShortestFloatByPrintf(value); }
bool ParseFloat(std::string_view text, float& value) { return detail::ParseFloatByStrtof(text, value); }

#else

std::string ShortestFloat(float value) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  // to_chars writes no terminator, so the string is built from the range it returns.
  return ec == std::errc{} ? std::string(buf, end) : std::to_string(value);
}

bool ParseFloat(std::string_view text, float& value) {
  float v = 0.0f;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc{} || ptr != text.data() + text.size()) return false;
  value = v;
  return true;
}

#endif

}  // namespace tumbo
