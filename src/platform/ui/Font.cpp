/*
 * Opens font faces on first use, renders their glyphs into shared atlas pages and decodes UTF-8
 * text. Font::Glyph answers from the font's own cache or renders the glyph, asks GlyphAtlas for a
 * spot and copies the bitmap there. Cached texture coordinates hold for one atlas generation:
 * Clear raises the number, and each font drops its cache at its next Glyph call. A full atlas is
 * emptied in BeginFrame and not in Allocate, so spots handed out earlier in a frame stay valid.
 */
#include "platform/ui/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "platform/log/Log.h"

namespace tumbo {
namespace {

FT_Library Library() {
  // Initialised once; a failure leaves null for good, which Font::Get checks before opening a
  // face.
  static FT_Library library = [] {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) Log::Error("FreeType could not be initialised; interface text is not drawn");
    return lib;
  }();
  return library;
}

std::string_view FileName(FontFace face) {
  switch (face) {
    case FontFace::Regular: return "Inter-Regular.otf";
    case FontFace::Medium: return "Inter-Medium.otf";
    case FontFace::SemiBold: return "Inter-SemiBold.otf";
    case FontFace::Bold: return "Inter-Bold.otf";
    case FontFace::Icons: return "MaterialIcons-Regular.ttf";
  }
  return {};
}

}  // namespace

struct Font::Impl {
  FT_Face face = nullptr;
  int currentSize = 0;
  std::uint64_t generation = 0;
  std::unordered_map<std::uint64_t, GlyphInfo> glyphs;

  void SetSize(int px) {
    // A FreeType face has one current size, shared by metrics, kerning and rendering, so each of
    // them sets it first and repeats cost nothing.
    if (px == currentSize) return;
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px));
    currentSize = px;
  }
};

std::string Font::PathOf(FontFace face) {
  std::string name(FileName(face));
  std::vector<std::filesystem::path> dirs;
  // Put first, so a font found in this directory wins over the system ones; an empty variable is
  // ignored.
  if (const char* env = std::getenv("TUMBO_FONT_DIR"); env && *env) dirs.emplace_back(env);
  if (face == FontFace::Icons) {
    dirs.emplace_back("/usr/share/fonts/truetype/material-design-icons-iconfont");
    dirs.emplace_back("/usr/share/fonts-material-design-icons-iconfont/font");
  } else {
    dirs.emplace_back("/usr/share/fonts/opentype/inter");
    dirs.emplace_back("/usr/share/fonts/truetype/inter");
  }
  for (const auto& d : dirs) {
    std::error_code ec;
    // The error_code form does not throw on a directory that cannot be read; the search just moves
    // on.
    if (std::filesystem::exists(d / name, ec)) return (d / name).string();
  }
  return {};
}

Font* Font::Get(FontFace face) {
  // Both arrays are indexed by the enum's value, so another face needs them enlarged.
  static std::array<std::unique_ptr<Font>, 5> fonts;
  static std::array<bool, 5> tried{};
  auto i = static_cast<std::size_t>(face);
  // Marked before loading, so a missing font is searched for and logged once, and later calls
  // return null straight away.
  if (!tried[i]) {
    tried[i] = true;
    std::string path = PathOf(face);
    FT_Face ftFace = nullptr;
    if (path.empty() || !Library() || FT_New_Face(Library(), path.c_str(), 0, &ftFace) != 0) {
      Log::Warning("font " + std::string(FileName(face)) +
                   " not found (install fonts-inter and fonts-material-design-icons-iconfont); its text is not drawn");
    } else {
      // Makes character lookups take Unicode code points, which is what HasGlyph, Kerning and
      // Glyph pass in.
      FT_Select_Charmap(ftFace, FT_ENCODING_UNICODE);
      auto impl = std::make_unique<Impl>();
      impl->face = ftFace;
      fonts[i].reset(new Font(std::move(impl)));
    }
  }
  return fonts[i].get();
}

Font::Font(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}

Font::~Font() {
  if (_impl && _impl->face) FT_Done_Face(_impl->face);
}

// Index 0 is FreeType's answer for a character the face does not have.
bool Font::HasGlyph(char32_t codepoint) const { return FT_Get_Char_Index(_impl->face, codepoint) != 0; }

