/*
 * Turns a credit into a new look in two stages. Randomize computes the colours into _randomColors
 * and starts the panel's animation; the panel's event later calls ApplyRandomColors, which copies
 * them to the interface, a new dice set and a floor. Credit changes made here go through
 * SetCredits, so the field, the stored preference and the listeners stay in step. OnCreated must
 * run first, because it looks up the controllers and makes the subscriptions that the rest depends
 * on.
 */
#include "randomize/RandomizeController.h"

#include <chrono>

#include "engine/DiceController.h"
#include "look/DiceSetController.h"
#include "look/FloorCustomizationController.h"
#include "look/UiCustomizationController.h"
#include "platform/host/Assert.h"
#include "platform/host/Random.h"
#include "platform/host/Scene.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Material.h"
#include "ads/AdController.h"

namespace tumbo {

void RandomizeController::OnCreated() {
  Scene& scene = GetScene();
  _adController = scene.FindComponent<AdController>(AdController::kObjectName);
  _diceSetController = scene.FindComponent<DiceSetController>(DiceSetController::kObjectName);
  _uiCustomizationController = scene.FindComponent<UiCustomizationController>(UiCustomizationController::kObjectName);
  _floorCustomizationController =
      scene.FindComponent<FloorCustomizationController>(FloorCustomizationController::kObjectName);
  _diceController = scene.FindComponent<DiceController>(DiceController::kObjectName);
  TUMBO_ASSERT(_adController && _diceSetController && _uiCustomizationController && _floorCustomizationController &&
                   _diceController,
               "RandomizeController needs AdController, DiceSetController, UiCustomizationController, "
               "FloorCustomizationController and DiceController in the scene before it is created");
  TUMBO_ASSERT(randomizePanel, "set RandomizeController::randomizePanel before the controller is created");

  _adController->OnRewardEarnedListener.Subscribe(*this, [this] { RechargeRandomizationCredit(); });
  randomizePanel->OnAnimationEndedListener.Subscribe(*this, [this] { ApplyRandomColors(); });
  // Takes 3 when nothing is stored and writes the value straight back, so listeners already
  // subscribed hear the starting count too.
  SetCredits(Prefs::GetInt(RandomizeCreditKey, kStartCredits));
}

void RandomizeController::SetCredits(int credits) {
  randomizeCredit = credits;
  Prefs::SetInt(RandomizeCreditKey, randomizeCredit);
  OnRandomizeCreditChangedListener.Invoke(randomizeCredit);
}

// The colours are drawn before Animate because the panel's event reads them later. With 1 credit
// left this call succeeds and leaves 0; the next call only offers the ad and returns false.
bool RandomizeController::Randomize() {
  if (randomizeCredit <= 0) {
    _adController->ShowRewardedAd();
    return false;
  }
  _randomColors.Randomize();
  randomizePanel->Animate();
  SetCredits(randomizeCredit - 1);
  return true;
}

void RandomizeController::ApplyRandomColors() {
  // The order pairs each role with a button colour by index: WARN takes 0, PRIMARY 1 and ACCENT 2.
  constexpr UiColor kRoles[] = {UiColor::WARN, UiColor::PRIMARY, UiColor::ACCENT};
  for (std::size_t i = 0; i < 3; ++i)
    _uiCustomizationController->SetUiColor(kRoles[i], _randomColors.buttonColors[i].Rgb());

  // The materials are filled in before EndUpdate and SetActiveDiceSet, so the set already has its
  // final colours when it becomes active.
  DiceSetPtr set = _diceSetController->Create(true);
  for (std::size_t i = 0; i < static_cast<std::size_t>(kDiceInSet); ++i) {
    DiceMaterial& material = *set->diceMaterials[i];
    material.primaryColor = SerializableColor::FromColor(_randomColors.dicePrimaries[i].Rgb());
    material.secondaryColor = SerializableColor::FromColor(_randomColors.diceSecondaries[i].Rgb());
    material.effect = _randomColors.diceEffects[i];
  }
  _diceSetController->EndUpdate(true);
  _diceSetController->SetActiveDiceSet(set);

  // A generator of its own, not the colours' one: the floor drawn does not shift their sequence.
  const auto& floors = _floorCustomizationController->GetFloorSettings();
  // Without floors this step is skipped, while the interface and dice still change.
  if (!floors.empty()) {
    Rng pick(static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    // The index relies on Next leaving out its upper bound: with 4 floors it must give 0 to 3.
    const FloorSetting& floor = floors[static_cast<std::size_t>(pick.Next(0, static_cast<std::int32_t>(floors.size())))];
    // The material is coloured before its floor becomes active, and the colour saved below is read
    // back from that same material.
    floor.material->SetColor(_randomColors.floorColor.Rgb());
    _floorCustomizationController->SetActiveFloorSetting(floor);
    _floorCustomizationController->SaveColor(floor.material->color());
  }

  _diceController->ActivateAllDice();
}

// Credits and the last computed colours are left alone; with no dice sets, the active set is not
// touched.
void RandomizeController::Reset() {
  _floorCustomizationController->Reset();
  _uiCustomizationController->ResetColors();
  const std::vector<DiceSetPtr> sets = _diceSetController->GetSets();
  if (!sets.empty()) _diceSetController->SetActiveDiceSet(sets.front());
}

}  // namespace tumbo
