// The randomize feature on the real app scene: credits, the look applied behind the animation
// panel, the rewarded-ad recharge, the reset, the popup, the side view, the credit badge and the
// customization screen's buttons.

#include <gtest/gtest.h>

#include <memory>

#include "services/Stats.h"
#include "look/DiceSetController.h"
#include "look/FloorCustomizationController.h"
#include "randomize/RandomizeController.h"
#include "look/UiCustomizationController.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Material.h"
#include "platform/services/LocalAdsService.h"
#include "platform/ui/DrawList.h"
#include "platform/ui/Icon.h"
#include "platform/ui/ParticleEmitter.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/RectTransform.h"
#include "support/AppRun.h"
#include "randomize/RandomizeCreditView.h"
#include "randomize/RandomizePanel.h"
#include "randomize/RandomizePopup.h"
#include "randomize/RandomizeSideView.h"
#include "ads/RewardedAdView.h"
#include "ads/AdController.h"
#include "shell/LoadingIndicator.h"

namespace tumbo {
namespace {

using testing::AppRun;

// Runs the app scene with an ads service of known timing. The service is installed in the
// constructor, before Begin starts the app, and a test must call Begin before it uses controller
// or panel, which are null until then. All three pointers are borrowed: the first from the
// installed service, the others from the running scene.
class Randomize : public testing::AppRunTest {
 protected:
  Randomize() {
    Stats::ResetCaches();  // the counters of earlier tests' stores
    // The tests' waits are chosen against these two times: 0.4 s is enough for an ad to load, and
    // 1.1 s is enough for a clip to run to its reward.
    auto owned = std::make_unique<LocalAdsService>(LocalAdsDesc{.loadSeconds = 0.3f, .clipSeconds = 1.0f});
    // Taken before the move, which leaves the unique_ptr empty; the tests still need the
    // LocalAdsService type for LoadCount.
    ads = owned.get();
    AdsService::Install(std::move(owned));
  }
  ~Randomize() override {
    run.reset();  // the scene goes before its ads service
    AdsService::Install(nullptr);
  }
  AppRun& Begin() {
    Start();
    controller = &run->scene.RequireComponent<RandomizeController>(RandomizeController::kObjectName);
    panel = &run->scene.RequireComponent<RandomizePanel>("RandomizePanel");
    return *run;
  }
  // The result of the lookup is dereferenced unchecked, so the name must exist in the scene; a
  // test that expects something to be absent cannot use this.
  template <class T>
  T& Find(std::string_view name) {
    return (*run->driver.Find(name, true))->RequireComponent<T>();
  }
  glm::vec4 Primary() { return run->app.uiColors->GetUiColor(UiColor::PRIMARY); }
  std::size_t Sets() { return run->app.diceSets->GetSets().size(); }
  // Searches the whole event log and compares only the first parameter, which must hold a string
  // because std::get throws on another type. An older event with the same name and value also
  // matches, so a test that logs one twice cannot tell the two apart with this.
  bool Logged(const std::string& name, const std::string& introductory) {
    for (const auto& e : env.analytics->Events())
      if (e.name == name && !e.params.empty() && std::get<std::string>(e.params[0].value) == introductory) return true;
    return false;
  }

