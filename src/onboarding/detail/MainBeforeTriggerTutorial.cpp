/*
 * Turns a trigger zone into an arrow pose, a name in the instruction and an animator flag. The
 * constructor fills a fixed table of poses, OnCreated fetches the animator, and SetTrigger uses
 * both. The text and arrow must be assigned before OnCreated, which asserts them, and SetTrigger
 * may only follow after that.
 */
#include "onboarding/detail/MainBeforeTriggerTutorial.h"

#include <string>

#include <glm/trigonometric.hpp>

#include "platform/host/Assert.h"
#include "platform/host/SceneObject.h"
#include "platform/tween/Animator.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "rules/TriggerHelper.h"

namespace tumbo {
namespace {

ArrowPosition Pose(float x, float y, float degreesAboutZ) {
  return {{x, y}, glm::angleAxis(glm::radians(degreesAboutZ), glm::vec3(0.0f, 0.0f, 1.0f))};
}

}  // namespace

// Left and right poses mirror each other: x changes sign and the angles add up to half a turn, as
// 120 and 60 do.
MainBeforeTriggerTutorial::MainBeforeTriggerTutorial()
    : _arrowPositions{{Trigger::LeftBottom, Pose(-240.0f, 350.0f, -120.0f)},
                      {Trigger::RightBottom, Pose(240.0f, 350.0f, -60.0f)},
                      {Trigger::LeftTop, Pose(-165.0f, 720.0f, 120.0f)},
                      {Trigger::RightTop, Pose(165.0f, 720.0f, 60.0f)}} {}

void MainBeforeTriggerTutorial::OnCreated() {
  _animator = Object().GetComponent<Animator>();
  TUMBO_ASSERT(_animator, "MainBeforeTriggerTutorial needs an Animator on its object");
  TUMBO_ASSERT(text && arrow, "MainBeforeTriggerTutorial needs its text and arrow set");
}

void MainBeforeTriggerTutorial::SetTrigger(Trigger trigger) {
  // at() throws for a zone without an entry, so a new Trigger value needs a pose in the
  // constructor's table.
  const ArrowPosition& pose = _arrowPositions.at(trigger);
  arrow->anchoredPosition = pose.position;
  arrow->Object().transform().SetLocalRotation(pose.rotation);
  const std::string::size_type at = text->text.find("{0}");
  if (at != std::string::npos) text->text.replace(at, 3, TriggerHelper::GetDescription(trigger));
  _animator->SetBool(Animator::StringToHash(TriggerName(trigger)), true);
}

}  // namespace tumbo
