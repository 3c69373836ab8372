#pragma once
// Base64 of RFC 4648 (standard alphabet, "=" fill, no line breaks).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tumbo::Base64 {

[[nodiscard]] std::string Encode(std::span<const std::uint8_t> bytes);
/// The bytes of `text`; nullopt when it is not Base64 (a character outside the alphabet, a length
/// that is not a multiple of four, fill anywhere but at the end, non-zero bits left over).
[[nodiscard]] std::optional<std::vector<std::uint8_t>> Decode(std::string_view text);

}  // namespace tumbo::Base64
