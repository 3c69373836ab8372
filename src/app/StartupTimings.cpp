/*
 * Splits start-up into consecutive phases on one clock and reports them as JSON. Each mark closes
 * the phase that began at the previous one, so the calls must follow the order of the work. The
 * time before the constructor ran comes from the kernel's record of the process start, and details
 * are durations measured elsewhere that add nothing to the total.
 */
#include "app/StartupTimings.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <fstream>
#include <sstream>

#include <sys/resource.h>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tumbo {
namespace {

/// Seconds since boot at which this process started, from /proc/self/stat (field 22, in clock
/// ticks); a negative value when it cannot be read.
double ProcessStartSinceBoot() {
  std::ifstream in("/proc/self/stat");
  std::string line;
  if (!std::getline(in, line)) return -1.0;
  // The command name (field 2) is in parentheses and may hold spaces: count from its end.
  auto close = line.rfind(')');
  if (close == std::string::npos) return -1.0;
  std::istringstream rest(line.substr(close + 2));
  std::string field;
  // The text now begins at field 3, so 19 reads (3 to 21) leave field 22 next.
  for (int i = 3; i < 22; ++i) rest >> field;
  unsigned long long ticks = 0;
  if (!(rest >> ticks)) return -1.0;
  // At 100 ticks a second, 12345 ticks give 123.45 s, so the result is no finer than 10 ms.
  return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double Ms(StartupTimings::Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

double PeakMemoryMb() {
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) != 0) return 0.0;
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void ReleaseFreedMemory() {
#if defined(__GLIBC__)
  // 0 keeps no spare room at the top of the heap; without glibc the function does nothing.
  malloc_trim(0);
#endif
}

StartupTimings::StartupTimings() : _start(Clock::now()), _last(_start) {
  timespec boot{};
  double started = ProcessStartSinceBoot();
  // The boot-time clock goes on counting through suspend, as the kernel's start time does, so the
  // two can be subtracted.
  if (started >= 0.0 && clock_gettime(CLOCK_BOOTTIME, &boot) == 0) {
    double now = static_cast<double>(boot.tv_sec) + static_cast<double>(boot.tv_nsec) * 1e-9;
    _processToStartMs = std::max(0.0, (now - started) * 1e3);
  }
}

void StartupTimings::Mark(std::string name) {
  auto now = Clock::now();
  _phases.emplace_back(std::move(name), Ms(now - _last));
  _last = now;
}

void StartupTimings::Detail(std::string name, double seconds) { _details.emplace_back(std::move(name), seconds * 1e3); }

// Runs to the last mark, not to now: work after it is not counted.
double StartupTimings::ElapsedMs() const { return Ms(_last - _start); }

nlohmann::ordered_json StartupTimings::ToJson() const {
  auto round = [](double ms) { return std::round(ms * 10.0) / 10.0; };
  nlohmann::ordered_json j;
  j["process_to_run_ms"] = round(_processToStartMs);
  nlohmann::ordered_json phases = nlohmann::ordered_json::array();
  // Each phase becomes a [name, ms] pair in an array, which keeps the order and repeated names; in
  // the details object a repeated name keeps its last value.
  for (const auto& [name, ms] : _phases) phases.push_back({name, round(ms)});
  j["phases"] = phases;
  nlohmann::ordered_json details = nlohmann::ordered_json::object();
  for (const auto& [name, ms] : _details) details[name] = round(ms);
  j["details"] = details;
  j["total_ms"] = round(_processToStartMs + ElapsedMs());
  j["peak_memory_mb"] = round(PeakMemoryMb());
  // This is the time of the last mark, so it fits its key only when the first frame was marked
  // last.
  j["first_frame_steady_ns"] =
      std::chrono::duration_cast<std::chrono::nanoseconds>(_last.time_since_epoch()).count();
  return j;
}

}  // namespace tumbo