FontMetrics Font::Metrics(int pixelSize) {
  _impl->SetSize(std::max(1, pixelSize));
  // FreeType gives these in 64ths of a pixel: 832 is 13 pixels.
  const FT_Size_Metrics& m = _impl->face->size->metrics;
  return {static_cast<float>(m.ascender) / 64.0f, static_cast<float>(m.descender) / 64.0f,
          static_cast<float>(m.height) / 64.0f};
}

float Font::Kerning(char32_t left, char32_t right, int pixelSize) {
  if (!FT_HAS_KERNING(_impl->face)) return 0.0f;
  _impl->SetSize(std::max(1, pixelSize));
  FT_Vector k{};
  FT_Get_Kerning(_impl->face, FT_Get_Char_Index(_impl->face, left), FT_Get_Char_Index(_impl->face, right),
                 FT_KERNING_DEFAULT, &k);
  return static_cast<float>(k.x) / 64.0f;
}

// The returned reference points into the cache. It survives later insertions, but not the clear
// that follows a change of atlas generation, so it should not be kept across frames.
const GlyphInfo& Font::Glyph(char32_t codepoint, int pixelSize) {
  pixelSize = std::clamp(pixelSize, 1, 1024);
  GlyphAtlas& atlas = GlyphAtlas::Instance();
  if (_impl->generation != atlas.Generation()) {
    _impl->glyphs.clear();
    _impl->generation = atlas.Generation();
  }
  // The size fills the low 16 bits, which the clamp to 1024 guarantees it fits: U+0041 at 16
  // pixels is 0x410010.
  std::uint64_t key = (static_cast<std::uint64_t>(codepoint) << 16) | static_cast<std::uint64_t>(pixelSize);
  auto it = _impl->glyphs.find(key);
  // A character the font lacks is remembered as missing, while one that was found but had no room
  // in the atlas is rendered and tried again.
  if (it != _impl->glyphs.end() && (it->second.inAtlas || !it->second.found)) return it->second;

  GlyphInfo info;
  _impl->SetSize(pixelSize);
  FT_UInt index = FT_Get_Char_Index(_impl->face, codepoint);
  if (index != 0 && FT_Load_Glyph(_impl->face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) == 0) {
    FT_GlyphSlot slot = _impl->face->glyph;
    info.found = true;
    info.advance = static_cast<float>(slot->advance.x) / 64.0f;
    info.width = static_cast<int>(slot->bitmap.width);
    info.height = static_cast<int>(slot->bitmap.rows);
    info.bearingX = slot->bitmap_left;
    info.bearingY = slot->bitmap_top;
    if (info.width == 0 || info.height == 0) {
      info.inAtlas = true;  // nothing to draw (a space)
    } else {
      int page = 0, x = 0, y = 0;
      // When there is no room, inAtlas stays false but advance and size are already set, so text
      // can still be measured.
      if (atlas.Allocate(info.width, info.height, page, x, y)) {
        // Copied right away, because the next FT_Load_Glyph on this face overwrites the slot's
        // bitmap.
        atlas.Write(page, x, y, info.width, info.height, slot->bitmap.buffer, slot->bitmap.pitch);
        float size = static_cast<float>(GlyphAtlas::kPageSize);
        info.page = page;
        info.inAtlas = true;
        info.uvTopLeft = {static_cast<float>(x) / size, static_cast<float>(y) / size};
        info.uvBottomRight = {static_cast<float>(x + info.width) / size, static_cast<float>(y + info.height) / size};
      }
    }
  }
  return _impl->glyphs[key] = info;
}

GlyphAtlas& GlyphAtlas::Instance() {
  static GlyphAtlas atlas;
  return atlas;
}

