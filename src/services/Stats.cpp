/*
 * Keeps usage counters and dates in the preferences store, with an in-process copy in front of
 * each. Given a value, a setter updates the copy and writes it through; a getter returns the copy
 * if there is one and otherwise reads the store without filling the copy. Dates are handled as UTC
 * ticks and stored as decimal text through EncodeDate and DecodeDate; the zone offset is applied
 * only in ToLocal, which WholeDaysSince uses for both ends.
 */
#include "services/Stats.h"

#include <charconv>
#include <ratio>
#include <string>

#include "platform/host/Clock.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"

namespace tumbo {
namespace {

// 100 ns ticks from 0001-01-01 to 1970-01-01 (proleptic Gregorian).
constexpr std::int64_t kTicksTo1970 = 621'355'968'000'000'000;
// The low 62 bits hold the ticks; the two above them are left for the kind marker.
constexpr std::int64_t kTickMask = (std::int64_t{1} << 62) - 1;
constexpr std::uint64_t kLocalKind = std::uint64_t{1} << 63;

// A counter of -1 and an empty date both mean that no copy is held, so the getter goes to the
// store.
struct Caches {
  std::optional<DateTime> _lastReviewPrompt;
  std::optional<DateTime> _firstOpen;
  std::optional<DateTime> _lastOpen;
  int _timesRolled = -1;
  int _timesRolledSinceInterstitial = -1;
  int _timesRolledSinceRandomize = -1;
  int _timesCheated = -1;
  int _timesRandomized = -1;
  int _timesOpened = -1;
};

Caches& C() {
  static Caches caches;
  return caches;
}

int GetCounter(const int& cache, std::string_view key) { return cache == -1 ? Prefs::GetInt(key, 0) : cache; }

void SetCounter(int& cache, std::string_view key, int value) {
  cache = value;
  Prefs::SetInt(key, value);
}

std::optional<DateTime> GetDate(const std::optional<DateTime>& cache, std::string_view key) {
  if (cache) return cache;
  std::string text = Prefs::GetString(key, "");
  if (text.empty()) return std::nullopt;
  std::int64_t stored = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), stored);
  // Both checks are needed: "12x" parses as 12 without an error, but end stops before the x.
  if (ec != std::errc() || end != text.data() + text.size()) {
    Log::Warning("The stored date \"" + std::string(key) + "\" is not a number; it reads as none");
    return std::nullopt;
  }
  return Stats::DecodeDate(stored);
}

void StoreDate(std::optional<DateTime>& cache, std::string_view key, DateTime value) {
  cache = value;
  Prefs::SetString(key, std::to_string(Stats::EncodeDate(value)));
}

// Offsets of times outside the clock's range are taken at the range's edge. A clock that counts
// in steps coarser than the stored ticks (microseconds in some standard libraries) holds every
// stored time. (A template, so the branch for the other kind of clock is never instantiated.)
template <class Point>
Point ToClockTimeOf(DateTime moment) {
  using namespace std::chrono;
  using ClockTicks = typename Point::duration;
  // A 64-bit nanosecond count reaches only about 292 years either side of 1970, so casting a date
  // in year 1 unclamped would overflow.
  if constexpr (std::ratio_less_v<typename ClockTicks::period, DateTicks::period>) {
    constexpr auto lo = time_point_cast<DateTicks>(Point::min()) + DateTicks(1);
    constexpr auto hi = time_point_cast<DateTicks>(Point::max()) - DateTicks(1);
    DateTime clamped = moment < lo ? lo : moment > hi ? hi : moment;
    return time_point_cast<ClockTicks>(clamped);
  } else {
    return time_point_cast<ClockTicks>(moment);
  }
}

Clock::TimePoint ToClockTime(DateTime moment) { return ToClockTimeOf<Clock::TimePoint>(moment); }

}  // namespace

