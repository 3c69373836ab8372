#include "platform/services/AnalyticsClient.h"

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/host/Clock.h"
#include "platform/log/Log.h"
#include "platform/settings/Settings.h"
#include "platform/storage/Files.h"

namespace tumbo {
namespace {

// More queued events than this (a stalled disk) are dropped rather than held in memory.
constexpr std::size_t kMaxQueued = 10000;

std::string UtcTimeText(Clock::TimePoint t) {
  using namespace std::chrono;
  auto ms = duration_cast<milliseconds>(t.time_since_epoch()).count();
  std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  long millis = static_cast<long>(ms % 1000);
  if (millis < 0) {
    millis += 1000;
    --seconds;
  }
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03ldZ", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, millis);
  return buf;
}

void Stamp(AnalyticsEvent& event) {
  if (event.time.empty()) event.time = UtcTimeText(Clock::Current().UtcNow());
}

}  // namespace

std::string AnalyticsEventToJson(const AnalyticsEvent& event) {
  nlohmann::ordered_json params = nlohmann::ordered_json::array();
  for (const AnalyticsParam& p : event.params) {
    nlohmann::ordered_json entry;
    entry["name"] = p.name;
    if (const auto* text = std::get_if<std::string>(&p.value))
      entry["value"] = *text;
    else
      entry["value"] = std::get<std::int64_t>(p.value);
    params.push_back(std::move(entry));
  }
  nlohmann::ordered_json line;
  line["name"] = event.name;
  line["params"] = std::move(params);
  line["time"] = event.time;
  // Invalid UTF-8 in a text (a hostile file name, say) is replaced, never thrown about.
  return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::vector<AnalyticsEvent> ReadAnalyticsFile(const std::filesystem::path& path) {
  std::vector<AnalyticsEvent> events;
  auto bytes = ReadWholeFile(path);
  if (!bytes) return events;
  std::istringstream in(std::string(bytes->begin(), bytes->end()));
  std::string line;
  while (std::getline(in, line)) {
    auto json = nlohmann::json::parse(line, nullptr, false);
    if (json.is_discarded() || !json.is_object() || !json.contains("name") || !json["name"].is_string()) continue;
    AnalyticsEvent event;
    event.name = json["name"].get<std::string>();
    if (json.contains("time") && json["time"].is_string()) event.time = json["time"].get<std::string>();
    if (json.contains("params") && json["params"].is_array()) {
      for (auto& p : json["params"]) {
        if (!p.is_object() || !p.contains("name") || !p.contains("value")) continue;
        AnalyticsParam param;
        param.name = p["name"].get<std::string>();
        if (p["value"].is_string())
          param.value = p["value"].get<std::string>();
        else if (p["value"].is_number_integer())
          param.value = p["value"].get<std::int64_t>();
        else
          continue;
        event.params.push_back(std::move(param));
      }
    }
    events.push_back(std::move(event));
  }
  return events;
}

std::filesystem::path AnalyticsFilePath(const std::string& setting) {
  const std::filesystem::path fallback = DataDir::File(Settings{}.analyticsFile);
  std::filesystem::path file = setting;
  if (file.is_relative()) file = DataDir::Path() / file;
  // Never outside the data directory, nor one of the app's own stores there (the settings check
  // the name as written; this catches what links make of it).
  std::error_code fileError, dirError;
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(file, fileError);
  const std::filesystem::path dir = std::filesystem::weakly_canonical(DataDir::Path(), dirError);
  const std::filesystem::path inside = resolved.lexically_relative(dir);
  if (fileError || dirError || inside.empty() || *inside.begin() == ".." || inside == ".") {
    Log::Warning("Analytics: " + file.string() + " lies outside the data directory " + DataDir::Path().string() +
                 "; events go to " + fallback.string() + " instead");
    return fallback;
  }
  for (std::string_view store : kDataDirStores) {
    std::error_code storeError;
    if (resolved == std::filesystem::weakly_canonical(DataDir::File(store), storeError) && !storeError) {
      Log::Warning("Analytics: " + file.string() + " is the app's own " + std::string(store) + "; events go to " +
                   fallback.string() + " instead");
      return fallback;
    }
  }
  return file;
}

// ---- FileAnalyticsClient ----

struct FileAnalyticsClient::State {
  std::filesystem::path path;
  std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable idle;
  std::deque<AnalyticsEvent> queue;
  std::size_t inFlight = 0;
  bool stop = false;
  bool failWrites = false;
  bool errorLogged = false;
  std::uint64_t dropped = 0;
  std::thread thread;

  void Run() {
    std::unique_lock lock(mutex);
    for (;;) {
      wake.wait(lock, [&] { return stop || !queue.empty(); });
      if (queue.empty() && stop) return;
      std::deque<AnalyticsEvent> batch;
      batch.swap(queue);
      inFlight = batch.size();
      bool fail = failWrites;
      lock.unlock();
      std::string text;
      for (const AnalyticsEvent& e : batch) text += AnalyticsEventToJson(e) + "\n";
      std::string error = Append(text, fail);
      lock.lock();
      if (!error.empty()) {
        dropped += batch.size();
        if (!errorLogged) {
          errorLogged = true;
          lock.unlock();
          Log::Warning("Analytics: cannot write " + path.string() + ": " + error +
                       "; events are dropped until it can be written");
          lock.lock();
        }
      }
      inFlight = 0;
      idle.notify_all();
    }
  }

  // Appends the text; returns the problem, or "" when it was written. Only a regular file is
  // appended to: a FIFO would block the writer (and the exit waiting for it), a device is not
  // the event file.
  std::string Append(const std::string& text, bool fail) const {
    if (fail) return "writes are switched off for testing";
    // O_NOFOLLOW: a link at the file's own name could lead anywhere outside the data directory.
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW, 0644);
    if (fd < 0)
      return errno == ENXIO  ? "it is a FIFO (named pipe), not a regular file"
             : errno == ELOOP ? "it is a symbolic link, not a regular file"
                              : std::strerror(errno);
    struct stat st {};
    std::string problem;
    if (::fstat(fd, &st) != 0) {
      problem = std::strerror(errno);
    } else if (!S_ISREG(st.st_mode)) {
      problem = "it is not a regular file";
    } else {
      std::size_t done = 0;
      while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
          if (errno == EINTR) continue;
          problem = std::strerror(errno);
          break;
        }
        done += static_cast<std::size_t>(n);
      }
    }
    if (::close(fd) != 0 && problem.empty()) problem = std::strerror(errno);
    if (problem.empty()) DataDir::Persist();
    return problem;
  }
};