  LocalAdsService* ads = nullptr;
  RandomizeController* controller = nullptr;
  RandomizePanel* panel = nullptr;
};

TEST_F(Randomize, FirstStartHasThreeCreditsStoredAtOnceAndTheyLastARestart) {
  Begin();
  EXPECT_EQ(controller->randomizeCredit, 3);
  ASSERT_TRUE(Prefs::HasKey(RandomizeController::RandomizeCreditKey));
  EXPECT_EQ(Prefs::GetInt(RandomizeController::RandomizeCreditKey), 3);
  EXPECT_EQ(run->driver.TextOf("Customization/Body/Page/RandomizeButton/CreditView/CountDownView/CreditCount").Value(), "3");

  // Spending one makes the stored count differ from the first start's 3, so the 2 read below can
  // only come from storage and not from a new grant.
  EXPECT_TRUE(controller->Randomize());
  Restart();
  // The pointer set by Begin belongs to the scene before the restart, so it is looked up again.
  // The same would be needed for panel, which this test does not use.
  controller = &run->scene.RequireComponent<RandomizeController>(RandomizeController::kObjectName);
  EXPECT_EQ(controller->randomizeCredit, 2);
}

TEST_F(Randomize, TheLookChangesBehindThePanelOnceItCoversTheScreen) {
  AppRun& r = Begin();
  // With a single credit, the check for 0 shows that it is spent inside the call, before a frame
  // has run.
  controller->SetCredits(1);
  const glm::vec4 primaryBefore = Primary();
  ASSERT_TRUE(controller->Randomize());
  EXPECT_EQ(controller->randomizeCredit, 0) << "the credit is spent at once";
  EXPECT_EQ(Sets(), 2u);
  // The look is swapped 0.25 s in. This wait stops just short of that moment and the next one, 0.3
  // s in total, lands just after it, so lengthening the first wait would break the check that
  // nothing has changed yet.
  r.driver.Wait(0.2f);
  EXPECT_EQ(Primary(), primaryBefore) << "the look changed before the panel covered the screen";
  EXPECT_TRUE(*r.driver.IsActive("RandomizePanel"));
  r.driver.Wait(0.1f);

  // Applied: the triad, a new active set with the computed colours, the floor colour, all dice.
  const RandomColors& colors = controller->Colors();
  EXPECT_EQ(Primary(), colors.buttonColors[1].Rgb());
  EXPECT_EQ(r.app.uiColors->GetUiColor(UiColor::WARN), colors.buttonColors[0].Rgb());
  EXPECT_EQ(r.app.uiColors->GetUiColor(UiColor::ACCENT), colors.buttonColors[2].Rgb());
  ASSERT_EQ(Sets(), 3u);
  const DiceSetPtr made = r.app.diceSets->GetSets().back();
  EXPECT_EQ(r.app.diceSets->GetActiveDiceSet(), made);
  // Each of the six dice has a material of its own, so colours and effect are compared index by
  // index; a mix-up between two dice would show here.
  for (std::size_t i = 0; i < 6; ++i) {
    const auto& m = *made->diceMaterials[i];
    EXPECT_EQ(m.primaryColor->ToColor(), colors.dicePrimaries[i].Rgb()) << "die " << i;
    EXPECT_EQ(m.secondaryColor->ToColor(), colors.diceSecondaries[i].Rgb()) << "die " << i;
    EXPECT_EQ(m.effect, colors.diceEffects[i]) << "die " << i;
  }
  EXPECT_EQ(r.DiePrimary(0), colors.dicePrimaries[0].Rgb()) << "the dice show the new set";
  EXPECT_EQ(r.app.floors->GetActiveFloorSetting().material->color(), colors.floorColor.Rgb());
  EXPECT_EQ(r.app.dice->GetAmountOfDice(), 6);
  // A set made by randomizing must not be logged as one the user began to create.
  const auto names = env.analytics->Names();
  EXPECT_EQ(std::find(names.begin(), names.end(), "dice_set_create_started"), names.end());
}

TEST_F(Randomize, PanelRunsItsFourTracksAndHidesAfterSevenAndAQuarterSeconds) {
  AppRun& r = Begin();
  auto& bar = *panel->progressBar.Get();
  ASSERT_TRUE(controller->Randomize());
  // Waits add up through this test: 3.25, 4.35, 6.85 and 7.35 s, each a little past the moment it
  // checks apart from the first, which sits in the middle of the progress track. That track starts
  // at 0.25 s and lasts 6 s.
  r.driver.Wait(0.25f + 3.0f);  // half the progress time: the circular ease-in is still slow
  const float half = bar.transform().LocalScale().x;
  EXPECT_GT(half, 0.05f);
  EXPECT_LT(half, 0.25f) << "1 - sqrt(1 - 0.25) is about 0.13";
  EXPECT_TRUE(panel->particle->IsEmitting());
  r.driver.Wait(1.1f);  // past 4.25
  EXPECT_FALSE(panel->particle->IsEmitting());
  r.driver.Wait(2.5f);  // past 6.75
  // The content goes first and the panel's own object half a second later, so both are checked at
  // the same instant to catch them being hidden together.
  EXPECT_FALSE(*r.driver.IsActive("RandomizePanel/Content"));
  EXPECT_TRUE(*r.driver.IsActive("RandomizePanel"));
  r.driver.Wait(0.5f);  // past 7.25
  EXPECT_FALSE(*r.driver.IsActive("RandomizePanel"));
  EXPECT_FALSE(panel->IsAnimating());
  EXPECT_EQ(bar.transform().LocalScale().x, 0.0f) << "ready for the next time";

  ASSERT_TRUE(controller->Randomize());  // and it runs again
  r.driver.Wait(0.3f);
  // Two sets at the start plus one for each of the two runs. Only 0.3 s is needed, as the set is
  // added when the look is swapped and not when the panel ends.
  EXPECT_EQ(Sets(), 4u);
}

// The confetti flies behind the panel's words and picture: every flake is drawn before them.
TEST_F(Randomize, ConfettiIsDrawnBehindTheWords) {
  AppRun& r = Begin();
  // Colours of their own, so each one's vertices can be told apart in the draw list.
  const glm::vec4 flake{0.11f, 0.22f, 0.33f, 1}, words{0.44f, 0.55f, 0.66f, 1};
  panel->particle->colors = {flake};
  for (const char* name : {"RandomizePanel/Content/Title", "RandomizePanel/Content/Message"})
    Find<Text>(name).color = words;
  Find<Icon>("RandomizePanel/Content/Icon").color = words;
  ASSERT_TRUE(controller->Randomize());
  r.driver.Wait(1.0f);
  ASSERT_FALSE(panel->particle->Particles().empty());
  DrawList list;
  UiSystem::Of(r.scene).BuildDrawList(list);
  // The position in the vertex list stands for drawing order, later being on top. firstWord starts
  // at the list's size, so if no word was drawn it stays there and the ASSERT_LT below fails
  // instead of the test passing on nothing.
  std::size_t lastFlake = 0, firstWord = list.vertices.size(), flakes = 0;
  for (std::size_t i = 0; i < list.vertices.size(); ++i) {
    // The top byte is masked off on both sides, so a vertex is matched by its colour alone and a
    // half-faded flake still counts.
    const std::uint32_t rgb = list.vertices[i].color & 0x00ffffffu;
    if (rgb == (PackColor(flake) & 0x00ffffffu)) lastFlake = i, ++flakes;
    if (rgb == (PackColor(words) & 0x00ffffffu)) firstWord = std::min(firstWord, i);
  }
  ASSERT_GT(flakes, 0u);
  ASSERT_LT(firstWord, list.vertices.size());
  EXPECT_LT(lastFlake, firstWord) << "a flake is drawn over the words";
}

TEST_F(Randomize, WithoutCreditTheAdIsOfferedAndItsRewardGivesFiveCredits) {
  AppRun& r = Begin();
  r.driver.Wait(0.4f);  // the first ad has loaded
  controller->SetCredits(0);
  const glm::vec4 primary = Primary();
  // Taken once the first ad is in, so that an equal count later proves the offer used that ad.
  const int loads = ads->LoadCount();
  EXPECT_FALSE(controller->Randomize());
  r.driver.Frame();
  EXPECT_TRUE(Find<RewardedAdView>("RewardedAdView").IsPlaying());
  EXPECT_FALSE(*r.driver.IsActive("RandomizePanel"));
  EXPECT_EQ(controller->randomizeCredit, 0);
  EXPECT_EQ(Primary(), primary);
  EXPECT_EQ(Sets(), 2u);
  EXPECT_EQ(ads->LoadCount(), loads) << "the loaded ad was shown, no new request";

  // The clip lasts 1 s, so the reward is given while the ad is still open; closing it is a
  // separate step below.
  r.driver.Wait(1.1f);
  EXPECT_EQ(controller->randomizeCredit, 5);
  EXPECT_EQ(Primary(), primary) << "a reward does not randomize by itself";

  controller->SetCredits(2);
  r.driver.Wait(0.4f);  // the next ad loads after the close... once the clip is closed
  ASSERT_TRUE(r.driver.Tap("AdCloseButton"));
  r.driver.Wait(0.4f);
  controller->SetCredits(0);
  controller->Randomize();
  r.driver.Wait(1.2f);
  EXPECT_EQ(controller->randomizeCredit, 5) << "the credit becomes 5 whatever it was";
}

TEST_F(Randomize, ThreeRandomizationsAddThreeSetsAndResetBringsTheDefaultsBack) {
  AppRun& r = Begin();
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(controller->Randomize());
    // Each run is left to finish before the next begins. Three are possible because a first start
    // gives three credits, which is also why the count ends at 0.
    r.driver.Wait(RandomizePanel::kTotalSeconds + 0.1f);
  }
  EXPECT_EQ(controller->randomizeCredit, 0);
  ASSERT_EQ(Sets(), 5u);
  const auto sets = r.app.diceSets->GetSets();
  EXPECT_EQ(r.app.diceSets->GetActiveDiceSet(), sets.back());
  // Sets 0 and 1 were there from the start; 2 to 4 are the randomized ones, and they must stay
  // editable like a set the user made.
  for (std::size_t i = 2; i < 5; ++i) EXPECT_FALSE(sets[i]->immutable);

