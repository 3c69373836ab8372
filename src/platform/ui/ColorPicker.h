#pragma once
// An HSV colour picker drawn by code: a hue ring and, inside it, a saturation/value square
// (saturation left to right, value bottom to top), both anti-aliased, each with a handle filled
// with what it stands for. It holds the colour as h, s, v (0..1) and raises
// OnColorChangedListener with the RGB colour on every change the user drags and on every
// ApplyColor().
//
// A press on the ring edits the hue, a press on the square saturation and value; the part
// pressed keeps being edited for the whole drag, wherever the pointer goes (the square clamps to
// its edges). Presses elsewhere are not taken. Hue 0 (red) is to the right of the centre and hue
// grows counter-clockwise.
//
// Without saturation (SetWithSaturation(false)) only the ring shows and s and v stay 1: pure hues.
//
// It takes the keyboard focus: Left and Right turn the hue by `hueStep` (Right counter-clockwise,
// wrapping), Up and Down move the value by `valueStep` (clamped; the hue without the square).

#include <optional>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/host/Event.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerEvents.h"

namespace tumbo {

/// h, s, v in 0..1 of an RGB colour (alpha ignored); hue 0 for greys.
glm::vec3 RgbToHsv(glm::vec4 rgb);
/// The opaque RGB colour of h (wrapped into 0..1), s, v.
glm::vec4 HsvToRgb(float h, float s, float v);

class ColorPicker final : public Graphic,
                          public IPointerDownHandler,
                          public IPointerUpHandler,
                          public IInitializePotentialDragHandler,
                          public IBeginDragHandler,
                          public IDragHandler,
                          public IEndDragHandler,
                          public IAdjustHandler {
 public:
  float h = 0.0f;
  float s = 1.0f;
  float v = 1.0f;
  /// Width of the hue ring as a share of the picker's radius.
  float ringShare = 0.17f;
  /// Space between the ring and the square, as a share of the radius.
  float gapShare = 0.07f;
  /// What one arrow key changes: a share of the ring, a share of the value.
  float hueStep = 1.0f / 72.0f;
  float valueStep = 0.05f;

  Event<glm::vec4> OnColorChangedListener;

  /// The RGB colour of h, s, v.
  [[nodiscard]] glm::vec4 Color() const { return HsvToRgb(h, s, v); }
  /// Sets h, s, v from a colour (no event; call ApplyColor to show and report it).
  void SetColor(glm::vec4 rgb);
  /// Shows h, s, v and raises the colour-changed event.
  void ApplyColor();

  [[nodiscard]] bool WithSaturation() const { return _withSaturation; }
  /// Shows or hides the square; hiding sets s and v to 1. Then applies the colour.
  void SetWithSaturation(bool withSaturation);

  /// What a press at an own-space point would edit.
  enum class Part { None, Ring, Square };
  [[nodiscard]] Part PartAt(glm::vec2 localPoint) const;
  /// The hue at an own-space point (its angle about the centre).
  [[nodiscard]] float HueAt(glm::vec2 localPoint) const;
  /// Saturation and value at an own-space point, clamped to the square.
  [[nodiscard]] glm::vec2 SaturationValueAt(glm::vec2 localPoint) const;
  /// Own-space centre of the ring handle and of the square handle.
  [[nodiscard]] glm::vec2 RingHandle() const;
  [[nodiscard]] glm::vec2 SquareHandle() const;
  /// The part being edited by the current press, if any.
  [[nodiscard]] Part Editing() const { return _editing; }

  void Populate(UiPainter& painter, const UiRect& rect) override;
  [[nodiscard]] bool HitTest(glm::vec2 localPoint, const UiRect& rect) const override;

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  bool OnAdjust(glm::ivec2 step) override;
  [[nodiscard]] bool TakesFocus() const override { return true; }

 private:
  friend class SceneObject;
  ColorPicker() = default;

  struct Geometry {
    glm::vec2 centre{0.0f};
    float outer = 0.0f;
    float inner = 0.0f;
    /// Half the square's side.
    float half = 0.0f;
  };
  [[nodiscard]] Geometry Measure(const UiRect& rect) const;
  [[nodiscard]] Geometry Measure() const;
  [[nodiscard]] std::optional<glm::vec2> ToLocal(glm::vec2 pixel) const;
  void EditAt(glm::vec2 pixel);

  bool _withSaturation = true;
  Part _editing = Part::None;
};

}  // namespace tumbo