FileAnalyticsClient::FileAnalyticsClient(std::filesystem::path path) : _state(std::make_shared<State>()) {
  _state->path = std::move(path);
  _state->thread = std::thread([state = _state.get()] { state->Run(); });
}

FileAnalyticsClient::~FileAnalyticsClient() {
  {
    std::lock_guard lock(_state->mutex);
    _state->stop = true;
  }
  _state->wake.notify_all();
  _state->thread.join();
}

void FileAnalyticsClient::LogEvent(AnalyticsEvent event) {
  Stamp(event);
  {
    std::lock_guard lock(_state->mutex);
    if (_state->queue.size() >= kMaxQueued) {
      ++_state->dropped;
      return;
    }
    _state->queue.push_back(std::move(event));
  }
  _state->wake.notify_one();
}

void FileAnalyticsClient::Flush() {
  std::unique_lock lock(_state->mutex);
  _state->idle.wait(lock, [&] { return _state->queue.empty() && _state->inFlight == 0; });
}

void FileAnalyticsClient::SetFailWrites(bool fail) {
  std::lock_guard lock(_state->mutex);
  _state->failWrites = fail;
}

const std::filesystem::path& FileAnalyticsClient::Path() const { return _state->path; }

std::uint64_t FileAnalyticsClient::DroppedCount() const {
  std::lock_guard lock(_state->mutex);
  return _state->dropped;
}

// ---- RecordingAnalyticsClient ----

void RecordingAnalyticsClient::LogEvent(AnalyticsEvent event) {
  Stamp(event);
  std::lock_guard lock(_mutex);
  _events.push_back(std::move(event));
}

std::vector<AnalyticsEvent> RecordingAnalyticsClient::Events() const {
  std::lock_guard lock(_mutex);
  return _events;
}

std::vector<std::string> RecordingAnalyticsClient::Names() const {
  std::lock_guard lock(_mutex);
  std::vector<std::string> names;
  for (auto& e : _events) names.push_back(e.name);
  return names;
}

void RecordingAnalyticsClient::Clear() {
  std::lock_guard lock(_mutex);
  _events.clear();
}

// ---- Analytics ----

namespace {

std::mutex& ClientMutex() {
  static std::mutex m;
  return m;
}

std::unique_ptr<AnalyticsClient>& Installed() {
  static std::unique_ptr<AnalyticsClient> client;
  return client;
}

}  // namespace

void Analytics::Install(std::unique_ptr<AnalyticsClient> client) {
  std::unique_ptr<AnalyticsClient> old;
  {
    std::lock_guard lock(ClientMutex());
    old = std::move(Installed());
    Installed() = std::move(client);
  }
  // `old` is destroyed here, outside the lock, after writing what it still holds.
}

AnalyticsClient& Analytics::Client() {
  std::lock_guard lock(ClientMutex());
  if (!Installed()) {
    Installed() = std::make_unique<FileAnalyticsClient>(AnalyticsFilePath(Settings::Current().analyticsFile));
  }
  return *Installed();
}

void Analytics::Log(AnalyticsEvent event) {
  Stamp(event);
  Client().LogEvent(std::move(event));
}

}  // namespace tumbo
