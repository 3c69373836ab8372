#pragma once
// Small wording helpers for messages: counts with the right noun, and user input quoted short.

#include <cstddef>
#include <string>
#include <string_view>

namespace tumbo {

/// "1 die", "3 dice", "0 rules".
inline std::string Count(long long n, std::string_view singular, std::string_view plural) {
  return std::to_string(n) + " " + std::string(n == 1 || n == -1 ? singular : plural);
}

/// `text` for a message: at most `max` bytes (cut on a UTF-8 character boundary, "…" marks the
/// cut), so a hostile argument cannot flood the terminal.
inline std::string Shortened(std::string_view text, std::size_t max = 80) {
  if (text.size() <= max) return std::string(text);
  std::size_t cut = max;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return std::string(text.substr(0, cut)) + "\u2026";
}

/// 'text', shortened as above.
inline std::string Quoted(std::string_view text, std::size_t max = 80) { return "'" + Shortened(text, max) + "'"; }

}  // namespace tumbo
