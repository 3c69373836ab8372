#pragma once
// The process-wide services a test touches, set up for the test and put back afterwards: a fresh
// data directory, an in-memory preferences store, a recording analytics client, a recording URL
// opener (no test starts a browser or a mail app), the screen size
// and safe area, the settings, the clock (manual when asked) and the global random seed. One per
// test; nothing leaks into the next test.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "platform/host/Clock.h"
#include "platform/host/Random.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/services/UrlOpener.h"
#include "platform/settings/Settings.h"
#include "platform/storage/Files.h"
#include "platform/ui/Screen.h"
#include "support/TempDir.h"

namespace tumbo::testing {

struct TestEnvironmentDesc {
  int width = 720;
  int height = 1280;
  std::optional<PixelRect> safeArea{};
  std::uint64_t seed = 1;
  /// Installs a ManualClock at this time instead of keeping the system clock.
  std::optional<Clock::TimePoint> manualClockAt{};
};

class TestEnvironment {
 public:
  explicit TestEnvironment(const TestEnvironmentDesc& desc = {})
      : _savedDataDir(DataDir::Path()), _savedSettings(Settings::Current()), _savedClock(&Clock::Current()) {
    DataDir::Set(_dir.Path());
    Prefs::Install(MakeMemoryPrefs());
    auto client = std::make_unique<RecordingAnalyticsClient>();
    analytics = client.get();
    Analytics::Install(std::move(client));
    auto opener = std::make_unique<RecordingUrlOpener>();
    urls = opener.get();
    Urls::Install(std::move(opener));
    Screen::Reset();
    Screen::SetSize(desc.width, desc.height);
    Screen::SetSafeArea(desc.safeArea);
    Random::InitState(desc.seed);
    if (desc.manualClockAt) {
      _clock = std::make_unique<ManualClock>(*desc.manualClockAt);
      Clock::Install(_clock.get());
    }
  }
  ~TestEnvironment() {
    Analytics::Install(nullptr);
    Urls::Install(nullptr);
    Prefs::Install(MakeMemoryPrefs());
    Screen::Reset();
    Settings::Install(_savedSettings);
    Clock::Install(_savedClock);
    DataDir::Set(_savedDataDir);
  }
  TestEnvironment(const TestEnvironment&) = delete;
  TestEnvironment& operator=(const TestEnvironment&) = delete;

  [[nodiscard]] const std::filesystem::path& DataPath() const { return _dir.Path(); }
  /// The manual clock, or nullptr when the system clock runs.
  [[nodiscard]] ManualClock* ManualTime() const { return _clock.get(); }

  RecordingAnalyticsClient* analytics = nullptr;
  RecordingUrlOpener* urls = nullptr;

 private:
  TempDir _dir;
  std::filesystem::path _savedDataDir;
  Settings _savedSettings;
  Clock* _savedClock;
  std::unique_ptr<ManualClock> _clock;
};

}  // namespace tumbo::testing
