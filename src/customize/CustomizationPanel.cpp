/*
 * Connects the customization screen's buttons to the controllers, popups and other screens.
 * OnCreated stores the pointers that the handlers later use, mostly without a check, so it has to
 * run before them. A set to edit or add reaches the editor through the DiceSetController, which is
 * called before the screen switch. Work that belongs on the main screen travels as a callback of
 * SwitchPanel instead.
 */
#include "customize/CustomizationPanel.h"

#include "look/DiceSetController.h"
#include "randomize/RandomizeController.h"
#include "platform/host/Assert.h"
#include "platform/host/Scene.h"
#include "platform/services/UrlOpener.h"
#include "platform/settings/Settings.h"
#include "dialogs/ConsentPopup.h"
#include "dialogs/ContactPopup.h"
#include "customize/detail/DiceSetDisplay.h"
#include "randomize/RandomizeCreditView.h"
#include "onboarding/TutorialPopup.h"
#include "services/AnalyticsController.h"
#include "services/ConsentController.h"
#include "shell/UIController.h"

namespace tumbo {

void CustomizationPanel::OnCreated() {
  Scene& scene = GetScene();
  _uiController = &scene.RequireComponent<UIController>(UIController::kObjectName);
  _diceSetController = &scene.RequireComponent<DiceSetController>(DiceSetController::kObjectName);
  _adapter = Object().GetComponentInChildren<DiceSetOverviewAdapter>(true);
  TUMBO_ASSERT(_adapter, "the customization screen needs a DiceSetOverviewAdapter below it");
  _adapter->OnDiceSetEditListener.Subscribe(*this, [this](DiceSetPtr set) { OnUpdateDiceSet(std::move(set)); });
  _contactPopup = &scene.RequireComponent<ContactPopup>(ContactPopup::kObjectName);
  _consentPopup = &scene.RequireComponent<ConsentPopup>(ConsentPopup::kObjectName);
  _randomizeController = &scene.RequireComponent<RandomizeController>(RandomizeController::kObjectName);
  // A popup assigned beforehand is kept. This lookup is not asserted, so the pointer can stay null
  // and the tutorial handler checks it.
  if (!tutorialPopup) tutorialPopup = scene.FindComponent<TutorialPopup>(TutorialPopup::kObjectName);
  _randomizeController->OnRandomizeCreditChangedListener.Subscribe(*this, [this](int credit) {
    UpdateRandomizeCreditView(credit);
  });
}

void CustomizationPanel::OnFirstActive() {
  _contactPopup->Initialize();
  _consentPopup->Initialize();
  // Fills the badge with the current credit, as the subscription made in OnCreated reports later
  // changes.
  UpdateRandomizeCreditView(_randomizeController->randomizeCredit);
}

void CustomizationPanel::OnOpening() {
  _adapter->Refresh();
  // Read again at each opening, so an answer given in the meantime shows up the next time the
  // screen opens.
  if (dataUseButton) dataUseButton->SetActive(ConsentController::GetConsentState() != ConsentState::Unknown);
}

void CustomizationPanel::OnUpdateDiceSet(DiceSetPtr diceSet) {
  // Must come before the switch: the editor asks the controller for its set while opening, and
  // without one it logs an error and stays empty.
  _diceSetController->StartUpdate(std::move(diceSet));
  _uiController->SwitchPanel(UiScreen::Customization, UiScreen::DiceSetInput, false, nullptr);
}

void CustomizationPanel::OnAddDiceSetButtonClicked() {
  _diceSetController->Create(false);
  _uiController->SwitchPanel(UiScreen::Customization, UiScreen::DiceSetInput, false, nullptr);
}

void CustomizationPanel::OnTutorialButtonClicked() {
  // The callback captures a copy of the pointer, not the panel. With no popup the screen still
  // switches, and nothing is offered.
  TutorialPopup* offer = tutorialPopup;
  _uiController->SwitchPanel(UiScreen::Customization, UiScreen::Main, false, [offer] {
    if (offer) offer->Open(false);
  });
}

void CustomizationPanel::OnCustomizeFloorButtonClicked() {
  _uiController->SwitchPanel(UiScreen::Customization, UiScreen::Floor, false, nullptr);
}

void CustomizationPanel::OnCustomizeButtonsButtonClicked() {
  _uiController->SwitchPanel(UiScreen::Customization, UiScreen::Button, false, nullptr);
}

void CustomizationPanel::OnPrivacyButtonClicked() {
  AnalyticsController::LogPrivacyPolicyLinkOpenedFromCustomization();
  (void)Urls::Open(Settings::Current().privacyPolicyUrl);  // failures are logged
}

void CustomizationPanel::OnDataUseButtonClicked() { _consentPopup->Open(); }

void CustomizationPanel::OnContactButtonClicked() { _contactPopup->Open(); }

void CustomizationPanel::GoBack() {
  // The || stops at the first popup that closes, so one press closes at most one of them and the
  // screen stays.
  if (_contactPopup->CancelIfOpen() || _consentPopup->DismissIfOpen()) return;
  Exit();
}

void CustomizationPanel::OnRandomizeButtonClicked() {
  // With a credit of 0 Randomize runs at once and the screen stays; with 1 or more it waits for
  // the callback of the switch.
  if (_randomizeController->randomizeCredit <= 0) {
    _randomizeController->Randomize();
    AnalyticsController::LogRandomizeAdOpenedFromCustomizationPanel();
    return;
  }
  // The new look arrives on the rolling screen, once it is in view.
  _uiController->SwitchPanel(UiScreen::Customization, UiScreen::Main, false, [this] {
    AnalyticsController::LogRandomizedFromCustomizationPanel();
    _randomizeController->Randomize();
  });
}

void CustomizationPanel::OnResetRandomizationButtonClicked() {
  _randomizeController->Reset();
  // Runs after the reset, so the cards are rebuilt from the restored state.
  _adapter->Refresh();
  AnalyticsController::LogRandomizeResetFromCustomizationPanel();
}

void CustomizationPanel::UpdateRandomizeCreditView(int credit) {
  if (creditView) creditView->SetCredit(credit);
}

void CustomizationPanel::Exit() { _uiController->SwitchPanel(UiScreen::Customization, UiScreen::Main, false, nullptr); }

}  // namespace tumbo
