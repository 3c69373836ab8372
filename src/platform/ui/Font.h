#pragma once
// Fonts for interface text and icons, rasterised by FreeType into one shared glyph atlas.
//
// Text uses Inter (Debian's fonts-inter); icons use the Material Icons font
// (fonts-material-design-icons-iconfont). Glyphs are rasterised on first use at a whole pixel
// size and kept in the atlas; when the atlas is full it is emptied at the start of the next draw
// list and refilled. Inter carries its kerning only in GPOS tables, which FreeType's kerning call
// does not read, so text is set without kerning. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

namespace tumbo {

enum class FontFace { Regular, Medium, SemiBold, Bold, Icons };

struct GlyphInfo {
  /// False when the font has no glyph for the code point (nothing is drawn, advance may be 0).
  bool found = false;
  /// False when the atlas had no room this frame; drawn on a later frame.
  bool inAtlas = false;
  int page = 0;
  glm::vec2 uvTopLeft{0.0f};
  glm::vec2 uvBottomRight{0.0f};
  /// Bitmap size and offset from the pen position on the baseline (y up), pixels.
  int width = 0;
  int height = 0;
  int bearingX = 0;
  int bearingY = 0;
  /// Pen advance, pixels.
  float advance = 0.0f;
};

struct FontMetrics {
  /// Pixels above the baseline (positive) and below it (negative), and the line pitch.
  float ascender = 0.0f;
  float descender = 0.0f;
  float lineHeight = 0.0f;
};

class Font {
 public:
  /// The font of that face, loaded on first use; nullptr (and one warning in the log) when its
  /// file is missing.
  static Font* Get(FontFace face);
  /// The file the face is read from, searched in the usual Debian font folders
  /// ($TUMBO_FONT_DIR first when set); empty when none exists.
  static std::string PathOf(FontFace face);

  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  /// The glyph of `codepoint` at `pixelSize` (the em size in pixels, at least 1).
  const GlyphInfo& Glyph(char32_t codepoint, int pixelSize);
  [[nodiscard]] FontMetrics Metrics(int pixelSize);
  /// Kerning between two glyphs in pixels (0 for Inter, see above).
  [[nodiscard]] float Kerning(char32_t left, char32_t right, int pixelSize);
  [[nodiscard]] bool HasGlyph(char32_t codepoint) const;

 private:
  struct Impl;
  explicit Font(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> _impl;
};

/// The pages of coverage bytes the glyphs live in (one byte per texel). A page is not kept as a
/// whole: it holds the glyphs written since it was last emptied, each with its own bytes, and
/// every texel outside them is 0. A backend starts a page's texture from zeros and uploads the
/// glyphs it has not uploaded yet.
class GlyphAtlas {
 public:
  static constexpr int kPageSize = 1024;
  static constexpr int kMaxPages = 4;

  /// One glyph's block of texels and where its bytes start in Page::bytes (w x h, first row
  /// first, no gaps).
  struct Block {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    std::size_t offset = 0;
  };

  struct Page {
    int width = kPageSize;
    int height = kPageSize;
    /// Rows from the top that the glyphs' shelves take so far; every row below is 0.
    int rows = 0;
    /// In the order they were written.
    std::vector<Block> blocks;
    std::vector<std::uint8_t> bytes;
    /// Changes each time the page was emptied: its texels are all 0 again, and `blocks` starts
    /// anew.
    std::uint64_t clears = 0;
  };

  static GlyphAtlas& Instance();

  [[nodiscard]] const std::vector<Page>& Pages() const { return _pages; }
  /// Changes each time the atlas was emptied; cached glyph positions of an older generation are
  /// stale.
  [[nodiscard]] std::uint64_t Generation() const { return _generation; }
  /// Reserves a w x h block (plus padding). False when full: the atlas is then emptied at the next
  /// BeginFrame.
  bool Allocate(int w, int h, int& page, int& x, int& y);
  void Write(int page, int x, int y, int w, int h, const std::uint8_t* src, int pitch);
  /// Called before a draw list is built: empties the atlas if it ran full.
  void BeginFrame();

 private:
  GlyphAtlas() = default;
  void Clear();
  struct Shelf {
    int y = 0;
    int height = 0;
    int x = 0;
  };
  std::vector<Page> _pages;
  std::vector<std::vector<Shelf>> _shelves;
  std::vector<int> _nextShelfY;
  std::uint64_t _generation = 1;
  bool _full = false;
};

/// Decodes UTF-8; malformed bytes become U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

}  // namespace tumbo
