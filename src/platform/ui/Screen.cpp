/*
 * Holds one screen size and one optional safe area for the whole process, and reads such an area
 * from text. The area is stored as given and clipped on each read, so a screen that shrinks and
 * grows again gets the full area back. ParseSafeArea checks the text alone, not whether the area
 * fits the screen. In an Emscripten build, the exported function passes the page's text through it
 * to SetSafeArea.
 */
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/host/FloatText.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

namespace tumbo {
namespace {

struct ScreenState {
  int width = 540;
  int height = 960;
  std::optional<PixelRect> safeArea;
};

// Built on the first call, so it is ready even for code that runs during static initialisation.
ScreenState& State() {
  static ScreenState state;
  return state;
}

}  // namespace

int Screen::Width() { return State().width; }
int Screen::Height() { return State().height; }

void Screen::SetSize(int width, int height) {
  State().width = std::max(1, width);
  State().height = std::max(1, height);
}

PixelRect Screen::SafeArea() {
  const ScreenState& s = State();
  PixelRect full{0.0f, 0.0f, static_cast<float>(s.width), static_cast<float>(s.height)};
  if (!s.safeArea) return full;
  // Clip to the current screen, so a simulated notch stays sensible when the window shrinks.
  float x0 = std::clamp(s.safeArea->x, 0.0f, full.width);
  float y0 = std::clamp(s.safeArea->y, 0.0f, full.height);
  // Using x0 as the lower limit keeps the width from going negative. On a screen 540 wide, x 500
  // and width 100 give edges 500 and 540, so 40 remain.
  float x1 = std::clamp(s.safeArea->x + s.safeArea->width, x0, full.width);
  float y1 = std::clamp(s.safeArea->y + s.safeArea->height, y0, full.height);
  // An area wholly off the screen collapses to an edge: x 600 on a width of 540 puts both edges at
  // 540. The whole screen is used then, so callers do not get an empty area.
  if (x1 - x0 < 1.0f || y1 - y0 < 1.0f) return full;
  return {x0, y0, x1 - x0, y1 - y0};
}

void Screen::SetSafeArea(std::optional<PixelRect> area) { State().safeArea = area; }
bool Screen::HasSimulatedSafeArea() { return State().safeArea.has_value(); }

void Screen::Reset() { State() = ScreenState{}; }

Result<PixelRect> Screen::ParseSafeArea(std::string_view text) {
  auto fail = [&](const std::string& why) {
    return Failure{"'" + std::string(text) + "': " + why + " (expected x,y,w,h in pixels, e.g. 0,0,540,900)"};
  };
  std::vector<float> values;
  std::size_t start = 0;
  // The equal case lets an empty text or a trailing comma produce one more, empty part, so
  // "1,2,3," is refused as an empty number.
  while (start <= text.size()) {
    std::size_t comma = text.find(',', start);
    std::string_view part = text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
    while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
    if (part.empty()) return fail("empty number");
    float v = 0.0f;
    // NaN must be stopped here, because it would pass the range checks below: every ordered
    // comparison with it is false.
    if (!ParseFloat(part, v) || !std::isfinite(v)) {
      return fail("'" + std::string(part) + "' is not a number");
    }
    values.push_back(v);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  if (values.size() != 4) return fail("needs exactly four numbers, got " + std::to_string(values.size()));
  if (values[0] < 0 || values[1] < 0) return fail("x and y must not be negative");
  if (values[2] <= 0 || values[3] <= 0) return fail("width and height must be greater than 0");
  return PixelRect{values[0], values[1], values[2], values[3]};
}

}  // namespace tumbo

#ifdef __EMSCRIPTEN__
// The page hands the screen's safe area again when the phone turns or the page resizes
// (web/pre.js): "x,y,w,h" in device pixels, y from the bottom; empty for the whole screen. The
// interface refits on its next frame.
extern "C" EMSCRIPTEN_KEEPALIVE void tumbo_set_safe_area(const char* text) {
  std::string_view area = text ? text : "";
  // Null counts as empty. A malformed text changes nothing, so the area set before stays in force.
  if (area.empty()) {
    tumbo::Screen::SetSafeArea(std::nullopt);
  } else if (auto parsed = tumbo::Screen::ParseSafeArea(area)) {
    tumbo::Screen::SetSafeArea(*parsed);
  }
}
#endif
