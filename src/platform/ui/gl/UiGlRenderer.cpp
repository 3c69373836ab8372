#include "platform/render/GlDialect.h"

#include "platform/ui/gl/UiGlRenderer.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "platform/render/ProgramBinaries.h"
#include "platform/render/Texture.h"
#include "platform/ui/Font.h"

namespace tumbo {
namespace {

const char* kVertexSource = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScale;
// A glyph page's texture holds only its top rows: v over the whole page becomes v over them
// (a power of two, so the texels looked up are the same ones).
uniform float uRowScale;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = vec2(aUv.x, aUv.y * uRowScale);
  vColor = aColor;
  gl_Position = vec4(aPosition * uScale - 1.0, 0.0, 1.0);
}
)";

// One fragment shader per kind of texture, chosen per command: a software rasterizer runs both
// sides of a branch on a uniform, and a plain fill needs no texture fetch at all.
const char* kPlainFragmentSource = R"(
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

const char* kImageFragmentSource = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTexture, vUv); }
)";

const char* kCoverageFragmentSource = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = vec4(vColor.rgb, vColor.a * texture(uTexture, vUv).r); }
)";

Result<GLuint> Compile(GLenum kind, const std::string& full) {
  GLuint s = glCreateShader(kind);
  const char* text = full.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    glDeleteShader(s);
    return Failure{std::string("interface shader does not compile: ") + log};
  }
  return s;
}

struct Program {
  GLuint id = 0;
  GLint scaleLoc = -1;
  GLint rowScaleLoc = -1;
};

/// The program of these full sources: the kept binary of an earlier start, else compiled (and
/// kept for the next).
Result<Program> Link(const std::string& vertex, const std::string& fragment) {
  const ProgramBinaries kept(vertex, fragment);
  Program p;
  p.id = glCreateProgram();
  if (!kept.Load(p.id)) {
    glDeleteProgram(p.id);
    auto vs = Compile(GL_VERTEX_SHADER, vertex);
    if (!vs) return Failure{vs.Error()};
    auto fs = Compile(GL_FRAGMENT_SHADER, fragment);
    if (!fs) {
      glDeleteShader(*vs);
      return Failure{fs.Error()};
    }
    p.id = glCreateProgram();
    glAttachShader(p.id, *vs);
    glAttachShader(p.id, *fs);
    kept.BeforeLink(p.id);
    glLinkProgram(p.id);
    glDeleteShader(*vs);
    glDeleteShader(*fs);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
      glDeleteProgram(p.id);
      return Failure{"interface shader does not link"};
    }
    kept.Store(p.id);
  }
  p.scaleLoc = glGetUniformLocation(p.id, "uScale");
  p.rowScaleLoc = glGetUniformLocation(p.id, "uRowScale");
  glUseProgram(p.id);
  glUniform1f(p.rowScaleLoc, 1.0f);
  if (GLint textureLoc = glGetUniformLocation(p.id, "uTexture"); textureLoc >= 0) glUniform1i(textureLoc, 0);
  glUseProgram(0);
  return p;
}

enum ProgramKind { kPlain, kImage, kCoverage, kProgramKinds };

// The fewest rows a glyph page's texture holds. Its rows are this doubled, up to the page's
// height: both powers of two, so that scaling v to them is exact.
constexpr int kMinPageRows = 64;
static_assert((GlyphAtlas::kPageSize & (GlyphAtlas::kPageSize - 1)) == 0, "glyph pages are a power of two tall");

}  // namespace

struct UiGlRenderer::Impl {
  Program programs[kProgramKinds];
  GLuint vao = 0, vbo = 0, ebo = 0, white = 0;
  struct ImageEntry {
    GLuint texture = 0;
    std::weak_ptr<const Texture> owner;
  };
  std::unordered_map<const Texture*, ImageEntry> images;
  struct PageEntry {
    GLuint texture = 0;
    /// The page's clears its texture was last zeroed for, and how many of the page's blocks it
    /// holds since.
    std::uint64_t clears = ~0ull;
    std::size_t blocks = 0;
    /// The page's top rows the texture holds (a power of two; it grows with the page's shelves).
    int rows = 0;
  };
  std::vector<PageEntry> pages;

