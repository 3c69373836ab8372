#pragma once
// The customization screen: the user's dice sets as cards (tap: make it the dice's look; edit,
// delete), a button that adds a set, the floor and interface-colour screens, the guided tour
// again, and the contact, privacy-policy and data-use links. Its look and the bindings of its controls:
// CustomizationPanelLayout.cpp.

#include "records/DiceSetRecords.h"
#include "shell/Openable.h"
#include "shell/UiKit.h"

namespace tumbo {

class ConsentPopup;
class ContactPopup;
class DiceSetController;
class DiceSetOverviewAdapter;
class RandomizeController;
class RandomizeCreditView;
class TutorialPopup;
class UIController;
struct ScreenEntry;

class CustomizationPanel final : public Openable {
 public:
  static void Build(SceneObject& screen, const ScreenEntry& entry, const UiPalette& palette);

  [[nodiscard]] UiScreen GetUiScreen() const override { return UiScreen::Customization; }
  /// Rebuilds the list of dice sets; shows the data-use button once the consent question was answered.
  void OnOpening() override;

  /// The edit button of a card: that set goes to the editor.
  void OnUpdateDiceSet(DiceSetPtr diceSet);
  void OnAddDiceSetButtonClicked();
  /// Slides back to the rolling screen and offers the tour there ("Need a heads-up?").
  void OnTutorialButtonClicked();
  void OnCustomizeFloorButtonClicked();
  void OnCustomizeButtonsButtonClicked();
  /// Logs the event and opens the privacy policy's address in the browser.
  void OnPrivacyButtonClicked();
  void OnDataUseButtonClicked();
  void OnContactButtonClicked();
  /// With a credit: slides to the rolling screen and randomizes there; without: the ad offer.
  void OnRandomizeButtonClicked();
  /// The default look back; the highlight moves to the first set.
  void OnResetRandomizationButtonClicked();
  void UpdateRandomizeCreditView(int credit);
  /// The credit badge on the randomize button (set by the layout).
  RandomizeCreditView* creditView = nullptr;
  void OnExitButtonClicked() { Exit(); }
  void Exit();
  /// Escape: cancels an open contact popup or dismisses an open consent popup; otherwise Exit.
  void GoBack() override;

  [[nodiscard]] DiceSetOverviewAdapter* Adapter() const { return _adapter; }

  void OnCreated() override;
  /// Initialises the contact and consent popups.
  void OnFirstActive() override;

  /// The tour's offer; found by its scene name at creation when not set.
  TutorialPopup* tutorialPopup = nullptr;
  /// Shown only while the consent state is known (set by the layout).
  SceneObject* dataUseButton = nullptr;

 private:
  friend class SceneObject;
  CustomizationPanel() = default;

  UIController* _uiController = nullptr;
  DiceSetController* _diceSetController = nullptr;
  DiceSetOverviewAdapter* _adapter = nullptr;
  ContactPopup* _contactPopup = nullptr;
  ConsentPopup* _consentPopup = nullptr;
  RandomizeController* _randomizeController = nullptr;
};

}  // namespace tumbo
