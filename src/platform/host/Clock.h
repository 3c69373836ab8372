#pragma once
// Wall-clock time and the device's time zone, injectable so tests can move time.

#include <chrono>
#include <cstdint>

namespace tumbo {

class Clock {
 public:
  using TimePoint = std::chrono::system_clock::time_point;
  virtual ~Clock() = default;
  /// Current UTC time.
  [[nodiscard]] virtual TimePoint UtcNow() const = 0;
  /// Offset of the device's current time zone from UTC at `utc` (daylight saving included).
  [[nodiscard]] virtual std::chrono::seconds UtcOffsetAt(TimePoint utc) const = 0;
  /// Milliseconds since an arbitrary start (a tick count for seeding generators).
  [[nodiscard]] virtual std::uint64_t TickCountMs() const = 0;

  [[nodiscard]] TimePoint LocalNow() const { return UtcNow() + UtcOffsetAt(UtcNow()); }

  /// The process-wide clock; the system clock unless a test installed another.
  static Clock& Current();
  /// Installs `clock` (nullptr restores the system clock). The caller keeps ownership.
  static void Install(Clock* clock);
};

/// The real clock; the time zone comes from the C library (TZ honoured).
class SystemClock final : public Clock {
 public:
  [[nodiscard]] TimePoint UtcNow() const override { return std::chrono::system_clock::now(); }
  [[nodiscard]] std::chrono::seconds UtcOffsetAt(TimePoint utc) const override;
  [[nodiscard]] std::uint64_t TickCountMs() const override;
};

/// A clock that only moves when told to.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(TimePoint now = TimePoint{}, std::chrono::seconds offset = {}) : _now(now), _offset(offset) {}
  [[nodiscard]] TimePoint UtcNow() const override { return _now; }
  [[nodiscard]] std::chrono::seconds UtcOffsetAt(TimePoint) const override { return _offset; }
  [[nodiscard]] std::uint64_t TickCountMs() const override {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(_now.time_since_epoch()).count());
  }
  void Set(TimePoint now) { _now = now; }
  void Advance(std::chrono::system_clock::duration d) { _now += d; }
  void SetOffset(std::chrono::seconds offset) { _offset = offset; }

 private:
  TimePoint _now;
  std::chrono::seconds _offset;
};

}  // namespace tumbo