  ~Impl() {
    for (auto& [k, e] : images) glDeleteTextures(1, &e.texture);
    for (auto& p : pages) glDeleteTextures(1, &p.texture);
    if (white) glDeleteTextures(1, &white);
    if (ebo) glDeleteBuffers(1, &ebo);
    if (vbo) glDeleteBuffers(1, &vbo);
    if (vao) glDeleteVertexArrays(1, &vao);
    for (const Program& p : programs)
      if (p.id) glDeleteProgram(p.id);
  }

  GLuint ImageTexture(const std::shared_ptr<const Texture>& tex) {
    auto& e = images[tex.get()];
    if (e.texture && e.owner.lock() == tex) return e.texture;
    if (!e.texture) glGenTextures(1, &e.texture);
    e.owner = tex;
    glBindTexture(GL_TEXTURE_2D, e.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const auto& px = tex->Pixels();
    // Stored as plain bytes: the overlay writes sRGB values as they are.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex->Width(), tex->Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    GLint wrap = tex->Desc().repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (tex->Desc().mipmaps) {
      glGenerateMipmap(GL_TEXTURE_2D);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    } else {
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    tex->ReleasePixels();  // the driver's copy is the one drawn; a generated image can be made again
    return e.texture;
  }

  /// The texture of page `index` with every glyph in it, and what v is multiplied by for it
  /// (the page's height over the rows the texture holds).
  GLuint PageTexture(int index, float& rowScale) {
    rowScale = 1.0f;
    const auto& atlasPages = GlyphAtlas::Instance().Pages();
    if (index < 0 || static_cast<std::size_t>(index) >= atlasPages.size()) return white;
    if (pages.size() < atlasPages.size()) pages.resize(atlasPages.size());
    const auto& page = atlasPages[static_cast<std::size_t>(index)];
    PageEntry& e = pages[static_cast<std::size_t>(index)];
    if (!e.texture) {
      glGenTextures(1, &e.texture);
      glBindTexture(GL_TEXTURE_2D, e.texture);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    // Most of a page stays empty for long (the rolling screen's text takes a few rows): the
    // texture holds the rows in use, and is made anew, twice as tall, when they outgrow it.
    int rows = kMinPageRows;
    while (rows < page.rows && rows < page.height) rows *= 2;
    rows = std::min(rows, page.height);
    if (rows > e.rows) {
      glBindTexture(GL_TEXTURE_2D, e.texture);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, page.width, rows, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
      e.rows = rows;
      e.clears = ~0ull;  // zeroed and every glyph uploaded again below
    }
    rowScale = static_cast<float>(page.height) / static_cast<float>(e.rows);
    if (e.clears == page.clears && e.blocks == page.blocks.size()) return e.texture;
    glBindTexture(GL_TEXTURE_2D, e.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (e.clears != page.clears) {
      ZeroPage(page.width, e.rows);
      e.clears = page.clears;
      e.blocks = 0;
    }
    // Only the glyphs added since: each block from its own bytes.
    for (; e.blocks < page.blocks.size(); ++e.blocks) {
      const GlyphAtlas::Block& b = page.blocks[e.blocks];
      glTexSubImage2D(GL_TEXTURE_2D, 0, b.x, b.y, b.width, b.height, GL_RED, GL_UNSIGNED_BYTE, page.bytes.data() + b.offset);
    }
    return e.texture;
  }

  // Zeroes the bound page texture a band of rows at a time, so that no page-sized buffer is
  // ever made for it.
  static void ZeroPage(int width, int height) {
    constexpr int kBandRows = 64;
    const std::vector<std::uint8_t> zeros(static_cast<std::size_t>(width) * kBandRows, 0);
    for (int y = 0; y < height; y += kBandRows)
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, width, std::min(kBandRows, height - y), GL_RED, GL_UNSIGNED_BYTE,
                      zeros.data());
  }

  void PurgeImages() {
    for (auto it = images.begin(); it != images.end();) {
      if (it->second.owner.expired()) {
        glDeleteTextures(1, &it->second.texture);
        it = images.erase(it);
      } else {
        ++it;
      }
    }
  }
};

UiGlRenderer::UiGlRenderer() : _impl(std::make_unique<Impl>()) {}
UiGlRenderer::~UiGlRenderer() = default;

Result<std::unique_ptr<UiGlRenderer>> UiGlRenderer::Create() {
  std::unique_ptr<UiGlRenderer> r(new UiGlRenderer());
  Impl& g = *r->_impl;
  const std::string vertex = gl::ShaderHeader() + kVertexSource;
  const char* fragmentSources[kProgramKinds] = {kPlainFragmentSource, kImageFragmentSource, kCoverageFragmentSource};
  for (int k = 0; k < kProgramKinds; ++k) {
    auto p = Link(vertex, gl::ShaderHeader() + fragmentSources[k]);
    if (!p) return Failure{p.Error()};
    g.programs[k] = *p;
  }

  glGenVertexArrays(1, &g.vao);
  glGenBuffers(1, &g.vbo);
  glGenBuffers(1, &g.ebo);
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, color)));
  glBindVertexArray(0);

  glGenTextures(1, &g.white);
  glBindTexture(GL_TEXTURE_2D, g.white);
  const std::uint8_t white[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return r;
}

