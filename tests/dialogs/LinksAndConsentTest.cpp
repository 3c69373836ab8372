// The contact popup, the customization screen's links and the consent popup with its data view,
// on the real app scene with a recording URL opener: what opens, what is stored and reported,
// and the timing of the page switch.

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ui/RectTransform.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Image.h"
#include "support/AppRun.h"
#include "dialogs/ConsentPopup.h"
#include "dialogs/ContactPopup.h"
#include "customize/CustomizationPanel.h"
#include "dialogs/detail/DataView.h"
#include "services/ConsentController.h"

namespace tumbo {
namespace {

using testing::AppRun;

// Fixture for the links and the two popups. OpenCustomization() comes first in each test and
// empties the event list, so Events() tells only what happened after the screen opened.
// TapAndWait() and the waits after TapOutside() give a popup time to open or close before its
// state is read.
class LinksTest : public testing::AppRunTest {
 protected:
  AppRun& OpenCustomization() {
    AppRun& r = run ? *run : Start();
    r.TapAndSettle("ConfigButton");
    EXPECT_TRUE(*r.driver.IsActive("Customization"));
    env.analytics->Clear();
    return r;
  }
  /// Taps `name` and waits for a popup's animation.
  void TapAndWait(std::string_view name) {
    EXPECT_TRUE(run->driver.Tap(name)) << name;
    run->driver.Wait(0.5f);
  }
  // A point near the bottom of the canvas, outside the dialog boxes.
  void TapOutside() { run->driver.TapAt(run->driver.CanvasToPixel({360, 20})); }
  std::vector<std::string> Events() const { return env.analytics->Names(); }
  bool Active(std::string_view path) { return *run->driver.IsActive(path); }
  DataView& View() { return run->scene.RequireComponent<ConsentPopup>(ConsentPopup::kObjectName).dataView[0]; }
};

TEST(ContactLink, TheSubjectIsPercentEncodedWithSpacesAsPercentTwenty) {
  struct Case {
    const char* text;
    const char* escaped;
  } cases[] = {
      {"[TUMBO]:", "%5BTUMBO%5D%3A"}, {"a b", "a%20b"}, {"a+b", "a%2Bb"},        {"-._~AZaz09", "-._~AZaz09"},
      {"\xC3\xBC", "%C3%BC"},         {"100%", "100%25"}, {"x&cc=y?z#w", "x%26cc%3Dy%3Fz%23w"}, {"", ""},
  };
  // Text is escaped byte by byte: the UTF-8 letter made of the bytes C3 BC becomes %C3%BC.
  // Letters, digits and "-._~" stay as they are, and "%" itself turns into %25, so "100%" gives
  // "100%25".
  for (const Case& c : cases) EXPECT_EQ(ContactPopup::myEscapeUrl(c.text), c.escaped) << c.text;

  // The "@" of the address stays readable, while the brackets and the colon of the subject are
  // escaped.
  EXPECT_EQ(ContactPopup::MailUrl("hello@tumbo.app"), "mailto:hello@tumbo.app?subject=%5BTUMBO%5D%3A");
  // An address cannot smuggle in header fields or end the address early.
  EXPECT_EQ(ContactPopup::MailUrl("a@b.c?bcc=x@y.z&body=hi#"), "mailto:a@b.c%3Fbcc=x@y.z%26body=hi%23?subject=%5BTUMBO%5D%3A");
  EXPECT_EQ(ContactPopup::MailUrl("a b@c"), "mailto:a%20b@c?subject=%5BTUMBO%5D%3A");
}

TEST_F(LinksTest, TheMailButtonOpensTheMailLinkAndTheOtherWaysOutOpenNothing) {
  OpenCustomization();
  TapAndWait("ContactButton");
  EXPECT_TRUE(Active("ContactPopup/Dialog/Content/MailButton"));
  TapAndWait("MailButton");
  // Compares the whole list, so a link opened twice would fail as well.
  EXPECT_EQ(env.urls->Opened(), std::vector<std::string>{"mailto:" + Settings::Current().contactAddress +
                                                         "?subject=%5BTUMBO%5D%3A"});
  EXPECT_FALSE(Active("ContactPopup"));

  TapAndWait("ContactButton");
  TapAndWait("ContactPopup/Dialog/Content/CancelButton");
  EXPECT_FALSE(Active("ContactPopup"));
  TapAndWait("ContactButton");
  TapOutside();
  run->driver.Wait(0.5f);
  EXPECT_FALSE(Active("ContactPopup"));
  // Still only the mail link from the first round: neither Cancel nor the tap outside opened
  // anything.
  EXPECT_EQ(env.urls->Opened().size(), 1u);
  // Each way out has its own closing event, so the list also proves which path closed the popup.
  EXPECT_EQ(Events(), (std::vector<std::string>{"contact_popup_opened", "contact_popup_closed_email",
                                                "contact_popup_opened", "contact_popup_closed_cancel",
                                                "contact_popup_opened", "contact_popup_closed_overlay"}));
}

TEST_F(LinksTest, EscapeClosesAnOpenPopupBeforeItLeavesTheScreen) {
  // Set before the app starts: the data-use button shows only once the question has been answered,
  // and this test needs it.
  Prefs::SetInt("GDPR", static_cast<int>(ConsentState::NonPersonalized));
  OpenCustomization();
  auto& panel = run->scene.Require("Customization").RequireComponent<CustomizationPanel>();
  TapAndWait("ContactButton");
  // The first call closes the popup and the screen stays; only a call with no popup open leaves
  // it.
  panel.GoBack();
  run->driver.Wait(0.5f);
  EXPECT_FALSE(Active("ContactPopup"));
  EXPECT_TRUE(Active("Customization"));

  TapAndWait("DataUseButton");
  panel.GoBack();
  run->driver.Wait(0.5f);
  EXPECT_FALSE(Active("ConsentPopup"));
  // Escape closes the popup without giving an answer, so the stored choice stays.
  EXPECT_EQ(ConsentController::GetConsentState(), ConsentState::NonPersonalized);
  EXPECT_TRUE(Active("Customization"));

  // Asked on first use, the question wants an answer: Escape leaves it open.
  auto& consent = run->scene.RequireComponent<ConsentPopup>(ConsentPopup::kObjectName);
  // Opening with true is the first-use form of the question, which Escape cannot close.
  consent.Open(true);
  run->driver.Wait(0.5f);
  panel.GoBack();
  run->driver.Wait(0.5f);
  EXPECT_TRUE(Active("ConsentPopup/Dialog/Content/PersonalizedButton"));
  // The question needs an answer here, or the last GoBack() below would not reach the screen.
  TapAndWait("PersonalizedButton");

  panel.GoBack();
  run->driver.Wait(0.5f);
  EXPECT_TRUE(Active("Main"));
  // Closing the consent popup by Escape raises no event, so its two openings follow each other.
  // The last entry comes from the main screen opening again.
  EXPECT_EQ(Events(), (std::vector<std::string>{"contact_popup_opened", "contact_popup_closed_cancel",
                                                "consent_popup_opened", "consent_popup_opened",
                                                "consent_popup_closed_personalized", "ui_screen_opened"}));
}

TEST_F(LinksTest, ThePrivacyButtonOpensThePolicyPage) {
  OpenCustomization();
  EXPECT_TRUE(run->driver.Tap("PrivacyButton"));
  EXPECT_EQ(env.urls->Opened(), std::vector<std::string>{Settings::Current().privacyPolicyUrl});
  EXPECT_EQ(Events(), std::vector<std::string>{"privacy_policy_opened_from_customization"});
}

TEST_F(LinksTest, TheDataUseButtonShowsOnceTheQuestionWasAnswered) {
  OpenCustomization();
  EXPECT_FALSE(Active("DataUseButton"));
  ConsentController::SetConsentState(ConsentState::NonPersonalized);
  // The answer is given while the screen is open, so the screen is left and opened again before
  // the button is checked.
  run->TapAndSettle("Customization/ExitButton");
  run->TapAndSettle("ConfigButton");
  EXPECT_TRUE(Active("DataUseButton"));
}

TEST_F(LinksTest, EachAnswerIsStoredReportedAndHeardOnce) {
  // Starts from the opposite of the first answer, so that answer is a real change.
  Prefs::SetInt("GDPR", static_cast<int>(ConsentState::Personalized));
  OpenCustomization();
  std::vector<ConsentState> heard;
  // The listener sits on the controller class, not on an object of the scene, and captures the
  // local `heard`. It has to be removed at the end of the test, before `heard` goes away.
  ListenerId id = ConsentController::OnConsentStateChangedListener.Add([&](ConsentState s) { heard.push_back(s); });

  TapAndWait("DataUseButton");
  EXPECT_TRUE(Active("ConsentPopup/Dialog/Content/Body/DataView/ExplanationView"));
  TapAndWait("NonPersonalizedButton");
  // Pins the stored number: NonPersonalized is kept as 1, and choices saved on devices depend on
  // it.
  EXPECT_EQ(Prefs::GetInt("GDPR", -1), 1);
  EXPECT_EQ(heard, std::vector<ConsentState>{ConsentState::NonPersonalized});
  EXPECT_FALSE(Active("ConsentPopup"));

  TapAndWait("DataUseButton");
  TapAndWait("PersonalizedButton");
  EXPECT_EQ(ConsentController::GetConsentState(), ConsentState::Personalized);

  TapAndWait("DataUseButton");
  TapOutside();
  run->driver.Wait(0.5f);
  EXPECT_FALSE(Active("ConsentPopup"));
  // Two entries for the two answers; the tap outside added none.
  EXPECT_EQ(heard.size(), 2u) << "a tap outside leaves the choice as it was";
  EXPECT_EQ(Events(), (std::vector<std::string>{"consent_popup_opened", "consent_popup_closed_non_personalized",
                                                "consent_popup_opened", "consent_popup_closed_personalized",
                                                "consent_popup_opened"}));
  ConsentController::OnConsentStateChangedListener.Remove(id);
}

TEST_F(LinksTest, ThePagesSwapUnderAnOpaqueCoverAndTheExplanationReturnsOnEveryOpening) {
  Prefs::SetInt("GDPR", static_cast<int>(ConsentState::NonPersonalized));
  OpenCustomization();
  TapAndWait("DataUseButton");
  DataView& view = View();
  ASSERT_TRUE(run->driver.Tap("LearnMoreButton"));
  // The switch takes a bit over 0.8 s: at 0.3 s the cover is still fading in over the old page, at
  // 0.45 s the pages have been swapped beneath it, and at 0.85 s it is gone.
  run->driver.Wait(0.3f);
  EXPECT_TRUE(view.explanationView->ActiveSelf()) << "no swap before the cover is opaque";
  EXPECT_GT(view.overlay->color.a, 0.5f);
  EXPECT_LT(view.overlay->color.a, 1.0f);
  run->driver.Wait(0.15f);  // 0.45 s
  EXPECT_FALSE(view.explanationView->ActiveSelf());
  EXPECT_TRUE(view.policyView->ActiveSelf());
  // Soon after the swap the cover is still nearly opaque, so the change of pages is not seen.
  EXPECT_GT(view.overlay->color.a, 0.9f);
  run->driver.Wait(0.4f);  // 0.85 s
  EXPECT_FALSE(view.overlay->Object().ActiveSelf()) << "the cover is clear and out of the way";
  EXPECT_FALSE(view.IsSwitching());

  // Closed while the policy page shows, so the next opening has to bring the explanation back.
  TapOutside();
  run->driver.Wait(0.5f);
  TapAndWait("DataUseButton");
  EXPECT_TRUE(view.explanationView->ActiveSelf());
  EXPECT_FALSE(view.policyView->ActiveSelf());

  // Closed in the middle of a switch: the next opening still starts on the explanation.
  ASSERT_TRUE(run->driver.Tap("LearnMoreButton"));
  // At 0.2 s the pages have not been swapped yet, so closing now interrupts the switch before its
  // main step.
  run->driver.Wait(0.2f);
  View().Object().GetScene().RequireComponent<ConsentPopup>(ConsentPopup::kObjectName).Close();
  // Makes 0.9 s since the tap, longer than a whole switch, so a swap left over from the closed
  // popup would have happened by now.
  run->driver.Wait(0.7f);
  TapAndWait("DataUseButton");
  EXPECT_TRUE(view.explanationView->ActiveSelf());
  EXPECT_FALSE(view.policyView->ActiveSelf());
  EXPECT_FALSE(view.overlay->Object().ActiveSelf());
  const auto events = Events();
  // The click whose switch was cut short counts like the first one.
  EXPECT_EQ(std::count(events.begin(), events.end(), "consent_popup_learn_more_clicked"), 2);
}

TEST_F(LinksTest, OnlyProvidersWithAPolicyAddressGetALink) {
  Prefs::SetInt("GDPR", static_cast<int>(ConsentState::NonPersonalized));
  OpenCustomization();
  ASSERT_EQ(Settings::Current().adNetworkPolicyUrl, "");
  EXPECT_EQ(run->scene.Require("Canvas").FindDescendant("AdNetworkLink"), nullptr) << "nothing to open, so no link";
  TapAndWait("DataUseButton");
  ASSERT_TRUE(run->driver.Tap("LearnMoreButton"));
  // Waits out the whole page switch, so the cover no longer lies over the link.
  run->driver.Wait(0.9f);
  // One link: the sentence leads to it, in the singular, and it follows the sentence at once.
  EXPECT_EQ(*run->driver.TextOf("PolicyView/Message"), "How your data is used is described in this privacy policy:");
  const UiRect intro = (*run->driver.Find("PolicyView/Message"))->RequireComponent<RectTransform>().CanvasBounds();
  const UiRect link = (*run->driver.Find("TumboLink"))->RequireComponent<RectTransform>().CanvasBounds();
  // With y growing upwards, the link's top edge (y + height) must not be above the sentence's
  // bottom edge.
  EXPECT_LE(link.y + link.height, intro.y);
  // With the sentence's bottom at 500 and a link from 440 to 480 the gap is 20, which passes; room
  // kept free for a second link would make it too large.
  EXPECT_LT(intro.y - (link.y + link.height), 30.0f) << "the link stands right under its sentence";
  ASSERT_TRUE(run->driver.Tap("TumboLink"));
  EXPECT_EQ(env.urls->Opened(), std::vector<std::string>{Settings::Current().privacyPolicyUrl});
  const auto events = env.analytics->Events();
  // Stops the test before back() is called on an empty list, which would be undefined behaviour.
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().name, "policy_link_opened");
  EXPECT_EQ(events.back().params, (std::vector<AnalyticsParam>{{"policy link", std::string("Tumbo")}}));

  // With the ad network's address set, its link comes first and opens it.
  Settings s = Settings::Current();
  s.adNetworkPolicyUrl = "https://ads.example/policy";
  // The changed copy is installed before the restart, so the new scene is built with both links.
  Settings::Install(s);
  Restart();
  OpenCustomization();
  TapAndWait("DataUseButton");
  ASSERT_TRUE(run->driver.Tap("LearnMoreButton"));
  run->driver.Wait(0.9f);
  // Two links now, so the sentence changes to the plural.
  EXPECT_EQ(*run->driver.TextOf("PolicyView/Message"), "How your data is used is described in these privacy policies:");
  ASSERT_TRUE(run->driver.Tap("AdNetworkLink"));
  EXPECT_EQ(env.urls->Opened().back(), "https://ads.example/policy");
  View().OnPolicyLinkClicked("Engine maker");  // no such provider here: nothing opens
  // One opening before the restart and one after it; the recorder keeps its list across Restart().
  EXPECT_EQ(env.urls->Opened().size(), 2u);
}

}  // namespace
}  // namespace tumbo
