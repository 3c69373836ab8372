#pragma once
// The middle of the add-rule screen: what the rigged roll must produce. One page per rule kind
// (the combination frame and four sum frames) in a sideways slider, with the kind picker above
// whose arrows slide to the neighbouring kind. Frames are made once, when the view is created,
// and keep their inputs for as long as the screen lives. Every frame follows the dice count.
//
// Children: "RulePicker", "Slider". Its look: ResultViewLayout.cpp.

#include <functional>
#include <map>
#include <vector>

#include "platform/host/Component.h"
#include "platform/host/Scene.h"
#include "records/RuleRecords.h"
#include "rulescreens/detail/Slider.h"
#include "shell/UiKit.h"

namespace tumbo {

class CombinationFrame;
class RetainsAmountOfDice;
class RulePicker;
class SumFrame;

class ResultView final : public Component, public Slider::ISliderContentProvider {
 public:
  /// Builds the combination frame into the given root.
  Template combinationFrameTemplate;
  /// Builds one sum frame into the given root.
  Template sumFrameTemplate;

  /// Builds the result view `name` under `parent` with its picker, slider and frame templates.
  static ResultView& Build(SceneObject& parent, const UiPalette& palette);
  /// The height the view needs at `width` (canvas units): on a narrow canvas the combination
  /// page puts its buttons under the faces.
  [[nodiscard]] static float MinHeight(float width);

  RectTransform* GetFrame(int index) override;
  int GetFrameCount() override;
  /// Puts the page of the picker's kind in place (each time the add-rule screen opens).
  void Refresh();
  /// Tells every frame the dice count: the combination frame first, then the four sum frames.
  void SetAmountOfDice(int amount);
  /// A new record of the page on show with its kind and target; dice count and trigger are left
  /// at zero for the caller.
  [[nodiscard]] RulePtr GetRule() const;

  [[nodiscard]] RulePicker& Picker() const { return *_rulePicker; }
  [[nodiscard]] Slider& PageSlider() const { return *_slider; }

  void OnCreated() override;

 private:
  friend class SceneObject;
  ResultView() = default;

  RulePicker* _rulePicker = nullptr;
  Slider* _slider = nullptr;
  std::map<Rule, RectTransform*> _frameDict;
  std::map<Rule, std::function<RulePtr()>> _ruleGetters;
  std::vector<RetainsAmountOfDice*> _amountOfDiceListeners;
};

}  // namespace tumbo
