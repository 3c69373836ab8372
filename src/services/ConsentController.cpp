#include "services/ConsentController.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/log/Log.h"
#include "platform/log/Wording.h"
#include "platform/prefs/Prefs.h"
#include "platform/settings/Settings.h"

namespace tumbo {
namespace {

struct RegionCheck {
  std::mutex mutex;
  std::condition_variable answered;
  std::optional<bool> answer;
  // The answer has reached every listener that was waiting for it.
  bool delivered = false;
  bool started = false;
  bool stopped = false;
  std::thread worker;
  std::vector<std::function<void(bool)>> waiting;
  HttpGetLimits limits;
  // Set by StopRegionCheck: the transfer ends within a moment, so joining does not wait for its
  // time limit.
  std::atomic<bool> cancel{false};
};

// Never destroyed: StopRegionCheck joins the thread, the state stays for late askers.
RegionCheck& State() {
  static auto* state = new RegionCheck();
  return *state;
}

// The first kLoggedBodyBytes of the document on one line (control bytes as spaces), and how much
// was left out.
std::string LoggedBody(std::string_view body) {
  std::string shown(body.substr(0, ConsentController::kLoggedBodyBytes));
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  if (body.size() <= ConsentController::kLoggedBodyBytes) return shown;
  return shown + "… (" + std::to_string(body.size() - ConsentController::kLoggedBodyBytes) + " more bytes not logged)";
}

bool Check(const std::string& url, const HttpGetLimits& limits, const std::atomic<bool>& cancel) {
  if (url.empty()) {
    Log::Info("Consent region check: no endpoint is set (ads.consent_endpoint); consent counts as required");
    return true;
  }
  Result<std::string> body = HttpGet(url, limits, &cancel);
  if (!body) {
    Log::Warning("Consent region check failed: " + body.Error() + "; consent counts as required");
    return true;
  }
  Log::Info("Consent region check: " + std::to_string(body->size()) + " bytes from " + Quoted(url, 200) + ": " +
            LoggedBody(*body));
  return ConsentController::ParseGdprApplicable(*body);
}

void Answer(bool answer) {
  RegionCheck& s = State();
  std::vector<std::function<void(bool)>> waiting;
  {
    std::lock_guard lock(s.mutex);
    s.answer = answer;
    waiting.swap(s.waiting);
  }
  for (auto& done : waiting)
    if (done) done(answer);
  // Only now: whoever waits for the answer finds it handed to every listener too.
  {
    std::lock_guard lock(s.mutex);
    s.delivered = true;
  }
  s.answered.notify_all();
}

// Starts the check under the caller's lock.
void StartLocked(RegionCheck& s) {
  if (s.started || s.stopped) return;
  s.started = true;
  std::string url = ConsentController::EuQueryUrl();
  if (url.empty()) {
    // Nothing to ask: the answer is there before anyone waits for it.
    s.answer = Check(url, s.limits, s.cancel);
    s.delivered = true;
    return;
  }
  s.worker = std::thread(
      [url = std::move(url), limits = s.limits, &s] { Answer(Check(url, limits, s.cancel)); });
}

}  // namespace

Event<ConsentState> ConsentController::OnConsentStateChangedListener;

ConsentState ConsentController::GetConsentState() {
  const int value = Prefs::GetInt(GdprKey, 0);
  switch (value) {
    case static_cast<int>(ConsentState::NonPersonalized): return ConsentState::NonPersonalized;
    case static_cast<int>(ConsentState::Personalized): return ConsentState::Personalized;
    default: return ConsentState::Unknown;
  }
}

void ConsentController::SetConsentState(ConsentState value) {
  Prefs::SetInt(GdprKey, static_cast<std::int64_t>(value));
  OnConsentStateChangedListener.Invoke(value);
}

std::string ConsentController::EuQueryUrl() { return Settings::Current().consentEndpoint; }

void ConsentController::StartRegionCheck() {
  RegionCheck& s = State();
  std::lock_guard lock(s.mutex);
  StartLocked(s);
}

std::optional<bool> ConsentController::RegionAnswer() {
  RegionCheck& s = State();
  std::lock_guard lock(s.mutex);
  StartLocked(s);
  return s.answer;
}

bool ConsentController::IsGdprApplicable() { return RegionAnswer().value_or(true); }

bool ConsentController::WaitForGdprApplicable() {
  RegionCheck& s = State();
  std::unique_lock lock(s.mutex);
  StartLocked(s);
  if (s.stopped && !s.answer) return true;
  s.answered.wait(lock, [&s] { return s.delivered; });
  return *s.answer;
}

void ConsentController::WhenGdprApplicableKnown(std::function<void(bool)> done) {
  if (!done) return;
  RegionCheck& s = State();
  bool known = false;
  {
    std::lock_guard lock(s.mutex);
    StartLocked(s);
    if (!s.answer) {
      s.waiting.push_back(std::move(done));
      return;
    }
    known = *s.answer;
  }
  done(known);
}

bool ConsentController::NonPersonalizedAdsRequired() {
  return GetConsentState() != ConsentState::Personalized && IsGdprApplicable();
}

bool ConsentController::ParseGdprApplicable(std::string_view document) {
  const std::size_t at = document.find(GdprFieldKey);
  if (at == std::string_view::npos) return true;
  std::string_view rest = document.substr(at + GdprFieldKey.size());
  const std::size_t value = rest.find_first_not_of(" \t\r\n");
  if (value == std::string_view::npos) return true;
  return !rest.substr(value).starts_with("false");
}

void ConsentController::SetRegionCheckLimits(const HttpGetLimits& limits) {
  RegionCheck& s = State();
  std::lock_guard lock(s.mutex);
  s.limits = limits;
}

HttpGetLimits ConsentController::RegionCheckLimits() {
  RegionCheck& s = State();
  std::lock_guard lock(s.mutex);
  return s.limits;
}

namespace {

// Takes the worker out under the lock and joins it outside (its last step takes the lock).
void JoinWorker(RegionCheck& s) {
  std::thread worker;
  {
    std::lock_guard lock(s.mutex);
    worker = std::move(s.worker);
  }
  if (worker.joinable()) worker.join();
}

}  // namespace

void ConsentController::StopRegionCheck() {
  RegionCheck& s = State();
  {
    std::lock_guard lock(s.mutex);
    s.stopped = true;
  }
  s.cancel = true;
  JoinWorker(s);
}

void ConsentController::ResetRegionCheck() {
  RegionCheck& s = State();
  JoinWorker(s);
  std::lock_guard lock(s.mutex);
  s.started = false;
  s.stopped = false;
  s.cancel = false;
  s.answer.reset();
  s.delivered = false;
  s.waiting.clear();
}

}  // namespace tumbo
