#pragma once
// Usage counters and dates kept in the preferences store across restarts. Static, main thread only.
//
// Integer getters answer the cache once a value was set in this process, else the stored value
// (0 when absent) without filling the cache. Dates are stored as the decimal text of a signed
// 64-bit value: bit 63 set (local kind), bits 61-0 the moment in UTC as 100 ns ticks since
// 0001-01-01 00:00:00 (proleptic Gregorian); they read back as the same moment, shown in the
// device's current time zone (Clock::Current()).

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tumbo {

/// 100-nanosecond ticks, the resolution of stored dates.
using DateTicks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
/// A moment (UTC based) with stored-date resolution; wide enough for years 1 to 9999.
using DateTime = std::chrono::time_point<std::chrono::system_clock, DateTicks>;
/// The device's wall-clock reading of a moment.
using LocalDateTime = std::chrono::local_time<DateTicks>;

class Stats {
 public:
  Stats() = delete;

  static constexpr std::string_view TimesOpenedKey = "timesOpened";
  static constexpr std::string_view TimesRolledKey = "timesRolled";
  static constexpr std::string_view TimesRolledSinceRandomizeKey = "timesRolledSinceRandomize";
  static constexpr std::string_view TimesRolledSinceInterstitialKey = "timesRolledSinceInterstitial";
  static constexpr std::string_view TimesCheatedKey = "timesCheated";
  static constexpr std::string_view TimesRandomizedKey = "timesRandomized";
  static constexpr std::string_view FirstOpenKey = "firstOpen";
  static constexpr std::string_view LastOpenKey = "lastOpen";
  static constexpr std::string_view LastReviewPromptKey = "lastReviewPrompt";

  static int TimesOpened();
  static void SetTimesOpened(int value);
  static int TimesRolled();
  static void SetTimesRolled(int value);
  static int TimesRolledSinceRandomize();
  static void SetTimesRolledSinceRandomize(int value);
  static int TimesRolledSinceInterstitial();
  static void SetTimesRolledSinceInterstitial(int value);
  static int TimesCheated();
  static void SetTimesCheated(int value);
  static int TimesRandomized();
  static void SetTimesRandomized(int value);

  static std::optional<DateTime> FirstOpen();
  /// Ignored for none, or when a first-open date exists already (written once).
  static void SetFirstOpen(std::optional<DateTime> value);
  static std::optional<DateTime> LastOpen();
  /// None clears the cache only; a date is also stored.
  static void SetLastOpen(std::optional<DateTime> value);
  static std::optional<DateTime> LastReviewPrompt();
  /// Ignored for none; otherwise replaces the stored date.
  static void SetLastReviewPrompt(std::optional<DateTime> value);

  /// The current moment from Clock::Current(), at stored-date resolution.
  static DateTime Now();
  /// The device's wall-clock reading of `moment` in its current time zone.
  static LocalDateTime ToLocal(DateTime moment);
  /// Whole days from `date` to now, both read as local times, truncated toward zero.
  static int WholeDaysSince(DateTime date);

  /// The stored 64-bit form of a moment (local kind).
  static std::int64_t EncodeDate(DateTime moment);
  /// The moment of a stored value (the low 62 bits as UTC ticks, whatever the kind bits say).
  static DateTime DecodeDate(std::int64_t stored);

  /// Forgets every cache (a restart of the process, in tests).
  static void ResetCaches();
};

}  // namespace tumbo