  // From the side view, which showed itself with the credit changes.
  EXPECT_TRUE(Find<RandomizeSideView>("RandomizeSideView").IsOpened());
  ASSERT_TRUE(r.driver.Tap("SideResetButton"));
  const FloorSetting& floor = r.app.floors->GetActiveFloorSetting();
  EXPECT_EQ(floor.material->Name(), "WoodHard");
  // The floor's own default is the yardstick, so the test holds if the wood's default colour
  // changes.
  EXPECT_EQ(floor.material->color(), floor.defaultColor);
  for (const auto& [role, color] : r.app.uiColors->DefaultColors())
    EXPECT_EQ(r.app.uiColors->GetUiColor(role), color) << static_cast<int>(role);
  EXPECT_EQ(r.app.diceSets->GetActiveDiceSet(), sets.front());
  EXPECT_EQ(Sets(), 5u) << "the randomized sets stay";
  const auto names = env.analytics->Names();
  EXPECT_NE(std::find(names.begin(), names.end(), "randomize_reset_side_view"), names.end());
}

TEST_F(Randomize, PopupLogsEachWayOutWithItsFlag) {
  AppRun& r = Begin();
  auto& popup = Find<RandomizePopup>("RandomizePopup");
  // The flag given to Open must come back as the first parameter of the opening event and of
  // whichever event closes the popup. The later openings pass false, so a flag left over from this
  // one would be noticed.
  popup.Open(true);
  EXPECT_TRUE(Logged("randomize_popup_opened", "true"));
  r.driver.Wait(0.5f);
  EXPECT_EQ(r.driver.TextOf("RandomizePopup/Dialog/Content/Credits/CreditView/CountDownView/CreditCount").Value(), "3");
  ASSERT_TRUE(r.driver.Tap("RandomizePopup/Dialog/Content/CancelButton"));
  EXPECT_TRUE(Logged("randomize_popup_closed_cancel", "true"));
  r.driver.Wait(0.6f);
  EXPECT_FALSE(popup.IsOpen());

  // A count other than 0 is needed to see that opening the popup resets it, whatever button is
  // pressed afterwards.
  Stats::SetTimesRolledSinceRandomize(12);
  popup.Open(false);
  EXPECT_EQ(Stats::TimesRolledSinceRandomize(), 0);
  r.driver.Wait(0.5f);
  ASSERT_TRUE(r.driver.Tap("RandomizePopup/Dialog/Content/RandomizeButton"));
  EXPECT_TRUE(Logged("randomize_popup_closed_randomize", "false"));
  // One less than the 3 shown earlier: cancelling cost nothing, randomizing cost one.
  EXPECT_EQ(controller->randomizeCredit, 2);
  EXPECT_EQ(Stats::TimesRandomized(), 1);
  // The animation panel has to be gone before the popup is opened again and tapped.
  r.driver.Wait(RandomizePanel::kTotalSeconds);

  popup.Open(false);
  r.driver.Wait(0.5f);
  // TapAt takes pixels while the point is given in canvas units, so it is converted; this keeps
  // the tap near the corner at any canvas scale.
  r.driver.TapAt(r.driver.CanvasToPixel({20, 20}));  // outside the box
  EXPECT_TRUE(Logged("randomize_popup_closed_overlay", "false"));
}

// Without a credit the popup's randomize button plays an ad: the popup says so before the tap,
// and words itself as before once credits are back.
TEST_F(Randomize, PopupWithoutCreditSaysAnAdWillPlay) {
  AppRun& r = Begin();
  r.driver.Wait(0.4f);  // the first ad has loaded
  auto& popup = Find<RandomizePopup>("RandomizePopup");
  const std::string message = "RandomizePopup/Dialog/Content/Message";
  const std::string caption = "RandomizePopup/Dialog/Content/RandomizeButton/Label";
  popup.Open(false);
  r.driver.Wait(0.5f);
  EXPECT_EQ(r.driver.TextOf(message).Value(), RandomizePopup::kMessage);
  EXPECT_EQ(r.driver.TextOf(caption).Value(), "Randomize");
  ASSERT_TRUE(r.driver.Tap("RandomizePopup/Dialog/Content/CancelButton"));
  r.driver.Wait(0.6f);

  // The credits are changed while the popup is closed, so the new wording must be in place when it
  // next opens.
  controller->SetCredits(0);
  popup.Open(false);
  r.driver.Wait(0.5f);
  // Only the key words are looked for, so the sentence can be reworded; the button's caption is
  // compared in full.
  const std::string said = r.driver.TextOf(message).Value();
  EXPECT_NE(said.find("video ad"), std::string::npos) << said;
  EXPECT_EQ(r.driver.TextOf(caption).Value(), "Watch ad");
  ASSERT_TRUE(r.driver.Tap("RandomizePopup/Dialog/Content/RandomizeButton"));
  r.driver.Frame();
  EXPECT_TRUE(Find<RewardedAdView>("RewardedAdView").IsPlaying()) << "what it said happens";
  r.driver.Wait(1.1f);
  // An ASSERT, since the wording checked after the next opening depends on these credits having
  // arrived.
  ASSERT_EQ(controller->randomizeCredit, 5);
  ASSERT_TRUE(r.driver.Tap("AdCloseButton"));
  r.driver.Wait(0.6f);

  popup.Open(false);
  r.driver.Wait(0.5f);
  EXPECT_EQ(r.driver.TextOf(message).Value(), RandomizePopup::kMessage);
  EXPECT_EQ(r.driver.TextOf(caption).Value(), "Randomize");
}

TEST_F(Randomize, CreditBadgeShowsTheCountOrTheVideoIcon) {
  AppRun& r = Begin();
  auto& badge = Find<RandomizeCreditView>("Customization/Body/Page/RandomizeButton/CreditView");
  struct Case {
    int credit;
    bool count;
  } cases[] = {{5, true}, {1, true}, {0, false}, {-1, false}};
  for (const Case& c : cases) {
    // The badge is driven directly here, which lets it be given -1. From 1 up it shows the number,
    // at 0 and below the icon, and the hidden text is still kept up to date.
    badge.SetCredit(c.credit);
    EXPECT_EQ(badge.creditCount->GetText(), std::to_string(c.credit));
    EXPECT_EQ(badge.countDownView->ActiveSelf(), c.count) << c.credit;
    EXPECT_EQ(badge.iconView->ActiveSelf(), !c.count) << c.credit;
  }
  controller->SetCredits(0);  // the screen's badge follows the credits
  EXPECT_TRUE(badge.iconView->ActiveSelf());
  (void)r;
}

TEST_F(Randomize, SideViewSlidesOutAndTheNextCreditChangeShowsItAtOnce) {
  AppRun& r = Begin();
  auto& side = Find<RandomizeSideView>("RandomizeSideView");
  auto& content = (*r.driver.Find("RandomizeSideView/Content", true))->RequireComponent<RectTransform>();
  EXPECT_FALSE(side.IsOpened()) << "out of the way at start";
  // The credit change from 3 to 2 is what opens the view; no frame runs before the position is
  // checked, so it must be in place at once.
  ASSERT_TRUE(controller->Randomize());
  EXPECT_TRUE(side.IsOpened());
  EXPECT_EQ(content.anchoredPosition.x, RandomizeSideView::kOpenX);
  EXPECT_EQ(side.creditView->creditCount->GetText(), "2");
  r.driver.Wait(RandomizePanel::kTotalSeconds + 0.1f);

  ASSERT_TRUE(r.driver.Tap("SideDismissButton"));
  r.driver.Wait(0.3f);
  EXPECT_FALSE(side.IsOpened());
  EXPECT_FLOAT_EQ(content.anchoredPosition.x, RandomizeSideView::kDismissedX);

  // The tap reaches the roll button only if the dismissed view no longer covers it.
  ASSERT_TRUE(r.driver.Tap("RollButton"));  // nothing in the way any more
  r.driver.Wait(0.1f);
  controller->SetCredits(1);
  EXPECT_TRUE(side.IsOpened());
  EXPECT_EQ(content.anchoredPosition.x, RandomizeSideView::kOpenX) << "at once, without a slide";

  controller->SetCredits(0);
  // The log must have grown before its last name is trusted to come from this tap and not from an
  // earlier step.
  const auto before = env.analytics->Names().size();
  r.driver.Wait(3.0f);
  ASSERT_TRUE(r.driver.Tap("SideRandomizeButton"));
  const auto names = env.analytics->Names();
  ASSERT_GT(names.size(), before);
  EXPECT_EQ(names.back(), "randomize_ad_opened_side_view");
}

TEST_F(Randomize, CustomizationButtonRandomizesOnTheRollingScreenOrOffersTheAd) {
  AppRun& r = Begin();
  r.TapAndSettle("ConfigButton");
  ASSERT_TRUE(r.driver.Tap("Customization/Body/Page/RandomizeButton"));
  // The tap only starts the slide back to the rolling screen. The credit is spent once that ends,
  // within the half second waited next.
  EXPECT_EQ(controller->randomizeCredit, 3) << "randomized before the slide ended";
  r.driver.Wait(0.5f);
  EXPECT_TRUE(*r.driver.IsActive("Main"));
  EXPECT_FALSE(*r.driver.IsActive("Customization"));
  EXPECT_EQ(controller->randomizeCredit, 2);
  EXPECT_EQ(env.analytics->Names().back(), "randomized_customization_panel");
  EXPECT_EQ(Stats::TimesRandomized(), 1);
  r.driver.Wait(RandomizePanel::kTotalSeconds);

  r.TapAndSettle("ConfigButton");
  // Set after the screen has opened, so the button has to act on the credits at the moment of the
  // tap.
  controller->SetCredits(0);
  ASSERT_TRUE(r.driver.Tap("Customization/Body/Page/RandomizeButton"));
  r.driver.Wait(0.5f);
  EXPECT_TRUE(*r.driver.IsActive("Customization")) << "the screen stays";
  EXPECT_EQ(env.analytics->Names().back(), "randomize_ad_opened_customization_panel");
  // Only about half of the 1 s clip has played at this point.
  ASSERT_TRUE(r.driver.Tap("AdCloseButton"));  // early: no reward
  r.driver.Wait(0.5f);
  EXPECT_EQ(controller->randomizeCredit, 0);

  // This button sits on the customization screen, so it can be tapped only because the ad offer
  // left that screen open.
  ASSERT_TRUE(r.driver.Tap("ResetRandomizationButton"));
  EXPECT_EQ(r.app.diceSets->GetActiveDiceSet(), r.app.diceSets->GetSets().front());
  EXPECT_EQ(env.analytics->Names().back(), "randomize_reset_customization_panel");
}

}  // namespace
}  // namespace tumbo
