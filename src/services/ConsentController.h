#pragma once
// The user's ad-personalisation choice and whether the user's region requires asking for it.
//
// The choice lives in the preferences store under "GDPR". The region answer comes from the ad
// network's consent-configuration document, fetched once per process on a thread of its own; the
// main thread never waits for the network. Every failure — no endpoint set, no connection, a time
// limit passed, an HTTP error or redirect, a body too large, a document without the field — is
// logged and counts as consent required, and so does an answer that has not come yet.
//
// Reading the answer, by who asks:
//  - at scene creation (the first asker): StartRegionCheck(), returns at once;
//  - a prompt that must ask the question when consent applies: WhenGdprApplicableKnown(), with
//    the call handed to the main thread (ConsentPopup::OpenWhenRequired does both);
//  - ad requests and anything else on the main thread: IsGdprApplicable() / NonPersonalizedAdsRequired(),
//    never block;
//  - tools and tests off the main thread: WaitForGdprApplicable().
// The check's thread is stopped and joined by StopRegionCheck() before the process ends (a
// transfer still running while the TLS library is torn down at exit would crash).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/host/Event.h"
#include "platform/net/HttpGet.h"

namespace tumbo {

enum class ConsentState : std::int32_t { Unknown = 0, NonPersonalized = 1, Personalized = 2 };

class ConsentController {
 public:
  static constexpr std::string_view GdprKey = "GDPR";
  /// The field, its closing quote and the separator; the value follows.
  static constexpr std::string_view GdprFieldKey = "is_request_in_eea_or_unknown\":";
  /// At most this much of a fetched document goes to the log.
  static constexpr std::size_t kLoggedBodyBytes = 2048;

  /// Main thread. Raised by every SetConsentState, also when the value did not change.
  static Event<ConsentState> OnConsentStateChangedListener;

  /// The stored choice; Unknown when none is stored (or the stored value is none of the three).
  static ConsentState GetConsentState();
  /// Stores `value` at once, then raises OnConsentStateChangedListener with it. Main thread.
  static void SetConsentState(ConsentState value);

  /// The consent-configuration document's address (the setting ads.consent_endpoint; empty: no
  /// request is made and consent counts as required).
  static std::string EuQueryUrl();

  /// Starts the one region check of the process unless it has started; returns at once. Any thread.
  static void StartRegionCheck();
  /// The answer if it has come, none while the check runs (starts it if needed). Never blocks.
  static std::optional<bool> RegionAnswer();
  /// Whether consent is required here: the answer, or true while it has not come. Never blocks.
  static bool IsGdprApplicable();
  /// The answer, waiting for the check (at most its time limit) when it has not come and until
  /// it has reached every WhenGdprApplicableKnown listener; not for the main thread (tools, tests).
  static bool WaitForGdprApplicable();
  /// Calls `done` with the answer: at once on this thread when it is known, otherwise on the
  /// check's thread when it comes (starts the check if needed). Any thread.
  static void WhenGdprApplicableKnown(std::function<void(bool)> done);
  /// Whether an ad request carries "npa" = "1": the choice is not Personalized and consent is
  /// required. Never blocks: while the check runs, consent counts as required.
  static bool NonPersonalizedAdsRequired();

  /// The answer a consent-configuration document gives (see the top of this file).
  static bool ParseGdprApplicable(std::string_view document);

  /// Limits of the region check's request (set before it starts).
  static void SetRegionCheckLimits(const HttpGetLimits& limits);
  static HttpGetLimits RegionCheckLimits();
  /// Ends a running check at once (its answer: consent required, unless it had come) and joins its
  /// thread; nothing is asked again in this process. Called before the process exits.
  static void StopRegionCheck();
  /// Waits for a running check and forgets its answer, so the next asker checks again; for tests
  /// that each start a check of their own.
  static void ResetRegionCheck();
};

}  // namespace tumbo
