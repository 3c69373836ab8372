/*
 * Checks that analytics events end up as JSON lines in a file, that a failed write costs the
 * caller only a dropped event and a warning, and that the file's path is kept inside the data
 * directory. Most tests log an event, flush, and then read the file back or look at the drop count
 * and the captured log. The flush has to come first, because the results are only looked at once
 * the writer has dealt with the event. Clock, data directory and installed client are
 * process-wide, so a test that replaces one sets it again before it ends. The last test puts the
 * same file checks to the program's own log.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "platform/host/Clock.h"
#include "platform/log/Log.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/settings/Settings.h"
#include "platform/storage/Files.h"
#include "support/TempDir.h"

namespace tumbo {
namespace {

// Holds one integer and one string parameter, so that both kinds go through the writer and the
// reader. The time is left empty for the client to fill in.
AnalyticsEvent Roll() {
  return {"dice_roll", {{"dice_amount", std::int64_t{3}}, {"cheats_enabled", std::string("true")}}, {}};
}

TEST(AnalyticsClient, AppendsOneOrderedJsonLinePerEvent) {
  testing::TempDir dir;
  ManualClock clock(Clock::TimePoint(std::chrono::milliseconds(1735732800250)));  // 2025-01-01 12:00:00.250
  Clock::Install(&clock);
  {
    FileAnalyticsClient client(dir / "analytics.jsonl");
    client.LogEvent(Roll());
    client.LogEvent({"dice_reset", {}, {}});
    client.Flush();
  }
  // The installed clock is a local of this test, so it is taken out before it goes out of scope,
  // and only after the client that may ask it for the time is gone.
  Clock::Install(nullptr);
  std::ifstream in(dir / "analytics.jsonl");
  std::string first, second;
  std::getline(in, first);
  std::getline(in, second);
  // Parameters form an array of name and value pairs, which keeps their order. The integer 3 is
  // written bare while the string "true" keeps its quotes, so the types survive the trip back
  // checked below.
  EXPECT_EQ(first,
            R"({"name":"dice_roll","params":[{"name":"dice_amount","value":3},{"name":"cheats_enabled","value":"true"}],)"
            R"("time":"2025-01-01T12:00:00.250Z"})");
  EXPECT_EQ(second, R"({"name":"dice_reset","params":[],"time":"2025-01-01T12:00:00.250Z"})");

  auto events = ReadAnalyticsFile(dir / "analytics.jsonl");
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].params, Roll().params);
  EXPECT_EQ(events[1].name, "dice_reset");
}

TEST(AnalyticsClient, WriteFailureIsLoggedOnceAndEventsAreDropped) {
  testing::TempDir dir;
  LogCapture log;
  FileAnalyticsClient client(dir / "analytics.jsonl");
  client.SetFailWrites(true);
  for (int i = 0; i < 3; ++i) {
    client.LogEvent(Roll());
    // Flushing inside the loop gives each event its own failed write. Three failures must add up
    // to three drops but a single warning.
    client.Flush();
  }
  EXPECT_EQ(client.DroppedCount(), 3u);
  int warnings = 0;
  for (auto& line : log.Lines())
    if (line.find("Analytics: cannot write") != std::string::npos) ++warnings;
  EXPECT_EQ(warnings, 1);

  // The same client recovers once writes work again. The file then holds just the new event, so
  // the three dropped ones are not kept for a retry.
  client.SetFailWrites(false);
  client.LogEvent({"dice_reset", {}, {}});
  client.Flush();
  auto events = ReadAnalyticsFile(dir / "analytics.jsonl");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].name, "dice_reset");
}

TEST(AnalyticsClient, UnwritablePathNeverFailsTheCaller) {
  testing::TempDir dir;
  std::filesystem::create_directory(dir / "analytics.jsonl");  // a directory cannot be appended to
  LogCapture log;
  FileAnalyticsClient client(dir / "analytics.jsonl");
  client.LogEvent(Roll());
  client.Flush();
  EXPECT_EQ(client.DroppedCount(), 1u);
  EXPECT_TRUE(log.HasSubstring("Analytics: cannot write " + (dir / "analytics.jsonl").string()));
}

TEST(AnalyticsClient, DefaultClientWritesToTheSettingsFileInTheDataDirectory) {
  testing::TempDir dir;
  DataDir::Set(dir.Path());
  // With no client installed, `Log` falls back to one that writes the file named in the settings.
  // The data directory is set beforehand so that this file lands in the temporary directory.
  Analytics::Install(nullptr);
  Analytics::Log({"dice_reset", {}, {}});
  Analytics::Flush();
  auto events = ReadAnalyticsFile(dir / Settings::Current().analyticsFile);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_FALSE(events[0].time.empty());
  // Swaps the file client for a recording one while the temporary directory still exists, so later
  // events do not go to a file there.
  Analytics::Install(std::make_unique<RecordingAnalyticsClient>());
  DataDir::Set({});
}

// A FIFO or directory at the event file's path must not block the writer (nor the exit that
// flushes it): the events are dropped with one warning naming the path.
TEST(AnalyticsClient, SpecialFilesAreNeverAppendedTo) {
  for (bool fifo : {true, false}) {
    testing::TempDir dir;
    auto path = dir / "analytics.jsonl";
    if (fifo)
      ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    else
      std::filesystem::create_directory(path);
    LogCapture log;
    {
      FileAnalyticsClient client(path);
      client.LogEvent(Roll());
      client.Flush();
      EXPECT_EQ(client.DroppedCount(), 1u);
    }
    EXPECT_TRUE(log.HasSubstring("Analytics: cannot write " + path.string())) << ::testing::PrintToString(log.Lines());
    // Reading has to cope as well: a FIFO or a directory yields no events, and the reader must not
    // wait for a FIFO's other end.
    EXPECT_TRUE(ReadAnalyticsFile(path).empty());
  }
}

TEST(AnalyticsClient, TheEventFileIsNeverOneOfTheAppsStores) {
  testing::TempDir dir;
  DataDir::Set(dir.Path());
  LogCapture log;
  // The name is refused although it lies inside the data directory, because the app keeps its own
  // data there. A relative name, as in the last check, is resolved against the data directory.
  EXPECT_EQ(AnalyticsFilePath((dir / "rule.data").string()), dir / "analytics.jsonl");
  EXPECT_TRUE(log.HasSubstring("is the app's own rule.data"));
  EXPECT_EQ(AnalyticsFilePath("events/a.jsonl"), dir / "events/a.jsonl");
  DataDir::Set({});
}

// An absolute path or a link out of the data directory would let the events land anywhere (the
// settings file, and every later start fails on it): they go to the default file instead, and
// a link at the default file's own name is not followed.
TEST(AnalyticsClient, TheEventFileStaysInsideTheDataDirectory) {
  testing::TempDir dir, elsewhere;
  DataDir::Set(dir.Path());
  const auto fallback = dir / "analytics.jsonl";
  const auto outside = elsewhere / "tumbo.toml";
  std::ofstream(outside) << "[ui]\n";
  // Makes "out/tumbo.toml" look like a path inside the data directory while it really leads
  // elsewhere, so comparing the text of the paths is not enough.
  std::filesystem::create_directory_symlink(elsewhere.Path(), dir / "out");
  LogCapture log;
  EXPECT_EQ(AnalyticsFilePath(outside.string()), fallback);
  EXPECT_EQ(AnalyticsFilePath("out/tumbo.toml"), fallback);
  // "." names the data directory itself, not a file in it.
  EXPECT_EQ(AnalyticsFilePath("."), fallback);
  EXPECT_TRUE(log.HasSubstring("lies outside the data directory")) << ::testing::PrintToString(log.Lines());
  EXPECT_EQ(AnalyticsFilePath((dir / "events.jsonl").string()), dir / "events.jsonl") << "inside is fine";

  // The link is made after the path checks and the client gets the path directly, so here the
  // refusal has to come from the client when it writes.
  std::filesystem::create_symlink(outside, fallback);
  {
    FileAnalyticsClient client(fallback);
    client.LogEvent(Roll());
    client.Flush();
    EXPECT_EQ(client.DroppedCount(), 1u);
  }
  EXPECT_TRUE(log.HasSubstring("it is a symbolic link")) << ::testing::PrintToString(log.Lines());
  // "[ui]" and its newline are 5 bytes; an event written through the link would change that size.
  EXPECT_EQ(ReadWholeFile(outside)->size(), 5u) << "the link's target is not written";
  DataDir::Set({});
}

// The log file likewise: anything but a regular file leaves the log on stderr.
TEST(Log, SpecialFilesAreNotOpenedAsTheLogFile) {
  testing::TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "tumbo.log").c_str(), 0600), 0);
  // Opening a FIFO can wait for its other end, so a regression here may show up as a hanging test
  // rather than a failed check.
  Status opened = Log::OpenFile(dir / "tumbo.log");  // must not block
  ASSERT_FALSE(opened);
  EXPECT_NE(opened.Error().find("FIFO"), std::string::npos) << opened.Error();
  Status asDir = Log::OpenFile(dir.Path());
  ASSERT_FALSE(asDir);
  EXPECT_NE(asDir.Error().find("is a directory"), std::string::npos) << asDir.Error();
}

}  // namespace
}  // namespace tumbo
