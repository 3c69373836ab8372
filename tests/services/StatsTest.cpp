/*
 * Checks how usage counters and dates are kept: each has a key in the preferences and a cache in
 * front of it. A getter reads the store until the setter has been called, and from then on the
 * cache answers. Dates are stored as text holding one encoded 64-bit number, which names a moment
 * in UTC and not a local time. The tests write to the store behind the cache's back to see which
 * of the two answers, and reset the caches to imitate a new start of the app.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "services/Stats.h"
#include "platform/host/Clock.h"
#include "platform/prefs/Prefs.h"

namespace tumbo {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

// Builds a moment in UTC from its calendar parts; sys_days counts from the Unix epoch and takes no
// time zone into account.
DateTime At(int y, unsigned m, unsigned d, int h = 0, int min = 0) {
  return DateTime(sys_days(year(y) / month(m) / day(d)) + hours(h) + minutes(min));
}

class StatsTest : public ::testing::Test {
 protected:
  // The caches are static, so a new empty store alone would not be enough: values set by an
  // earlier test would still be returned.
  void SetUp() override {
    Prefs::Install(MakeMemoryPrefs());
    Stats::ResetCaches();
  }
  void TearDown() override {
    // A test may have installed a clock that was a local variable and is gone by now, so the
    // pointer to it must not stay installed.
    Clock::Install(nullptr);
    Stats::ResetCaches();
  }
};

TEST_F(StatsTest, FreshInstallReadsZeroAndNone) {
  EXPECT_EQ(Stats::TimesOpened(), 0);
  EXPECT_EQ(Stats::TimesRolled(), 0);
  EXPECT_EQ(Stats::TimesRolledSinceRandomize(), 0);
  EXPECT_EQ(Stats::TimesRolledSinceInterstitial(), 0);
  EXPECT_EQ(Stats::TimesCheated(), 0);
  EXPECT_EQ(Stats::TimesRandomized(), 0);
  EXPECT_EQ(Stats::FirstOpen(), std::nullopt);
  EXPECT_EQ(Stats::LastOpen(), std::nullopt);
  EXPECT_EQ(Stats::LastReviewPrompt(), std::nullopt);
}

TEST_F(StatsTest, CountersAreStoredUnderTheirKeysAndReadFromTheStoreUntilSet) {
  struct Counter {
    std::string_view key;
    int (*get)();
    void (*set)(int);
  };
  const Counter counters[] = {
      {Stats::TimesOpenedKey, Stats::TimesOpened, Stats::SetTimesOpened},
      {Stats::TimesRolledKey, Stats::TimesRolled, Stats::SetTimesRolled},
      {Stats::TimesRolledSinceRandomizeKey, Stats::TimesRolledSinceRandomize, Stats::SetTimesRolledSinceRandomize},
      {Stats::TimesRolledSinceInterstitialKey, Stats::TimesRolledSinceInterstitial,
       Stats::SetTimesRolledSinceInterstitial},
      {Stats::TimesCheatedKey, Stats::TimesCheated, Stats::SetTimesCheated},
      {Stats::TimesRandomizedKey, Stats::TimesRandomized, Stats::SetTimesRandomized},
  };
  for (const Counter& c : counters) {
    SCOPED_TRACE(std::string(c.key));
    // The values in order: 5 and 6 are both read through, which shows that reading does not fill
    // the cache. The set then stores 6 + 1 = 7, and the 100 written directly to the store stays
    // unseen.
    Prefs::SetInt(c.key, 5);  // written by an earlier run: not cached, so read through
    EXPECT_EQ(c.get(), 5);
    Prefs::SetInt(c.key, 6);
    EXPECT_EQ(c.get(), 6);
    c.set(c.get() + 1);
    EXPECT_EQ(Prefs::GetInt(c.key), 7);
    Prefs::SetInt(c.key, 100);  // after a set, the cache answers
    EXPECT_EQ(c.get(), 7);
  }
  EXPECT_EQ(std::string(Stats::TimesRolledSinceInterstitialKey), "timesRolledSinceInterstitial");
}

// A stored date is a count of 100 ns ticks with the top bit set, which makes it negative as a
// signed number. Noon on this day is 738954.5 days of 864000000000 ticks, giving the count below.
TEST_F(StatsTest, DateEncodingHasTheLocalKindBitAndUtcTicks) {
  // 2024-03-10 12:00 UTC is 638456688000000000 ticks after 0001-01-01.
  const DateTime noon = At(2024, 3, 10, 12);
  const std::int64_t stored = Stats::EncodeDate(noon);
  EXPECT_LT(stored, 0);
  EXPECT_EQ(static_cast<std::uint64_t>(stored), (std::uint64_t{1} << 63) | 638456688000000000ull);
  EXPECT_EQ(Stats::DecodeDate(stored), noon);
  // The first day of year 1 has a count of 0, so only the top bit remains, which is the smallest
  // signed 64-bit value.
  EXPECT_EQ(Stats::EncodeDate(At(1, 1, 1)), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(Stats::DecodeDate(Stats::EncodeDate(At(9999, 12, 31, 23, 59))), At(9999, 12, 31, 23, 59));
}

TEST_F(StatsTest, FirstOpenIsWrittenOnceAndReviewPromptIsReplaced) {
  // An empty date must not use up the one write: the key stays absent and the next real date is
  // still accepted.
  Stats::SetFirstOpen(std::nullopt);
  EXPECT_FALSE(Prefs::HasKey(Stats::FirstOpenKey));
  Stats::SetFirstOpen(At(2025, 1, 1));
  Stats::SetFirstOpen(At(2025, 6, 1));
  // Makes the next read come from the store, so it proves what was written and not just what was
  // cached.
  Stats::ResetCaches();
  EXPECT_EQ(Stats::FirstOpen(), At(2025, 1, 1));
  EXPECT_EQ(Prefs::GetString(Stats::FirstOpenKey), std::to_string(Stats::EncodeDate(At(2025, 1, 1))));
  Stats::ResetCaches();  // a later start: only the stored date says that one exists
  Stats::SetFirstOpen(At(2025, 7, 1));
  EXPECT_EQ(Prefs::GetString(Stats::FirstOpenKey), std::to_string(Stats::EncodeDate(At(2025, 1, 1))));

  Stats::SetLastReviewPrompt(At(2025, 1, 1));
  Stats::SetLastReviewPrompt(std::nullopt);
  Stats::SetLastReviewPrompt(At(2025, 2, 1));
  Stats::ResetCaches();
  EXPECT_EQ(Stats::LastReviewPrompt(), At(2025, 2, 1));

  Stats::SetLastOpen(At(2025, 3, 1));
  // With the cache empty, the read that follows falls back to the stored date.
  Stats::SetLastOpen(std::nullopt);  // clears the cache only
  EXPECT_EQ(Stats::LastOpen(), At(2025, 3, 1));
}

TEST_F(StatsTest, DatesAreReadFromTheStoreUntilSet) {
  struct Date {
    std::string_view key;
    std::optional<DateTime> (*get)();
    void (*set)(std::optional<DateTime>);
  };
  const Date dates[] = {
      {Stats::FirstOpenKey, Stats::FirstOpen, Stats::SetFirstOpen},
      {Stats::LastOpenKey, Stats::LastOpen, Stats::SetLastOpen},
      {Stats::LastReviewPromptKey, Stats::LastReviewPrompt, Stats::SetLastReviewPrompt},
  };
  for (const Date& d : dates) {
    SCOPED_TRACE(std::string(d.key));
    Prefs::SetString(d.key, std::to_string(Stats::EncodeDate(At(2024, 1, 1))));  // an earlier run's date
    EXPECT_EQ(d.get(), At(2024, 1, 1));
    Prefs::SetString(d.key, std::to_string(Stats::EncodeDate(At(2024, 2, 1))));
    EXPECT_EQ(d.get(), At(2024, 2, 1));  // reading did not fill the cache
    Prefs::DeleteKey(d.key);
    EXPECT_EQ(d.get(), std::nullopt);
    d.set(At(2024, 3, 1));
    Prefs::SetString(d.key, std::to_string(Stats::EncodeDate(At(2024, 4, 1))));
    EXPECT_EQ(d.get(), At(2024, 3, 1));  // after a set, the cache answers
  }
}

TEST_F(StatsTest, WholeDaysAreLocalAndTruncatedTowardZero) {
  ManualClock clock(time_point_cast<Clock::TimePoint::duration>(At(2025, 5, 10, 12)), 2h);
  Clock::Install(&clock);
  // 47 h 59 min is one whole day and a remainder. For the moment 23 hours ahead, rounding down
  // would give -1, where truncation gives 0.
  EXPECT_EQ(Stats::WholeDaysSince(At(2025, 5, 8, 12, 1)), 1);  // 1 day 23:59
  EXPECT_EQ(Stats::WholeDaysSince(At(2025, 5, 8, 12)), 2);
  EXPECT_EQ(Stats::WholeDaysSince(At(2025, 5, 11, 11)), 0);  // -23 h
  EXPECT_EQ(Stats::WholeDaysSince(At(2025, 5, 12, 12)), -2);
  // Comparing the time since the epoch compares wall clock readings: 12:00 UTC with the clock's
  // offset of 2 h reads 14:00.
  EXPECT_EQ(Stats::ToLocal(At(2025, 5, 10, 12)).time_since_epoch(), (At(2025, 5, 10, 14)).time_since_epoch());
}

// Written on a device in Tokyo, read after moving to New York: the same moment, new local time.
TEST_F(StatsTest, DateWrittenInOneTimeZoneReadsAsTheSameMomentInAnother) {
  const char* old = std::getenv("TZ");
  // Copied at once, because setenv may invalidate the text that getenv returned. Later the old
  // pointer serves only to tell whether TZ was set.
  std::string saved = old ? old : "";
  const DateTime moment = At(2025, 1, 15, 9, 30);

  setenv("TZ", "Asia/Tokyo", 1);
  // Makes the C library take up the changed TZ. Tokyo is 9 hours ahead of UTC, so 09:30 reads
  // 18:30.
  tzset();
  EXPECT_EQ(Stats::ToLocal(moment).time_since_epoch(), (At(2025, 1, 15, 18, 30)).time_since_epoch());
  Stats::SetFirstOpen(moment);
  const std::string stored = Prefs::GetString(Stats::FirstOpenKey);

  setenv("TZ", "America/New_York", 1);
  tzset();
  Stats::ResetCaches();
  ASSERT_EQ(Stats::FirstOpen(), moment);
  EXPECT_EQ(Prefs::GetString(Stats::FirstOpenKey), stored);
  // New York is 5 hours behind UTC in January, so 09:30 reads 04:30.
  EXPECT_EQ(Stats::ToLocal(*Stats::FirstOpen()).time_since_epoch(), (At(2025, 1, 15, 4, 30)).time_since_epoch());

  if (old) setenv("TZ", saved.c_str(), 1); else unsetenv("TZ");
  tzset();
}

}  // namespace
}  // namespace tumbo