void UiGlRenderer::Draw(const DrawList& list, int fbWidth, int fbHeight) {
  _drawCalls = 0;
  Impl& g = *_impl;
  if (list.commands.empty() || list.width <= 0 || list.height <= 0) return;
  float sx = static_cast<float>(fbWidth) / static_cast<float>(list.width);
  float sy = static_cast<float>(fbHeight) / static_cast<float>(list.height);

  glViewport(0, 0, fbWidth, fbHeight);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_SCISSOR_TEST);
  for (const Program& p : g.programs) {
    glUseProgram(p.id);
    glUniform2f(p.scaleLoc, 2.0f / static_cast<float>(list.width), 2.0f / static_cast<float>(list.height));
  }
  glActiveTexture(GL_TEXTURE0);
  int bound = -1;
  // The coverage program's row scale as last set (0: not this frame yet).
  float pageRowScale = 1.0f, boundRowScale = 0.0f;

  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(UiVertex)), list.vertices.data(),
               GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.indices.size() * sizeof(std::uint32_t)),
               list.indices.data(), GL_STREAM_DRAW);

  std::unordered_map<const Texture*, const std::shared_ptr<const Texture>*> owners;
  for (const auto& img : list.images) owners[img.get()] = &img;

  for (const UiDrawCommand& cmd : list.commands) {
    if (cmd.indexCount == 0) continue;
    UiClipRect c = cmd.clip;
    int x0 = static_cast<int>(std::floor(std::max(0.0f, c.x0) * sx));
    int y0 = static_cast<int>(std::floor(std::max(0.0f, c.y0) * sy));
    int x1 = static_cast<int>(std::ceil(std::min(static_cast<float>(list.width), c.x1) * sx));
    int y1 = static_cast<int>(std::ceil(std::min(static_cast<float>(list.height), c.y1) * sy));
    if (x1 <= x0 || y1 <= y0) continue;
    glScissor(x0, y0, x1 - x0, y1 - y0);

    // An image whose texture is gone draws as a plain fill, as over a white texel.
    GLuint tex = 0;
    int kind = kPlain;
    if (cmd.texture.kind == UiTextureKind::Image && cmd.texture.image) {
      auto it = owners.find(cmd.texture.image);
      if (it != owners.end()) {
        tex = g.ImageTexture(*it->second);
        kind = kImage;
      }
    } else if (cmd.texture.kind == UiTextureKind::GlyphPage) {
      tex = g.PageTexture(cmd.texture.page, pageRowScale);
      kind = kCoverage;
    }
    if (kind != bound) {
      glUseProgram(g.programs[kind].id);
      bound = kind;
    }
    if (kind == kCoverage && pageRowScale != boundRowScale) {
      glUniform1f(g.programs[kCoverage].rowScaleLoc, pageRowScale);
      boundRowScale = pageRowScale;
    }
    if (tex) glBindTexture(GL_TEXTURE_2D, tex);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<std::uintptr_t>(cmd.firstIndex) * sizeof(std::uint32_t)));
    ++_drawCalls;
  }
  glBindVertexArray(0);
  glUseProgram(0);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  g.PurgeImages();
}

}  // namespace tumbo
