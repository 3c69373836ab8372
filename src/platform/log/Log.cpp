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

struct LogCapture::Impl final : spdlog::sinks::base_sink<std::mutex> {
  std::vector<std::pair<LogLevel, std::string>> lines;
  mutable std::mutex linesMutex;

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    LogLevel level = msg.level >= spdlog::level::err    ? LogLevel::Error
                     : msg.level >= spdlog::level::warn ? LogLevel::Warning
                     : msg.level >= spdlog::level::info ? LogLevel::Info
                                                        : LogLevel::Debug;
    std::lock_guard lock(linesMutex);
    lines.emplace_back(level, std::string(msg.payload.data(), msg.payload.size()));
  }
  void flush_() override {}
};

namespace {

spdlog::logger& Logger() {
  static std::shared_ptr<spdlog::logger> logger = [] {
    auto console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    console->set_level(spdlog::level::info);
    console->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
    auto l = std::make_shared<spdlog::logger>("tumbo", console);
    l->set_level(spdlog::level::trace);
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
    auto file = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path.string(), false);
    file->set_pattern("%Y-%m-%dT%H:%M:%S.%e [%l] %v");
    Logger().sinks().push_back(file);
    return {};
  } catch (const spdlog::spdlog_ex& e) {
    return Failure{"cannot open the log file " + path.string() + ": " + e.what() + "; the log goes to stderr only"};
  }
}

void Log::SetConsoleLevel(LogLevel level) { Logger().sinks().front()->set_level(ToSpd(level)); }

void Log::Write(LogLevel level, std::string_view message) { Logger().log(ToSpd(level), "{}", message); }

void Log::Flush() { Logger().flush(); }

LogCapture::LogCapture() : _impl(std::make_shared<Impl>()) { Logger().sinks().push_back(_impl); }

LogCapture::~LogCapture() {
  auto& sinks = Logger().sinks();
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
