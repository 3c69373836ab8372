// The two pages of the consent popup's body and the cover of the page switch.

#include <algorithm>
#include <iterator>

#include "platform/ui/Layout.h"
#include "platform/ui/Text.h"
#include "dialogs/detail/DataView.h"
#include "dialogs/detail/PolicyLink.h"
#include "services/AnalyticsController.h"

namespace tumbo {

using Layout::Anchor;

namespace {

constexpr float kIntroHeight = 80;  // two lines of the intro; the links follow at once

}  // namespace

DataView& DataView::Build(SceneObject& parent, const UiPalette& palette) {
  SceneObject& root = UiKit::Fill(parent, "DataView");
  auto& view = root.AddComponent<DataView>();
  view.backgroundColor = {palette.surface.r, palette.surface.g, palette.surface.b, 1.0f};

  SceneObject& explanation = UiKit::Fill(root, "ExplanationView");
  SceneObject& text = UiKit::Element(explanation, "Message");
  Layout::Fill(text, {.left = 0, .right = 0, .top = 0, .bottom = 90});
  UiKit::Label(text,
               "Tumbo is free. Short videos you choose to watch pay for new looks.\n\n"
               "The ad network can pick the ads it shows you by your interests (personalised ads), or show "
               "ads that use no profile of you (non-personalised ads). Either way you see the same number "
               "of ads.\n\n"
               "You can change your choice at any time under Customization, Data use.",
               28, palette.textDim, FontFace::Regular, TextAlign::UpperLeft)
      .lineSpacing = 1.12f;
  SceneObject& more = UiKit::Element(explanation, "LearnMoreButton");
  Layout::Pin(more, Anchor::Bottom, {300, 70}, {0, 10});
  UiKit::TextButton(more, "Learn more", {0, 0, 0, 0}, palette.accent, 28).onClick.Subscribe(view, [&view] {
    AnalyticsController::LogConsentPopupLearnMoreClicked();
    view.SwitchToPolicyView();
  });

  SceneObject& policies = UiKit::Fill(root, "PolicyView");
  SceneObject& intro = UiKit::Element(policies, "Message");
  Layout::Pin(intro, Anchor::Top, {560, kIntroHeight}, {0, 0});
  // The page holds the policy of each provider that has an address here (this build's engine is
  // its own, so the app's policy covers it; the local ads service has none unless one is set).
  const std::pair<const char*, const char*> providers[] = {{kAdNetwork, "AdNetworkLink"}, {kTumbo, "TumboLink"}};
  const auto linked = std::count_if(std::begin(providers), std::end(providers),
                                    [&](const auto& p) { return view._policyUrl.contains(p.first); });
  // One link is the sentence's own object; several are a list under it.
  UiKit::Label(intro,
               linked == 1 ? "How your data is used is described in this privacy policy:"
                           : "How your data is used is described in these privacy policies:",
               28, palette.textDim, FontFace::Regular, TextAlign::UpperLeft);
  float y = kIntroHeight + 10;
  for (auto [provider, name] : providers) {
    auto it = view._policyUrl.find(provider);
    if (it == view._policyUrl.end()) continue;  // nothing to open
    PolicyLink& link = PolicyLink::Build(policies, name,
                                         std::string(provider) + " privacy policy", provider, it->second, palette);
    Layout::Pin(link.Object(), Anchor::Top, {480, 70}, {0, y});
    y += 90;
  }
  policies.SetActive(false);

  SceneObject& cover = UiKit::Fill(root, "Overlay");
  view.overlay = &UiKit::Panel(cover, {0, 0, 0, 0});
  cover.SetActive(false);

  view.explanationView = &explanation;
  view.policyView = &policies;
  return view;
}

}  // namespace tumbo
