/*
 * Converts bytes to text and back by packing three bytes into a 24-bit number and cutting it into
 * four 6-bit digits. Encode looks the digits up in the alphabet; Decode reverses them through
 * ValueOf and returns nothing once a group is malformed.
 */
#include "platform/prefs/Base64.h"

namespace tumbo::Base64 {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The offsets must follow the order of kAlphabet, or Decode would no longer reverse Encode.
int ValueOf(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::string Encode(std::span<const std::uint8_t> bytes) {
  std::string out;
  // Rounds up to whole groups: 4 bytes reserve (4 + 2) / 3 * 4 = 8 characters.
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    std::uint32_t n = static_cast<std::uint32_t>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) n |= static_cast<std::uint32_t>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) n |= bytes[i + 2];
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    // A lone last byte 0x4D makes n 0x4D0000, digits 19 and 16, hence "TQ==".
    out += i + 1 < bytes.size() ? kAlphabet[(n >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? kAlphabet[n & 63] : '=';
  }
  return out;
}

std::optional<std::vector<std::uint8_t>> Decode(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::vector<std::uint8_t> out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    int fill = 0;
    std::uint32_t n = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      char c = text[i + k];
      if (c == '=') {
        // Fill only at the end of the last group, at most two, and nothing after it.
        if (!last || k < 2) return std::nullopt;
        ++fill;
        // Shifting for fill too keeps earlier digits in place, so the bytes below sit at the same
        // offsets in every group.
        n <<= 6;
        continue;
      }
      if (fill > 0) return std::nullopt;
      int v = ValueOf(c);
      if (v < 0) return std::nullopt;
      n = (n << 6) | static_cast<std::uint32_t>(v);
    }
    // Bits under the fill must be zero (a canonical encoding).
    if ((fill == 1 && (n & 0xff) != 0) || (fill == 2 && (n & 0xffff) != 0)) return std::nullopt;
    // Each fill character drops one byte from the end of the group.
    out.push_back(static_cast<std::uint8_t>(n >> 16));
    if (fill < 2) out.push_back(static_cast<std::uint8_t>(n >> 8));
    if (fill < 1) out.push_back(static_cast<std::uint8_t>(n));
  }
  return out;
}

}  // namespace tumbo::Base64
