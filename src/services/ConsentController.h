#pragma once
// The user's ad-personalisation choice and whether the user's region requires asking for it.
//
// The choice lives in the preferences store under "GDPR". The region answer comes from the ad
// network's consent-configuration document, fetched once per process on a thread of its own (the
// main thread never waits for the network unless it asks the blocking question before the answer
// came). Every failure — no endpoint set, no connection, a time limit passed, an HTTP error, a
// body too large, a document without the field — is logged and counts as consent required.
//
// Reading the answer, by who asks:
//  - at scene creation (the first asker): StartRegionCheck(), returns at once;
//  - components that want to hear the answer: WhenGdprApplicableKnown(), and hand the call to the
//    main thread with AsyncComponent::RunOnMainThread (it may come on the check's thread);
//  - ad requests: NonPersonalizedAdsRequired(), never blocks;
//  - a user action long after start (a popup's button): IsGdprApplicable(), the cached answer.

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
  /// Whether consent is required here. Waits for the check (at most its total time limit) when
  /// the answer has not come yet; later calls return the cached answer.
  static bool IsGdprApplicable();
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
  /// Waits for a running check and forgets its answer, so the next asker checks again; for tests
  /// that each start a check of their own.
  static void ResetRegionCheck();
};

}  // namespace tumbo
