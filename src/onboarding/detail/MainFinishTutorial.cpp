/*
 * Looks up the tutorial controller once on creation and lets Finish end its tutorial, or do
 * nothing if none was found.
 */
#include "onboarding/detail/MainFinishTutorial.h"

#include "platform/host/Scene.h"
#include "onboarding/TutorialController.h"

namespace tumbo {

void MainFinishTutorial::OnCreated() {
  _tutorialController = GetScene().FindComponent<TutorialController>(TutorialController::kObjectName);
}

void MainFinishTutorial::Finish() {
  if (_tutorialController) _tutorialController->EndTutorial();
}

}  // namespace tumbo
