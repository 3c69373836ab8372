#pragma once
// The three roles of the interface colours and the colour form the app keeps in the preferences
// store.

#include <cstdint>
#include <string_view>

#include <glm/vec4.hpp>

namespace tumbo {

enum class UiColor : std::int32_t { WARN = 0, PRIMARY = 1, ACCENT = 2 };

/// "WARN", "PRIMARY", "ACCENT": also the roles' preference keys.
constexpr std::string_view UiColorName(UiColor c) {
  switch (c) {
    case UiColor::WARN: return "WARN";
    case UiColor::PRIMARY: return "PRIMARY";
    case UiColor::ACCENT: return "ACCENT";
  }
  return {};
}

/// Colours in the preferences store: the Base64 text of a zero tag byte and red, green, blue and
/// alpha as little-endian 32-bit floats (17 bytes, 24 characters).
class StoredColor {
 public:
  StoredColor() = delete;
  /// Writes `color` under `key`.
  static void SetColor(std::string_view key, glm::vec4 color);
  /// The colour under `key`; `defaultValue` when the key is absent or its text is not a colour
  /// (not Base64, a length that is not the tag and whole floats, a wrong tag, fewer than four
  /// floats, a component that is not a number from 0 to 1: each logged once, and nothing is
  /// rewritten). Floats after the fourth are ignored.
  [[nodiscard]] static glm::vec4 GetColor(std::string_view key, glm::vec4 defaultValue);
  /// The stored text of a colour.
  [[nodiscard]] static std::string Encode(glm::vec4 color);
};

}  // namespace tumbo
