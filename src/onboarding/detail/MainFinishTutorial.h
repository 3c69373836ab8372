#pragma once
// Ends the tutorial from a button on its overlays: the final overlay's "Got it" and the
// "End tour" link of the others. Finds the tutorial controller by its scene name when created.

#include "platform/host/Component.h"

namespace tumbo {

class TutorialController;

class MainFinishTutorial final : public Component {
 public:
  void Finish();
  void OnCreated() override;

 private:
  friend class SceneObject;
  MainFinishTutorial() = default;

  TutorialController* _tutorialController = nullptr;
};

}  // namespace tumbo
