#include "platform/host/FloatText.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <cmath>

namespace tumbo {

#if defined(__EMSCRIPTEN__)

std::string ShortestFloat(float value) {
  if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  char sci[48];
  int digits = 1;
  for (; digits <= 9; ++digits) {
    std::snprintf(sci, sizeof sci, "%.*e", digits - 1, static_cast<double>(value));
    if (std::strtof(sci, nullptr) == value) break;
  }
  // The same digits in fixed notation; the shorter form wins, fixed on a tie.
  const char* e = std::strchr(sci, 'e');
  const int exponent = std::atoi(e + 1);
  const int decimals = std::max(0, digits - 1 - exponent);
  char fixed[64];
  std::snprintf(fixed, sizeof fixed, "%.*f", decimals, static_cast<double>(value));
  return std::strlen(fixed) <= std::strlen(sci) ? fixed : sci;
}

bool ParseFloat(std::string_view text, float& value) {
  if (text.empty() || text.size() > 64) return false;
  const char first = text.front();
  if (first == '+' || first == ' ' || first == '\t' || first == '\n') return false;
  std::string copy(text);
  std::string_view digits = text.front() == '-' ? text.substr(1) : text;
  if (digits.size() > 1 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) return false;
  errno = 0;
  char* end = nullptr;
  const float v = std::strtof(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size() || errno == ERANGE) return false;
  value = v;
  return true;
}

#else

std::string ShortestFloat(float value) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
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
