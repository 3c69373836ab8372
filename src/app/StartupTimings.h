#pragma once
// Where the time from process start to the first frame goes: named phases on the steady clock,
// printed by `tumbo --timings` as one JSON line.

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace tumbo {

/// The most memory the process has held in RAM so far (peak resident set), megabytes.
double PeakMemoryMb();
/// Hands the pages of heap memory freed so far back to the system (the C library keeps them for
/// its next allocations otherwise); does nothing where the C library cannot.
void ReleaseFreedMemory();

class StartupTimings {
 public:
  using Clock = std::chrono::steady_clock;

  /// Starts the first phase now.
  StartupTimings();
  /// Ends the running phase under `name` and starts the next one.
  void Mark(std::string name);
  /// Adds a figure measured inside a phase (texture generation, shader compilation), seconds.
  void Detail(std::string name, double seconds);
  /// Milliseconds from the process start (as the kernel noted it, in 10 ms steps) to this object.
  [[nodiscard]] double ProcessToStartMs() const { return _processToStartMs; }
  /// Milliseconds from this object to the last Mark.
  [[nodiscard]] double ElapsedMs() const;
  /// {"process_to_run_ms", "phases": [[name, ms], ...], "details": {...}, "total_ms",
  /// "peak_memory_mb" (so far), "first_frame_steady_ns": steady-clock time of the last Mark, for
  /// a launcher's own clock}.
  [[nodiscard]] nlohmann::ordered_json ToJson() const;

 private:
  Clock::time_point _start;
  Clock::time_point _last;
  double _processToStartMs = 0.0;
  std::vector<std::pair<std::string, double>> _phases;
  std::vector<std::pair<std::string, double>> _details;
};

}  // namespace tumbo
