#pragma once
// The analytics service client. Events go to analytics.jsonl in the data directory, one JSON
// line each: {"name": …, "params": [{"name": …, "value": text or integer}, …], "time": UTC}.
// Logging never blocks the frame (a writer thread appends) and never fails the app: a write error
// is logged once and the event is dropped.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tumbo {

/// A parameter value: a text or a 64-bit integer.
using AnalyticsValue = std::variant<std::string, std::int64_t>;

struct AnalyticsParam {
  std::string name;
  AnalyticsValue value;
  bool operator==(const AnalyticsParam&) const = default;
};

struct AnalyticsEvent {
  std::string name;
  std::vector<AnalyticsParam> params;
  /// "2026-03-01T12:00:00.250Z"; filled by Analytics::Log from Clock::Current() when empty.
  std::string time;
};

class AnalyticsClient {
 public:
  virtual ~AnalyticsClient() = default;
  /// Takes the event and delivers it on its own; never blocks for I/O, never throws.
  virtual void LogEvent(AnalyticsEvent event) = 0;
  /// Waits until every event taken so far was delivered or dropped (shutdown, tests).
  virtual void Flush() {}
};

/// Appends events to a JSON-lines file from a writer thread of its own.
class FileAnalyticsClient final : public AnalyticsClient {
 public:
  explicit FileAnalyticsClient(std::filesystem::path path);
  ~FileAnalyticsClient() override;  ///< writes what is queued, then stops the thread
  void LogEvent(AnalyticsEvent event) override;
  void Flush() override;
  /// Makes every write fail as a full disk would (tests of the failure path).
  void SetFailWrites(bool fail);
  [[nodiscard]] const std::filesystem::path& Path() const;
  /// Events dropped because the file could not be written or the queue was full.
  [[nodiscard]] std::uint64_t DroppedCount() const;

  struct State;

 private:
  std::shared_ptr<State> _state;
};

/// Keeps events in memory (tests).
class RecordingAnalyticsClient final : public AnalyticsClient {
 public:
  void LogEvent(AnalyticsEvent event) override;
  [[nodiscard]] std::vector<AnalyticsEvent> Events() const;
  [[nodiscard]] std::vector<std::string> Names() const;
  void Clear();

 private:
  mutable std::mutex _mutex;
  std::vector<AnalyticsEvent> _events;
};

/// The process-wide client.
class Analytics {
 public:
  /// Installs `client`; nullptr goes back to the default (a file client on
  /// Settings::Current().analyticsFile, relative to the data directory, made at first use).
  static void Install(std::unique_ptr<AnalyticsClient> client);
  static AnalyticsClient& Client();
  /// Stamps the event's time (if empty) and hands it to the client.
  static void Log(AnalyticsEvent event);
  static void Flush() { Client().Flush(); }
};

/// Where events go for the `analytics.file` setting: a relative name inside the data directory;
/// the default file when the setting (through links, too) leads out of the data directory or to
/// one of the app's own stores.
std::filesystem::path AnalyticsFilePath(const std::string& setting);

/// One JSON line of an event (no newline).
std::string AnalyticsEventToJson(const AnalyticsEvent& event);
/// Reads back an analytics file; lines that are not events are skipped.
std::vector<AnalyticsEvent> ReadAnalyticsFile(const std::filesystem::path& path);

}  // namespace tumbo
