#pragma once
// One Material icon, centred in the element's rectangle and tinted by the colour.

#include <string>
#include <string_view>

#include "platform/ui/Graphic.h"

namespace tumbo {

class Icon : public Graphic {
 public:
  /// Glyph size in canvas units; 0 fits the shorter side of the rectangle.
  float size = 0.0f;

  /// Shows the named icon (see MaterialIcons.h); asserts that the name is listed.
  void SetIcon(std::string_view name);
  [[nodiscard]] const std::string& IconName() const { return _name; }
  [[nodiscard]] char32_t Codepoint() const { return _codepoint; }

  void Populate(UiPainter& painter, const UiRect& rect) override;

 protected:
  friend class SceneObject;
  Icon() { raycastTarget = false; }

 private:
  std::string _name;
  char32_t _codepoint = 0;
};

}  // namespace tumbo
