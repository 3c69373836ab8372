// Feeds the preferences what a damaged or edited store can hold (any integer or text, Base64
// colours of any floats, dates of any 64-bit value) under every key the app reads, then runs the
// app's readers of them: the stored colours through the themed button's byte conversion, the
// usage counters counted once more by a roll and a randomize, the dates decoded and turned into
// day counts, the credit and the active dice set as ints. Under ASan and UBSan, any overflow,
// bad float cast or out-of-range read ends the run; a colour out of 0 to 1 or a counter that
// went down aborts it.

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "services/Stats.h"
#include "look/UiColor.h"
#include "platform/host/Saturating.h"
#include "platform/prefs/Base64.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/AnalyticsClient.h"
#include "records/RuleRecords.h"
#include "services/AnalyticsController.h"
#include "shell/CustomizableButton.h"

namespace {

using namespace tumbo;

void Check(bool ok) {
  if (!ok) std::abort();
}

class Discarding final : public AnalyticsClient {
 public:
  void LogEvent(AnalyticsEvent) override {}
};

constexpr std::string_view kColourKeys[] = {"WARN", "PRIMARY", "ACCENT", "WoodHard", "Marble", "Concrete"};
constexpr std::string_view kIntKeys[] = {
    Stats::TimesOpenedKey,  Stats::TimesRolledKey,     Stats::TimesRolledSinceRandomizeKey,
    Stats::TimesRolledSinceInterstitialKey, Stats::TimesCheatedKey, Stats::TimesRandomizedKey,
    "RandomizeCreditKey",   "ActiveDiceSetKey",       "GDPR"};
constexpr std::string_view kDateKeys[] = {Stats::FirstOpenKey, Stats::LastOpenKey, Stats::LastReviewPromptKey};

std::string_view AnyKey(FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange(0, 2)) {
    case 0: return in.PickValueInArray(kColourKeys);
    case 1: return in.PickValueInArray(kIntKeys);
    default: return in.PickValueInArray(kDateKeys);
  }
}

// A float the fuzzer steers towards the edges as often as into the range.
float AnyFloat(FuzzedDataProvider& in) {
  constexpr float kEdges[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(), -1e30f, 1e30f, -0.0f, 1.0f, 1.001f,
                              std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::max()};
  if (in.ConsumeBool()) return in.PickValueInArray(kEdges);
  return in.ConsumeFloatingPoint<float>();
}

void Store(FuzzedDataProvider& in) {
  const std::string_view key = AnyKey(in);
  switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0: Prefs::SetInt(key, in.ConsumeIntegral<std::int64_t>()); break;
    case 1: Prefs::SetString(key, in.ConsumeRandomLengthString(48)); break;
    case 2: {
      // A stored colour: the tag byte, then floats (how many is the fuzzer's choice too).
      std::vector<std::uint8_t> bytes{in.ConsumeBool() ? std::uint8_t{0} : in.ConsumeIntegral<std::uint8_t>()};
      const int floats = in.ConsumeIntegralInRange(0, 6);
      for (int f = 0; f < floats; ++f) {
        const float v = AnyFloat(in);
        const auto* raw = reinterpret_cast<const std::uint8_t*>(&v);
        bytes.insert(bytes.end(), raw, raw + sizeof v);
      }
      Prefs::SetString(key, Base64::Encode(bytes));
      break;
    }
    default: Prefs::SetString(key, std::to_string(in.ConsumeIntegral<std::int64_t>())); break;
  }
}

void ReadEverything() {
  for (std::string_view key : kColourKeys) {
    const glm::vec4 c = StoredColor::GetColor(key, {0.2f, 0.4f, 0.6f, 1.0f});
    for (int i = 0; i < 4; ++i) Check(std::isfinite(c[i]) && c[i] >= 0.0f && c[i] <= 1.0f);
    for (float intensity : {1.0f, 0.9f, 1.12f}) (void)CustomizableButton::TransformColor(c, intensity);
  }
  // What the app counts: a free roll, a rigged roll, a randomize, an opening.
  const int rolled = Stats::TimesRolled(), cheated = Stats::TimesCheated(), randomized = Stats::TimesRandomized();
  RulePtr rule = MakeRule(RuleClass::SumRule);
  AnalyticsController::LogRoll(2, true, nullptr);
  AnalyticsController::LogRoll(2, true, rule.get());
  AnalyticsController::LogRandomizePopupClosedWithRandomize(false);
  Stats::SetTimesOpened(SaturatingAdd(Stats::TimesOpened(), 1));
  Check(Stats::TimesRolled() >= rolled && Stats::TimesCheated() >= cheated && Stats::TimesRandomized() >= randomized);
  for (auto date : {Stats::FirstOpen(), Stats::LastOpen(), Stats::LastReviewPrompt()}) {
    if (!date) continue;
    (void)Stats::ToLocal(*date);
    (void)Stats::WholeDaysSince(*date);
  }
  for (std::string_view key : kIntKeys) (void)Prefs::GetInt(key, 3);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool installed = [] {
    Analytics::Install(std::make_unique<Discarding>());
    return true;
  }();
  (void)installed;
  Prefs::Install(MakeMemoryPrefs());
  Stats::ResetCaches();
  FuzzedDataProvider in(data, size);
  for (int values = 0; values < 64 && in.remaining_bytes() > 0; ++values) Store(in);
  ReadEverything();
  return 0;
}
