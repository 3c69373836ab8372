/*
 * Turns a window placement into one line of six comma-separated whole numbers and back, and keeps
 * that line in the preferences. Saving formats the placement and stores the text under one key.
 * Loading fetches the text and parses it strictly, so the caller gets a complete placement within
 * the limits or nothing at all.
 */
#include "app/desktop/WindowState.h"

#include <charconv>
#include <vector>

#include "platform/log/Log.h"
#include "platform/log/Wording.h"
#include "platform/prefs/Prefs.h"

namespace tumbo {
namespace {

constexpr int kMinSize = 160, kMaxSize = 8192, kMaxOffset = 100000;

std::optional<int> WholeNumber(std::string_view text) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Reading stops at the first character that is no digit, so "12px" fails the end check; a
  // leading space or plus sign, or a number too large for int, gives an error code.
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

}  // namespace

std::string FormatWindowPlacement(const WindowPlacement& p) {
  return std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.width) + "," +
         std::to_string(p.height) + "," + (p.maximized ? "1" : "0") + "," + (p.fullscreen ? "1" : "0");
}

std::optional<WindowPlacement> ParseWindowPlacement(std::string_view text) {
  std::vector<int> values;
  // A seventh value is enough to know there are too many, so a long text is not read further. A
  // trailing comma leaves an empty field, which WholeNumber turns down.
  while (values.size() < 7) {
    auto comma = text.find(',');
    auto value = WholeNumber(text.substr(0, comma));
    if (!value) return std::nullopt;
    values.push_back(*value);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  if (values.size() != 6) return std::nullopt;
  auto inRange = [](int v, int lo, int hi) { return v >= lo && v <= hi; };
  if (!inRange(values[0], -kMaxOffset, kMaxOffset) || !inRange(values[1], -kMaxOffset, kMaxOffset)) return std::nullopt;
  if (!inRange(values[2], kMinSize, kMaxSize) || !inRange(values[3], kMinSize, kMaxSize)) return std::nullopt;
  if (!inRange(values[4], 0, 1) || !inRange(values[5], 0, 1)) return std::nullopt;
  return WindowPlacement{values[0], values[1], values[2], values[3], values[4] == 1, values[5] == 1};
}

std::optional<WindowPlacement> LoadWindowPlacement() {
  // A key that was never stored is no damage, so it gives no warning.
  if (!Prefs::HasKey(WindowPlacementKey)) return std::nullopt;
  std::string stored = Prefs::GetString(WindowPlacementKey);
  auto placement = ParseWindowPlacement(stored);
  if (!placement) Log::Warning("the stored window placement is not one (" + Quoted(stored) + "); the window opens at its default size");
  return placement;
}

void SaveWindowPlacement(const WindowPlacement& placement) {
  if (placement.width <= 0 || placement.height <= 0) return;  // never shown as a window
  Prefs::SetString(WindowPlacementKey, FormatWindowPlacement(placement));
}

}  // namespace tumbo
