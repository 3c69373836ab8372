#pragma once
// Base of everything an interface element draws (images, texts, icons). A graphic draws while
// its object is active in the hierarchy and the component is enabled (SetEnabled(false) hides it
// without hiding its children). Its colour is multiplied by a tint that buttons animate for their
// states, so a graphic's own colour stays what the scene or a theme set.
//
// What a finger must hit may be smaller to the eye than to the raycast: minHitSize grows the area
// the raycast hits about the rectangle's centre (a small arrow glyph with a finger-sized target).
// Neighbours are kept apart by their layout, so that grown areas never share a point.

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/host/Component.h"
#include "platform/ui/RectTransform.h"

namespace tumbo {

class UiPainter;

class Graphic : public Component {
 public:
  /// sRGB colour with straight alpha.
  glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
  /// Whether the pointer raycast can hit this graphic (fully transparent graphics still can).
  bool raycastTarget = true;
  /// The raycast hits at least this much about the rectangle's centre (0: the rectangle alone), in
  /// canvas units of the interface at its base size (UiSystem::TouchScale), however its parents
  /// are scaled. Controls a finger must hit get kMinTouch (TouchTarget.h).
  glm::vec2 minHitSize{0.0f, 0.0f};

  [[nodiscard]] glm::vec4 Tint() const { return _tint; }
  void SetTint(glm::vec4 tint) { _tint = tint; }
  /// Colour as drawn: colour times tint.
  [[nodiscard]] glm::vec4 DrawColor() const { return color * _tint; }

  [[nodiscard]] RectTransform& Rect() const { return *_rect; }

  /// Emits the graphic's triangles for its rectangle `rect` (own space).
  virtual void Populate(UiPainter& painter, const UiRect& rect) = 0;
  /// The rectangle `rect` (own space) grown about its centre to at least minHitSize.
  [[nodiscard]] UiRect HitRect(const UiRect& rect) const;
  /// Whether a point of own space hits the graphic; HitRect by default.
  [[nodiscard]] virtual bool HitTest(glm::vec2 localPoint, const UiRect& rect) const {
    return HitRect(rect).Contains(localPoint);
  }

  /// Adds a RectTransform to the object when it has none.
  void OnCreated() override;

 protected:
  Graphic() = default;

 private:
  RectTransform* _rect = nullptr;
  glm::vec4 _tint{1.0f, 1.0f, 1.0f, 1.0f};
};

}  // namespace tumbo
