#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "look/UiColor.h"
#include "platform/host/BitCast.h"
#include "platform/log/Log.h"
#include "platform/prefs/Base64.h"
#include "platform/prefs/Prefs.h"

namespace tumbo {
namespace {

constexpr float kComponentSlack = 1e-3f;

void PutFloat(std::uint8_t* out, float v) {
  auto bits = BitCast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

float GetFloat(const std::uint8_t* in) {
  std::uint32_t bits = 0;
  for (int i = 0; i < 4; ++i) bits |= static_cast<std::uint32_t>(in[i]) << (8 * i);
  return BitCast<float>(bits);
}

}  // namespace

std::string StoredColor::Encode(glm::vec4 color) {
  std::array<std::uint8_t, 17> bytes{};
  bytes[0] = 0;  // an array of 32-bit floats
  for (int c = 0; c < 4; ++c) PutFloat(&bytes[1 + 4 * static_cast<std::size_t>(c)], color[c]);
  return Base64::Encode(bytes);
}

void StoredColor::SetColor(std::string_view key, glm::vec4 color) { Prefs::SetString(key, Encode(color)); }

// A text that is not a colour reads as absent: taking it as transparent black would make every
// control of that colour invisible, and the start-up would then store the black for good.
glm::vec4 StoredColor::GetColor(std::string_view key, glm::vec4 defaultValue) {
  if (!Prefs::HasKey(key)) return defaultValue;
  const std::string text = Prefs::GetString(key);
  auto bytes = Base64::Decode(text);
  if (!bytes) {
    Log::Warning(std::string(key) + " is not a stored colour (not Base64); using the default colour");
    return defaultValue;
  }
  if (bytes->empty() || (bytes->size() - 1) % 4 != 0) {
    Log::Error("Corrupt preference file for " + std::string(key));
    return defaultValue;
  }
  if ((*bytes)[0] != 0) {
    Log::Error(std::string(key) + " is not a " + "Float" + " array");
    return defaultValue;
  }
  const std::size_t floats = (bytes->size() - 1) / 4;
  if (floats < 4) {
    Log::Warning(std::string(key) + " holds " + std::to_string(floats) +
                 " colour components, not 4; using the default colour");
    return defaultValue;
  }
  glm::vec4 out;
  for (int c = 0; c < 4; ++c) {
    const float v = GetFloat(bytes->data() + 1 + 4 * c);
    // Components run from 0 to 1 (a rounding's breadth either side is taken at the edge). A NaN,
    // an infinity or -1e30 from an edited store would reach the integer casts of the colour.
    if (!std::isfinite(v) || v < -kComponentSlack || v > 1.0f + kComponentSlack) {
      Log::Warning(std::string(key) + " holds a colour component " + std::to_string(v) +
                   " outside 0 to 1; using the default colour");
      return defaultValue;
    }
    out[c] = std::clamp(v, 0.0f, 1.0f);
  }
  return out;
}

}  // namespace tumbo
