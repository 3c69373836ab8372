#pragma once
// The randomize feature (object "RandomizeController"): the credits ("RandomizeCreditKey" in the
// preferences store, 3 on a first start), a randomization for one credit — a new harmonious look
// computed at once and applied behind the animation panel once it covers the screen — the
// rewarded-ad offer when no credit is left, the recharge to 5 on the ad's reward, and the reset
// to the default floor, interface colours and first built-in dice set. Main thread only.

#include <string_view>

#include "look/RandomColors.h"
#include "platform/host/Component.h"
#include "platform/host/Event.h"

namespace tumbo {

class AdController;
class DiceController;
class DiceSetController;
class FloorCustomizationController;
class UiCustomizationController;

/// What the randomizer needs of its full-screen animation (RandomizePanel).
class RandomizeAnimation {
 public:
  virtual ~RandomizeAnimation() = default;
  /// Plays the animation; raises OnAnimationEndedListener once the panel covers the screen.
  virtual void Animate() = 0;
  Event<> OnAnimationEndedListener;
};

class RandomizeController final : public Component {
 public:
  static constexpr std::string_view kObjectName = "RandomizeController";
  static constexpr std::string_view RandomizeCreditKey = "RandomizeCreditKey";
  /// Credits of a first start.
  static constexpr int kStartCredits = 3;
  /// Credits after a watched ad, whatever was left.
  static constexpr int kRechargeCredits = 5;

  using OnRandomizeCreditChanged = Event<int>::Handler;
  /// Raised by every SetCredits with the new count.
  Event<int> OnRandomizeCreditChangedListener;
  /// Credits left; replaced at start by the stored value.
  int randomizeCredit = 5;
  /// The animation panel (set by the scene before the controller is created).
  RandomizeAnimation* randomizePanel = nullptr;

  /// Stores the count and raises the event.
  void SetCredits(int credits);
  /// With a credit: computes a new look, starts the animation, spends the credit and answers
  /// true (the look changes when the panel covers the screen). Without: offers the rewarded ad
  /// and answers false; nothing else changes.
  bool Randomize();
  /// Applies the look of the last Randomize: interface colours, a new dice set (appended and
  /// made active), a floor drawn from the list in the new colour, and all six dice in play.
  void ApplyRandomColors();
  /// The default floor in its default colour, the default interface colours, the first dice set.
  /// Sets made by randomizations stay.
  void Reset();
  /// The ad's reward: the credits become 5.
  void RechargeRandomizationCredit() { SetCredits(kRechargeCredits); }

  [[nodiscard]] RandomColors& Colors() { return _randomColors; }

  void OnCreated() override;

 private:
  friend class SceneObject;
  RandomizeController() = default;

  AdController* _adController = nullptr;
  DiceSetController* _diceSetController = nullptr;
  UiCustomizationController* _uiCustomizationController = nullptr;
  FloorCustomizationController* _floorCustomizationController = nullptr;
  DiceController* _diceController = nullptr;
  RandomColors _randomColors;
};

}  // namespace tumbo
