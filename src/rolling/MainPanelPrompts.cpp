// The rolling screen's prompts: the greeting at start and the randomize offer after a roll.

#include "services/Stats.h"
#include "dialogs/ConsentPopup.h"
#include "rolling/MainPanel.h"
#include "randomize/RandomizePopup.h"
#include "onboarding/TutorialController.h"
#include "onboarding/TutorialPopup.h"
#include "platform/host/Saturating.h"
#include "services/ConsentController.h"

namespace tumbo {
namespace {

/// A user back after this many whole days (or the short gap below while still new) is offered
/// the tour again.
constexpr int kReturningAfterDays = 7;
constexpr int kNewUserOpenings = 3;
constexpr int kNewUserReturningAfterDays = 1;

/// The introductory offer comes at the end of this roll ever, the look never randomized.
constexpr int kIntroductoryRoll = 7;
/// Ordinary offers: after more than this many rolls since the last randomization ...
constexpr int kRollsBetweenOffers = 40;
/// ... while at most this many randomizations were made.
constexpr int kMostRandomizationsOffered = 9;

}  // namespace

void MainPanel::SetUpPopups() {
  if (randomizePopup) randomizePopup->Initialize();
  if (tutorialPopup) tutorialPopup->Initialize();
  if (consentPopup) {
    consentPopup->Initialize();
    ConsentController::StartRegionCheck();
  }
}

void MainPanel::RunStartupPrompts() {
  if (!tutorialPopup) return;
  Stats::SetTimesOpened(SaturatingAdd(Stats::TimesOpened(), 1));
  const DateTime now = Stats::Now();
  if (!Stats::FirstOpen()) {
    Stats::SetFirstOpen(now);
    tutorialPopup->Open(true, [this] { OnWelcomeSkipped(); });
  } else if (std::optional<DateTime> last = Stats::LastOpen()) {
    const int days = Stats::WholeDaysSince(*last);
    if ((Stats::TimesOpened() <= kNewUserOpenings && days > kNewUserReturningAfterDays) || days > kReturningAfterDays)
      tutorialPopup->Open(false);
  }
  // Nothing else records the last start; without it a returning user would never be greeted.
  Stats::SetLastOpen(now);
}

void MainPanel::OnWelcomeSkipped() {
  if (consentPopup) consentPopup->OpenWhenRequired();
}

void MainPanel::RunAfterRollPrompts() {
  if (!randomizePopup) return;
  if (Stats::TimesRandomized() == 0 && Stats::TimesRolled() == kIntroductoryRoll) _introductoryOfferDue = true;
  // The tour's roll ends on the tour's own last card; an offer on top of it would hide it. The
  // introductory offer waits for the first roll after the tour.
  if (tutorialPopup && tutorialPopup->tutorialController && tutorialPopup->tutorialController->IsRunning()) return;
  if (_introductoryOfferDue) {
    _introductoryOfferDue = false;
    if (Stats::TimesRandomized() == 0) randomizePopup->Open(true);
  } else if (Stats::TimesRandomized() <= kMostRandomizationsOffered &&
             Stats::TimesRolledSinceRandomize() > kRollsBetweenOffers) {
    randomizePopup->Open(false);
  }
}

}  // namespace tumbo
