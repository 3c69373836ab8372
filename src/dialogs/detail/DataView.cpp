/*
 * Drives the two-page body of the consent popup: one timed sequence covers the explanation page,
 * swaps it for the policy page and uncovers it again. The constructor collects the policy
 * addresses under their provider names, and a tapped link is resolved by that same name. A
 * finished switch leaves the policy page active, so Reset must run before another can start.
 */
#include "dialogs/detail/DataView.h"

#include "platform/host/Assert.h"
#include "platform/host/Scene.h"
#include "platform/log/Log.h"
#include "platform/log/Wording.h"
#include "platform/services/UrlOpener.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Image.h"

namespace tumbo {

// The settings are read once, here. An empty address adds no entry, so a missing key in _policyUrl
// is what marks a provider without a policy.
DataView::DataView() {
  const Settings& settings = Settings::Current();
  if (!settings.adNetworkPolicyUrl.empty()) _policyUrl[kAdNetwork] = settings.adNetworkPolicyUrl;
  if (!settings.privacyPolicyUrl.empty()) _policyUrl[kTumbo] = settings.privacyPolicyUrl;
}

void DataView::Reset() {
  // Stopped first: a sequence still running would go on recolouring the cover and could swap the
  // pages after they are put back.
  _switch.Kill();
  if (overlay) {
    overlay->color = {backgroundColor.r, backgroundColor.g, backgroundColor.b, 0.0f};
    overlay->Object().SetActive(false);
  }
  if (explanationView) explanationView->SetActive(true);
  if (policyView) policyView->SetActive(false);
}

void DataView::SwitchToPolicyView() {
  TUMBO_ASSERT(overlay && explanationView && policyView, "DataView needs its two pages and the cover");
  if (_switch.IsActive() || policyView->ActiveSelf()) return;
  const glm::vec4 opaque{backgroundColor.r, backgroundColor.g, backgroundColor.b, 1.0f};
  const glm::vec4 clear{backgroundColor.r, backgroundColor.g, backgroundColor.b, 0.0f};
  overlay->color = clear;
  overlay->Object().SetActive(true);  // also keeps taps off the pages until the switch is over
  _switch = Tweens::NewSequence(GetScene());
  _switch.Append(Tweens::Color(*overlay, opaque, kFadeSeconds).SetEase(Ease::Smooth));
  // Runs between the two fades, at 0.4 s of 0.8 s, when the cover is opaque and hides the swap.
  _switch.AppendCallback([this] {
    explanationView->SetActive(false);
    policyView->SetActive(true);
  });
  _switch.Append(Tweens::Color(*overlay, clear, kFadeSeconds).SetEase(Ease::Smooth));
  // A clear cover that stayed active would still keep taps from the policy links.
  _switch.AppendCallback([this] { overlay->Object().SetActive(false); });
}

void DataView::OnPolicyLinkClicked(const std::string& description) {
  auto it = _policyUrl.find(description);
  if (it == _policyUrl.end()) {
    Log::Warning("No privacy policy address is set for " + Quoted(description));
    return;
  }
  (void)Urls::Open(it->second);
}

}  // namespace tumbo