int Stats::TimesOpened() { return GetCounter(C()._timesOpened, TimesOpenedKey); }
void Stats::SetTimesOpened(int value) { SetCounter(C()._timesOpened, TimesOpenedKey, value); }
int Stats::TimesRolled() { return GetCounter(C()._timesRolled, TimesRolledKey); }
void Stats::SetTimesRolled(int value) { SetCounter(C()._timesRolled, TimesRolledKey, value); }
int Stats::TimesRolledSinceRandomize() { return GetCounter(C()._timesRolledSinceRandomize, TimesRolledSinceRandomizeKey); }
void Stats::SetTimesRolledSinceRandomize(int value) {
  SetCounter(C()._timesRolledSinceRandomize, TimesRolledSinceRandomizeKey, value);
}
int Stats::TimesRolledSinceInterstitial() {
  return GetCounter(C()._timesRolledSinceInterstitial, TimesRolledSinceInterstitialKey);
}
void Stats::SetTimesRolledSinceInterstitial(int value) {
  SetCounter(C()._timesRolledSinceInterstitial, TimesRolledSinceInterstitialKey, value);
}
int Stats::TimesCheated() { return GetCounter(C()._timesCheated, TimesCheatedKey); }
void Stats::SetTimesCheated(int value) { SetCounter(C()._timesCheated, TimesCheatedKey, value); }
int Stats::TimesRandomized() { return GetCounter(C()._timesRandomized, TimesRandomizedKey); }
void Stats::SetTimesRandomized(int value) { SetCounter(C()._timesRandomized, TimesRandomizedKey, value); }

std::optional<DateTime> Stats::FirstOpen() { return GetDate(C()._firstOpen, FirstOpenKey); }
void Stats::SetFirstOpen(std::optional<DateTime> value) {
  // The first date wins. Stored text that does not parse reads as none, so it is replaced.
  if (!value || FirstOpen()) return;
  StoreDate(C()._firstOpen, FirstOpenKey, *value);
}

std::optional<DateTime> Stats::LastOpen() { return GetDate(C()._lastOpen, LastOpenKey); }
void Stats::SetLastOpen(std::optional<DateTime> value) {
  // None drops only the copy; the stored text stays, and the next LastOpen reads it back.
  if (!value) {
    C()._lastOpen.reset();
    return;
  }
  StoreDate(C()._lastOpen, LastOpenKey, *value);
}

std::optional<DateTime> Stats::LastReviewPrompt() { return GetDate(C()._lastReviewPrompt, LastReviewPromptKey); }
void Stats::SetLastReviewPrompt(std::optional<DateTime> value) {
  if (!value) return;
  StoreDate(C()._lastReviewPrompt, LastReviewPromptKey, *value);
}

DateTime Stats::Now() { return std::chrono::floor<DateTicks>(Clock::Current().UtcNow()); }

LocalDateTime Stats::ToLocal(DateTime moment) {
  // The offset is the one in force at that moment, not today's, so summer and winter dates can
  // differ.
  auto offset = Clock::Current().UtcOffsetAt(ToClockTime(moment));
  return LocalDateTime(moment.time_since_epoch() + std::chrono::duration_cast<DateTicks>(offset));
}

// Counts full 24-hour spans of local clock time, not midnights passed: 23:00 to 01:00 the next day
// gives 0. Noon to noon across a clock change gives 1, though 23 or 25 hours went by. A future
// date gives zero or less.
int Stats::WholeDaysSince(DateTime date) {
  auto difference = ToLocal(Now()) - ToLocal(date);
  return static_cast<int>(std::chrono::duration_cast<std::chrono::days>(difference).count());
}

// The top bit makes the stored number negative: 1970-01-01 is 621355968000000000 ticks and is
// stored as -8602016068854775808. No zone offset is added.
std::int64_t Stats::EncodeDate(DateTime moment) {
  std::int64_t ticks = moment.time_since_epoch().count() + kTicksTo1970;
  return static_cast<std::int64_t>(kLocalKind | static_cast<std::uint64_t>(ticks & kTickMask));
}

DateTime Stats::DecodeDate(std::int64_t stored) {
  // The mask removes both top bits, so the marker's value does not affect the result.
  return DateTime(DateTicks((stored & kTickMask) - kTicksTo1970));
}

void Stats::ResetCaches() { C() = Caches{}; }

}  // namespace tumbo
