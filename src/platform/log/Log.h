#pragma once
// The platform log: stderr, tumbo.log in the data directory, and a capture tests can read.
// Several features promise exact log lines; they pass them here verbatim.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/Result.h"

namespace tumbo {

enum class LogLevel { Debug, Info, Warning, Error };

class Log {
 public:
  /// Adds the file sink (appending). Without a call, the log goes to stderr only. Fails (and the
  /// log stays on stderr) when the path is not a regular file or cannot be opened.
  static Status OpenFile(const std::filesystem::path& path);
  /// Lowest level written to stderr (the file and captures get everything). Default: Info.
  static void SetConsoleLevel(LogLevel level);
  static void Write(LogLevel level, std::string_view message);
  static void Debug(std::string_view message) { Write(LogLevel::Debug, message); }
  static void Info(std::string_view message) { Write(LogLevel::Info, message); }
  static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
  static void Error(std::string_view message) { Write(LogLevel::Error, message); }
  /// Flushes every sink (on shutdown).
  static void Flush();
};

/// `text` with every byte that is not part of valid UTF-8 written as "\xNN"; valid text comes
/// back as it is. Every log line goes through it (a network reply or a file name may hold anything).
std::string EscapeInvalidUtf8(std::string_view text);

/// While alive, records every log line (message text only, no decoration). Not thread-safe
/// against concurrent construction; lines may come from any thread.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  [[nodiscard]] std::vector<std::string> Lines() const;
  [[nodiscard]] std::vector<std::string> Lines(LogLevel level) const;
  /// True when some line equals `line` exactly.
  [[nodiscard]] bool Has(std::string_view line) const;
  /// True when some line contains `part`.
  [[nodiscard]] bool HasSubstring(std::string_view part) const;
  void Clear();

  struct Impl;

 private:
  std::shared_ptr<Impl> _impl;
};

}  // namespace tumbo
