#pragma once
// A run of text (UTF-8) set in Inter inside the element's rectangle: aligned, optionally wrapped
// at spaces, optionally shrunk to fit. Glyphs are rasterised at the canvas's pixel size, so text
// stays crisp at every window size. Texts are not raycast targets unless asked.

#include <memory>
#include <string>

#include "platform/ui/Font.h"
#include "platform/ui/Graphic.h"

namespace tumbo {

namespace detail {
struct TextLayoutResult;
}

enum class TextAlign {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

class Text : public Graphic {
 public:
  std::string text;
  /// Em size in canvas units.
  float fontSize = 32.0f;
  FontFace face = FontFace::Regular;
  TextAlign alignment = TextAlign::MiddleCenter;
  /// Break lines at spaces (and inside words longer than a line) to fit the width.
  bool wrap = true;
  /// Multiple of the font's line pitch.
  float lineSpacing = 1.0f;
  /// > 0: shrink the size, down to this, until the text fits the rectangle.
  float minFontSize = 0.0f;
  /// A soft halo behind the glyphs that keeps the text readable on any background: its colour
  /// (alpha 0 = none) and how far it reaches beyond the glyphs' edges, canvas units.
  glm::vec4 haloColor{0.0f, 0.0f, 0.0f, 0.0f};
  float haloWidth = 0.0f;

  void SetText(std::string value) { text = std::move(value); }
  [[nodiscard]] const std::string& GetText() const { return text; }

  /// Size the text takes when set at most `maxWidth` wide (canvas units), at the current canvas
  /// scale.
  [[nodiscard]] glm::vec2 PreferredSize(float maxWidth = 1e9f) const;
  /// The font size used in the last drawn frame (differs from fontSize when shrunk to fit).
  [[nodiscard]] float ShownFontSize() const { return _shownSize; }

  void Populate(UiPainter& painter, const UiRect& rect) override;
  ~Text() override;

 protected:
  friend class SceneObject;
  Text();

 private:
  struct Cache;
  std::unique_ptr<Cache> _cache;
  float _shownSize = 0.0f;
};

}  // namespace tumbo
