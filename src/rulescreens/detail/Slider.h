#pragma once
// A sideways pager of one page at a time. The pages come from a content provider; three holders
// inside the moving strip "Content" ("LeftFrame", "MiddleFrame", "RightFrame", one strip width
// apart) carry the page on show and the one sliding in. A step slides the strip one width with
// the smooth ease, then puts the new page in the middle holder and the strip back in place.
//
// A step asked for while a slide runs first finishes that slide at once, so the page shown is
// always the one of the latest index.

#include <map>
#include <string>

#include "platform/host/Component.h"
#include "platform/tween/Tween.h"

namespace tumbo {

class RectTransform;
class SceneObject;

class Slider final : public Component {
 public:
  class ISliderContentProvider {
   public:
    virtual ~ISliderContentProvider() = default;
    /// The rectangle of page `index`.
    virtual RectTransform* GetFrame(int index) = 0;
    virtual int GetFrameCount() = 0;

   protected:
    ISliderContentProvider() = default;
  };

  static constexpr const char* Right = "Right";
  static constexpr const char* Left = "Left";

  /// Whether stepping past the last page goes to the first and back (set by the scene).
  bool shouldLoop = true;
  /// Seconds of one slide.
  float animationTime = 0.25f;

  void SetContentProvider(ISliderContentProvider* provider) { _contentProvider = provider; }
  /// Puts the page of the current index in the middle holder.
  void Refresh();
  void ToNext();
  void ToPrevious();
  /// Slides the page of the current index in from `direction` ("Right" or "Left").
  void AnimateNewFrame(const std::string& direction);
  /// Makes `frame` a child of `holder`, keeping its local placement, and shows it.
  static void AssignToParent(RectTransform& frame, SceneObject& holder);

  [[nodiscard]] int Index() const { return _index; }
  [[nodiscard]] RectTransform* CurrentFrame() const { return _currentFrame; }
  [[nodiscard]] bool IsSliding() const { return _slide.IsActive(); }

  void OnCreated() override;

 private:
  friend class SceneObject;
  Slider() = default;
  [[nodiscard]] float ContentPosition(const std::string& direction) const;

  ISliderContentProvider* _contentProvider = nullptr;
  int _index = 0;
  SceneObject* _middleFrame = nullptr;
  std::map<std::string, SceneObject*> _sideFrames;
  RectTransform* _currentFrame = nullptr;
  RectTransform* _contentRect = nullptr;
  TweenHandle _slide;
};

}  // namespace tumbo