bool GlyphAtlas::Allocate(int w, int h, int& page, int& x, int& y) {
  // An empty texel on every side puts two between neighbours, so filtered sampling does not pick
  // up the next glyph.
  const int pad = 1;
  int needW = w + 2 * pad, needH = h + 2 * pad;
  // Leaves _full alone: emptying the atlas would not make an oversized glyph fit.
  if (needW > kPageSize || needH > kPageSize) return false;
  // Going one past the last page lets the loop open a new one, up to kMaxPages. The three vectors
  // grow together and share the index p.
  for (std::size_t p = 0; p <= _pages.size() && p < static_cast<std::size_t>(kMaxPages); ++p) {
    if (p == _pages.size()) {
      _pages.emplace_back();
      _shelves.emplace_back();
      _nextShelfY.push_back(0);
    }
    // Shelf packing: the first shelf tall enough (and not much taller) with room left.
    for (Shelf& s : _shelves[p]) {
      // The glyph must need at least three quarters of the shelf's height: a shelf of 20 takes 15
      // to 20 rows but not 14, which limits wasted space.
      if (needH <= s.height && needH * 4 >= s.height * 3 && s.x + needW <= kPageSize) {
        page = static_cast<int>(p);
        x = s.x + pad;
        y = s.y + pad;
        s.x += needW;
        return true;
      }
    }
    if (_nextShelfY[p] + needH <= kPageSize) {
      // The new shelf starts with its free position already past this glyph.
      Shelf s{_nextShelfY[p], needH, needW};
      _nextShelfY[p] += needH;
      _pages[p].rows = _nextShelfY[p];
      _shelves[p].push_back(s);
      page = static_cast<int>(p);
      x = pad;
      y = s.y + pad;
      return true;
    }
  }
  // Only noted here; clearing now would reuse spots that glyphs looked up earlier in the frame
  // still refer to.
  _full = true;
  return false;
}

void GlyphAtlas::Write(int page, int x, int y, int w, int h, const std::uint8_t* src, int pitch) {
  Page& p = _pages.at(static_cast<std::size_t>(page));
  // Records where the block's bytes will begin, so it has to come before they are appended.
  p.blocks.push_back({x, y, w, h, p.bytes.size()});
  for (int row = 0; row < h; ++row) {
    // Source rows lie pitch bytes apart, which can be more than w, so they are copied one at a
    // time and stored without gaps.
    const std::uint8_t* line = src + static_cast<std::ptrdiff_t>(row) * pitch;
    p.bytes.insert(p.bytes.end(), line, line + w);
  }
}

void GlyphAtlas::BeginFrame() {
  // Has to run before the frame's first glyph lookup, since it makes earlier texture coordinates
  // invalid.
  if (_full) Clear();
}

void GlyphAtlas::Clear() {
  for (Page& p : _pages) {
    p.rows = 0;
    p.blocks.clear();
    p.bytes.clear();
    ++p.clears;
  }
  for (auto& s : _shelves) s.clear();
  for (auto& y : _nextShelfY) y = 0;
  // Tells each font that its cached positions are void; the pages themselves stay and are filled
  // again from the top.
  ++_generation;
  _full = false;
}

// Malformed input never stops the decoding: a bad byte becomes U+FFFD and reading resumes at the
// next one. The bytes C3 A9 give 3 from the first and 0x29 from the second, (3 << 6) | 0x29 =
// U+00E9.
std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    auto b = static_cast<unsigned char>(text[i]);
    char32_t cp = 0xfffd;
    std::size_t len = 1;
    if (b < 0x80) {
      cp = b;
    } else if ((b >> 5) == 0x6) {
      len = 2;
    } else if ((b >> 4) == 0xe) {
      len = 3;
    } else if ((b >> 3) == 0x1e) {
      len = 4;
    }
    if (len > 1) {
      // A sequence cut off by the end of the text yields U+FFFD for its first byte, and the bytes
      // left are then judged on their own.
      if (i + len > text.size()) {
        cp = 0xfffd;
        len = 1;
      } else {
        // Strips the length marker from the first byte, leaving 5, 4 or 3 payload bits for lengths
        // 2, 3 and 4.
        char32_t v = b & (0x7f >> len);
        bool ok = true;
        for (std::size_t k = 1; k < len; ++k) {
          auto c = static_cast<unsigned char>(text[i + k]);
          if ((c >> 6) != 0x2) {
            ok = false;
            break;
          }
          v = (v << 6) | (c & 0x3f);
        }
        if (ok) {
          cp = v;
        } else {
          // Skips only the first byte, so a good character after it is not swallowed: C3 41 gives
          // U+FFFD and then A.
          len = 1;
        }
      }
    }
    out.push_back(cp);
    i += len;
  }
  return out;
}

}  // namespace tumbo
