/*
 * Picks the process-wide clock, an installed one before the built-in SystemClock, and reads zone
 * offsets and ticks from the system.
 */
#include "platform/host/Clock.h"

#include <ctime>

namespace tumbo {
namespace {
Clock* g_installed = nullptr;
}

Clock& Clock::Current() {
  static SystemClock system;
  return g_installed ? *g_installed : system;
}

void Clock::Install(Clock* clock) { g_installed = clock; }

std::chrono::seconds SystemClock::UtcOffsetAt(TimePoint utc) const {
  std::time_t t = std::chrono::system_clock::to_time_t(utc);
  std::tm local{};
  // localtime_r need not re-read TZ itself.
  tzset();
  localtime_r(&t, &local);
  return std::chrono::seconds(local.tm_gmtoff);
}

// Steady time, so wall-clock adjustments do not affect it.
std::uint64_t SystemClock::TickCountMs() const {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

}  // namespace tumbo
