/*
 * Sends messages through one shared spdlog logger to stderr, an optional file and any live
 * captures. Write first escapes invalid UTF-8, then the logger offers the line to each sink, which
 * applies its own level. The console sink is created with the logger and stays first in the sink
 * list; files and captures are appended behind it. The list itself is changed without a lock, so
 * opening a file or creating or ending a capture must not overlap with logging on other threads.
 */
#include "platform/log/Log.h"

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "platform/storage/Files.h"

namespace tumbo {

// The sink behind a LogCapture. The base class already serialises writers with its own mutex;
// linesMutex is separate because the capture's readers do not go through that one.
struct LogCapture::Impl final : spdlog::sinks::base_sink<std::mutex> {
  std::vector<std::pair<LogLevel, std::string>> lines;
  mutable std::mutex linesMutex;

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    // Tested from the highest level down, so critical counts as Error and trace as Debug.
    LogLevel level = msg.level >= spdlog::level::err    ? LogLevel::Error
                     : msg.level >= spdlog::level::warn ? LogLevel::Warning
                     : msg.level >= spdlog::level::info ? LogLevel::Info
                                                        : LogLevel::Debug;
    std::lock_guard lock(linesMutex);
    // The payload is only a view into the message being logged, so the text is copied.
    lines.emplace_back(level, std::string(msg.payload.data(), msg.payload.size()));
  }
  void flush_() override {}
};

namespace {

spdlog::logger& Logger() {
  // Built on first use, and only once even when several threads log at the same time.
  static std::shared_ptr<spdlog::logger> logger = [] {
    auto console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    console->set_level(spdlog::level::info);
    console->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
    auto l = std::make_shared<spdlog::logger>("tumbo", console);
    // The logger lets everything through so that filtering is left to the sinks; a higher level
    // here would also starve the file and the captures.
    l->set_level(spdlog::level::trace);
    // Warnings and errors are flushed at once; lower levels may stay buffered until Log::Flush or
    // the next warning.
    l->flush_on(spdlog::level::warn);
    return l;
  }();
  return *logger;
}

spdlog::level::level_enum ToSpd(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return spdlog::level::debug;
    case LogLevel::Info: return spdlog::level::info;
    case LogLevel::Warning: return spdlog::level::warn;
    case LogLevel::Error: return spdlog::level::err;
  }
  return spdlog::level::info;
}

}  // namespace

Status Log::OpenFile(const std::filesystem::path& path) {
  // Only a regular file is appended to: opening a FIFO would block until a reader came, and a
  // device is not the user's log.
  if (Status regular = CheckRegularOrMissing(path); !regular)
    return Failure{"the log file " + regular.Error() + "; the log goes to stderr only"};
  try {
    // The constructor throws when the file cannot be opened, so the sink list is still unchanged
    // on failure.
    auto file = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path.string(), false);
    file->set_pattern("%Y-%m-%dT%H:%M:%S.%e [%l] %v");
    Logger().sinks().push_back(file);
    return {};
  } catch (const spdlog::spdlog_ex& e) {
    return Failure{"cannot open the log file " + path.string() + ": " + e.what() + "; the log goes to stderr only"};
  }
}

// Relies on the console sink being first in the list.
void Log::SetConsoleLevel(LogLevel level) { Logger().sinks().front()->set_level(ToSpd(level)); }

namespace {

// Length of the valid UTF-8 sequence at the start of `s`, 0 when its first byte starts none.
std::size_t SequenceLength(std::string_view s) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  // Needs a non-empty view; EscapeInvalidUtf8 calls this only while bytes remain.
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  // 0xC0 and 0xC1 could only start overlong forms, so they fall through to 0. The 0xED case must
  // come before the 0xE1 to 0xEF range that contains it. The narrowed second byte rejects the
  // rest: E0 80 80 fails because 0x80 is below 0xA0.
  if (lead >= 0xC2 && lead <= 0xDF) length = 2;
  else if (lead == 0xE0) length = 3, low = 0xA0;
  else if (lead == 0xED) length = 3, high = 0x9F;  // no UTF-16 surrogates
  else if (lead >= 0xE1 && lead <= 0xEF) length = 3;
  else if (lead == 0xF0) length = 4, low = 0x90;
  else if (lead == 0xF4) length = 4, high = 0x8F;  // nothing past U+10FFFF
  else if (lead >= 0xF1 && lead <= 0xF3) length = 4;
  else return 0;
  // The size test comes first, so a sequence cut off at the end is rejected without reading past
  // the view.
  if (s.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if ((byte(i) & 0xC0) != 0x80) return 0;
  return length;
}

}  // namespace

std::string EscapeInvalidUtf8(std::string_view text) {
  std::string out;
  std::size_t copied = 0;  // text before this is in `out` (only once something was escaped)
  // Valid runs are only skipped over and get copied in one piece when a bad byte or the end is
  // reached. For the bytes 61 FF 62, "a" is skipped, FF appends "a" and then "\xFF" as four
  // characters, copied becomes 2, and the final append adds "b".
  for (std::size_t i = 0; i < text.size();) {
    if (std::size_t length = SequenceLength(text.substr(i)); length > 0) {
      i += length;
      continue;
    }
    static constexpr char kHex[] = "0123456789ABCDEF";
    const auto bad = static_cast<unsigned char>(text[i]);
    out.append(text.substr(copied, i - copied));
    out += {'\\', 'x', kHex[bad >> 4], kHex[bad & 0xF]};
    // Only one byte is consumed, so decoding resumes at the very next one; a truncated E2 82
    // yields two escapes.
    copied = ++i;
  }
  // Still 0 only if nothing was escaped, since an escape sets it to at least 1.
  if (copied == 0) return std::string(text);
  out.append(text.substr(copied));
  return out;
}

void Log::Write(LogLevel level, std::string_view message) {
  // The message is passed as an argument, not as the format string, so braces in it are printed as
  // they are.
  Logger().log(ToSpd(level), "{}", EscapeInvalidUtf8(message));
}

void Log::Flush() { Logger().flush(); }

LogCapture::LogCapture() : _impl(std::make_shared<Impl>()) { Logger().sinks().push_back(_impl); }

LogCapture::~LogCapture() {
  auto& sinks = Logger().sinks();
  // Compares pointers, so only this capture's sink is removed and other captures keep recording.
  sinks.erase(std::remove(sinks.begin(), sinks.end(), _impl), sinks.end());
}

std::vector<std::string> LogCapture::Lines() const {
  std::lock_guard lock(_impl->linesMutex);
  std::vector<std::string> out;
  for (auto& [level, text] : _impl->lines) out.push_back(text);
  return out;
}

std::vector<std::string> LogCapture::Lines(LogLevel wanted) const {
  std::lock_guard lock(_impl->linesMutex);
  std::vector<std::string> out;
  for (auto& [level, text] : _impl->lines)
    if (level == wanted) out.push_back(text);
  return out;
}

bool LogCapture::Has(std::string_view line) const {
  // Searches a copy, so the lock is not held during the comparison.
  auto lines = Lines();
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

bool LogCapture::HasSubstring(std::string_view part) const {
  for (auto& l : Lines())
    if (l.find(part) != std::string::npos) return true;
  return false;
}

void LogCapture::Clear() {
  std::lock_guard lock(_impl->linesMutex);
  _impl->lines.clear();
}

}  // namespace tumbo
