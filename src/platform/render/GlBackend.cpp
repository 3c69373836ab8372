#include "platform/render/GlDialect.h"

#include "platform/render/GlBackend.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <thread>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/gtc/type_ptr.hpp>
#include <glm/mat3x3.hpp>

#include "platform/log/Log.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/OffscreenContext.h"
#include "platform/render/ProgramBinaries.h"
#include "platform/render/Shader.h"
#include "platform/render/ShaderSource.h"
#include "platform/render/Texture.h"
#include "platform/render/TextureCache.h"
#include "platform/render/detail/MipChain.h"
#include "platform/storage/Files.h"

namespace tumbo {
namespace {

constexpr GLint kShadowUnit = 15;
// The floor's baked light (three targets, see floor.frag).
constexpr GLint kBakedUnit = 11;
// Not a ShaderSwitch of the plan: the backend's own pass that writes the baked light.
constexpr std::uint32_t kBakePass = 1u << 31;
// Uploads bind on their own unit so they never disturb the units a draw has set up.
constexpr GLint kUploadUnit = 14;

// Whether writes to an sRGB target are encoded. The desktop switches it (the interface writes its
// sRGB values as they are); GLES always encodes, so there the interface draws on a plain target.
void EncodeSrgbWrites(bool on) {
#ifdef __EMSCRIPTEN__
  (void)on;
#else
  if (on)
    glEnable(GL_FRAMEBUFFER_SRGB);
  else
    glDisable(GL_FRAMEBUFFER_SRGB);
#endif
}

// The multisampled picture's colour: a texture where the desktop resolves the changed part of a
// frame itself (see ResolveRegion), a renderbuffer on GLES (which cannot sample one).
#ifdef __EMSCRIPTEN__
constexpr GLenum kMsaaColorKind = GL_RENDERBUFFER;
#else
constexpr GLenum kMsaaColorKind = GL_TEXTURE_2D_MULTISAMPLE;
#endif

#ifndef __EMSCRIPTEN__
// Copies texels (and samples) as stored between two images of the frame's size and format: only
// inside `part`, or all width x height of them.
void CopyTexels(GLuint from, GLenum fromKind, GLuint to, GLenum toKind, const std::vector<PictureRect>* part, int width,
                int height) {
  if (!part) {
    glCopyImageSubData(from, fromKind, 0, 0, 0, 0, to, toKind, 0, 0, 0, 0, width, height, 1);
    return;
  }
  for (const PictureRect& r : *part)
    glCopyImageSubData(from, fromKind, 0, r.x, r.y, 0, to, toKind, 0, r.x, r.y, 0, r.width, r.height, 1);
}
#endif

// Multisampling when the settings leave it to the platform (render.msaa not set). On a software
// rasterizer (llvmpipe, four threads) 4x MSAA made a rolling frame at 540 x 960 cost about 1.4x
// the process CPU of one without it and the edge pass (2x is rounded up to 4x there); the edge
// pass keeps the dice's outlines smooth. GPUs multisample in hardware.
constexpr int kGpuSamples = 4;
constexpr int kSoftwareSamples = 0;

bool IsPowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

/// The current context renders on the CPU (Mesa's llvmpipe or softpipe).
bool SoftwareRenderer() {
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  std::string_view n = name ? name : "";
  return n.find("llvmpipe") != std::string_view::npos || n.find("softpipe") != std::string_view::npos;
}

float ToLinear(float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); }

// A shader variant: its ShaderSwitch bits, and the loop lengths of those that have one.
std::uint32_t VariantKey(std::uint32_t switches, const FramePlan& plan) {
  std::uint32_t key = switches;
  if (switches & kGlowLit) key |= static_cast<std::uint32_t>(plan.glowSlots) << 8;
  if (switches & kContactShaded) key |= static_cast<std::uint32_t>(plan.contactSlots) << 16;
  return key;
}

std::string VariantDefines(std::uint32_t switches, const FramePlan& plan) {
  std::string d;
  if (switches & kShadowed) d += "#define SHADOWED\n";
  if (switches & kGlowLit) d += "#define GLOW_SLOTS " + std::to_string(plan.glowSlots) + "\n";
  if (switches & kContactShaded) d += "#define CONTACT_SLOTS " + std::to_string(plan.contactSlots) + "\n";
  if (switches & kLacquered) d += "#define LACQUER\n";
  if (switches & kBakedLight) d += "#define BAKED_LIGHT\n";
  if (switches & kBakePass) d += "#define BAKE_LIGHT\n";
  return d;
}

/// For the log: "Tumbo/Floor [shadowed, glow 1, contact 6]".
std::string VariantName(std::uint32_t switches, const FramePlan& plan) {
  std::string n;
  auto add = [&n](const std::string& part) { n += (n.empty() ? " [" : ", ") + part; };
  if (switches & kShadowed) add("shadowed");
  if (switches & kGlowLit) add("glow " + std::to_string(plan.glowSlots));
  if (switches & kContactShaded) add("contact " + std::to_string(plan.contactSlots));
  if (switches & kLacquered) add("lacquer");
  if (switches & kBakedLight) add("baked light");
  if (switches & kBakePass) add("baking its light");
  return n.empty() ? n : n + "]";
}

/// A material property the program reads: its uniform and how to set it.
struct MaterialUniform {
  PropertyId id = 0;
  GLint location = -1;
  GLenum type = 0;
  GLint unit = 0;
  bool normalMap = false;
};

struct Program {
  GLuint id = 0;
  bool failed = false;
  std::vector<MaterialUniform> material;
  // Engine uniforms (-1 when the program does not use them).
  GLint model = -1, normalMatrix = -1, modelInverse = -1, viewProj = -1, cameraPos = -1;
  GLint lightDir = -1, lightColor = -1, ambientSky = -1, ambientGround = -1;
  GLint shadowMap = -1, lightViewProj = -1, shadowStrength = -1, shadowTexel = -1, shadowSoftness = -1;
  GLint glowPos = -1, glowColor = -1, viewport = -1, models = -1, opacities = -1, occluders = -1;
  GLint baked[3] = {-1, -1, -1};
  std::uint64_t frameSet = 0;
};

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ebo = 0;
  GLsizei indexCount = 0;
};

/// One pass of a coming frame, drawn ahead by ShaderWarmUp: the shadow map, the floor's baked
/// light, the edge pass, the glow halos, or one draw of the plan's opaque or transparent list.
struct WarmPassJob {
  enum Kind { Shadows, Bake, Edges, Halos, Item } kind = Item;
  bool transparent = false;
  std::size_t index = 0;
};

class GlBackend final : public RenderBackend {
 public:
  /// `warmUp`: a backend of ShaderWarmUp, on a thread and context of its own: it never writes to
  /// the scene's meshes, shaders and textures (their slots belong to the frame's backend) and
  /// binds stand-ins of the textures' kind instead of their pixels.
  explicit GlBackend(const GlBackendDesc& desc, bool warmUp = false) : _desc(desc), _id(++_lastId), _warmUp(warmUp) {}
  ~GlBackend() override;

  Status Init();
  void DrawFrame(const FramePlan& plan, const OverlayPass& overlay) override;
  bool ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) override;
  void BlitToWindow(int width, int height) override;
  [[nodiscard]] std::string_view Name() const override { return "gl"; }
  [[nodiscard]] double ShaderCompileSeconds() const override { return _compileSeconds; }
  [[nodiscard]] std::uint64_t BackdropFrames() const override { return _backdropFrames; }
  void Finish() override { glFinish(); }
  /// Draws one pass of `plan` with the frame's formats and state (warm-up backends).
  void WarmPass(const FramePlan& plan, const WarmPassJob& job);

 private:
  Program* ProgramFor(const Shader& shader, std::uint32_t switches, const FramePlan& plan);
  Program* Compile(const std::string& key, const std::string& vertexFile, const std::string& fragmentFile,
                   const std::string& defines = {});
  GLuint MeshFor(const Mesh& mesh, GLsizei& indexCount);
  /// Uploads a mesh into _meshes; returns its index there.
  std::size_t UploadMesh(const Mesh& mesh);
  GLuint TextureFor(const Texture& texture);
  /// A texture that samples like one of `d`'s kind (format, wrapping, mipmaps, power-of-two
  /// sides), a few texels big: what a warm-up binds.
  GLuint StandInFor(const TextureDesc& d);
  void SetSampling(const TextureDesc& d);
  /// The floor's baked light targets at this size, with what the glow needs or without; false
  /// when they cannot be drawn into.
  bool EnsureBakeTargets(int width, int height, bool glow);
  enum class SceneStart {
    /// The scene's target, cleared.
    Cleared,
    /// The scene's target, a copy of the backdrop.
    FromBackdrop,
    /// The backdrop's target, cleared (to draw the backdrop).
    Backdrop,
  };
  /// The target and state the opaque and transparent draws find.
  /// `part`: with FromBackdrop, the rectangles the backdrop is copied into (null: all of it).
  void BeginScenePass(const FramePlan& plan, SceneStart start = SceneStart::Cleared,
                      const std::vector<PictureRect>* part = nullptr);
  /// Whether the frame starts from the backdrop (see _backdropFbo); draws it again when what it
  /// shows has changed.
  bool UseBackdrop(const FramePlan& plan);
  /// Where the opaque and transparent draws go: the multisampled target, the one before the edge
  /// pass, or the scene's own.
  struct SceneTarget {
    GLuint fbo = 0;
    GLuint color = 0, depth = 0;
    GLenum colorKind = GL_TEXTURE_2D, depthKind = GL_TEXTURE_2D;
  };
  [[nodiscard]] SceneTarget DrawTarget() const;
  /// The floor-like receivers' depth over a copy of the backdrop, where other objects draw.
  void DrawReceiverDepth(const FramePlan& plan);
  /// The program that draws depth only with this vertex stage (null when it does not compile).
  Program* DepthProgramFor(const std::string& vertexFile);
  void EnsureTargets(int width, int height);
  void DrawScene(const FramePlan& plan);
  /// `part`: where the picture before the pass can differ from the scene's picture (null: all).
  void EdgePass(const FramePlan& plan, const std::vector<PictureRect>* part = nullptr);
  /// Copies one picture of the frame's size to another, bytes as stored: only inside `part` where
  /// texels can be copied, else all of it.
  void CopyPicture(GLuint fromFbo, GLuint fromTexture, GLuint toFbo, GLuint toTexture,
                   const std::vector<PictureRect>* part = nullptr);
  [[nodiscard]] bool SmoothsEdges() const { return _samples == 0 && _edgeProgram.id != 0; }
  void SetItemUniforms(Program& p, const DrawItem& item);
  void BakeLight(const FramePlan& plan, const DrawItem& item);
  void EnsureShadowMap(int size);
  void SetFrameUniforms(Program& p, const FramePlan& plan);
  void SetMaterialUniforms(Program& p, const Material& m);
  /// Which parts of the items `shadedInBands` a DrawItems call draws.
  enum class Bands {
    /// Shadows and contact shading inside the shade bands, without them elsewhere.
    Both,
    /// Over the backdrop: the shade bands only (the rest is in the backdrop already).
    ShadeOnly,
    /// The backdrop itself: only those items, whole, without shadows and contact shading.
    Backdrop,
  };
  void DrawItems(const FramePlan& plan, const std::vector<DrawItem>& items, bool transparent,
                 Bands bands = Bands::Both);
  void ShadowPass(const FramePlan& plan);
  [[nodiscard]] PictureRect CastersInShadowMap(const FramePlan& plan) const;
  void HaloPass(const FramePlan& plan);
  /// Over the backdrop: the part of the picture where this frame can differ from what the draw
  /// target and the scene's picture hold (what it draws and what the last frame drew), cut into
  /// bands; null when that is all of it or unknown. Remembers this frame's part.
  const std::vector<PictureRect>* ChangedPart(const FramePlan& plan, bool backdrop);
  /// The program of ResolveRegion and its rectangles' buffer; false when it does not compile.
  bool MakeResolveProgram();
  /// Resolves the multisampled picture into the scene's inside `rects` only, in one draw.
  void ResolveRegion(const FramePlan& plan, const std::vector<PictureRect>& rects);
#ifdef __EMSCRIPTEN__
  // GLES always encodes writes to an sRGB target, so the interface (which writes sRGB values as
  // they are, GL_FRAMEBUFFER_SRGB off on the desktop) draws on a plain RGBA8 frame, filled from
  // the 3-D picture by a shader that decodes and encodes again (the same bytes).
  Status InitPlainCopy();
  void CopySceneToFrame();
  GLuint _plainProgram = 0;
#endif

  static inline std::atomic<std::uint32_t> _lastId{0};
  GlBackendDesc _desc;
  std::uint32_t _id;
  bool _warmUp = false;
  std::unordered_map<const Mesh*, std::size_t> _warmMeshes;
  std::map<std::tuple<int, bool, bool, bool, bool>, GLuint> _standIns;
  /// Compile's result before it is stored.
  Program _scratch;
  std::filesystem::path _shaderDir;
  /// Compiled variants by shader and variant key (see VariantKey).
  std::map<std::pair<const Shader*, std::uint32_t>, Program> _programs;
  Program _shadowProgram;
  /// Depth-only programs by vertex stage (id 0: it did not compile).
  std::map<std::string, Program> _depthPrograms;
  Program _haloProgram;
  // The resolve of a frame's changed part (see ResolveRegion), made when first needed, and the
  // rectangles it draws.
  Program _resolveProgram;
  GLint _resolvePictureSize = -1;
  GLuint _rectsVao = 0, _rectsVbo = 0;
  bool _resolveFailed = false;
  /// The samples the multisampled picture has (the resolve program averages that many).
  GLint _storedSamples = 0;
  /// After a frame drawn over the backdrop: where it drew (the drawn rects and the shade bands).
  /// Elsewhere the draw target and the scene's picture hold the backdrop as it is (resolved, and
  /// through the edge pass), so the next such frame copies and resolves only its own part and
  /// this one (see ChangedPart). Unknown after any other frame.
  std::vector<PictureRect> _lastPart;
  bool _lastPartKnown = false;
  std::vector<PictureRect> _changedPart;
  GLint _haloView = -1, _haloRadius = -1;
  bool _haloFailed = false;
  GLuint _emptyVao = 0;
  std::vector<std::unique_ptr<GpuMesh>> _meshes;
  std::vector<GLuint> _textures;
  GLuint _white = 0, _flatNormal = 0;
  /// Samples per pixel of the 3-D picture; 0: drawn straight into the scene target.
  int _samples = 0;
  float _maxAniso = 1.0f;
  GLuint _msaaFbo = 0, _msaaColor = 0, _msaaDepth = 0;
  // The resolved 3-D picture (kept while the scene does not change) and the frame: the 3-D
  // picture with the overlay on top, what is read back and shown.
  GLuint _sceneFbo = 0, _sceneColor = 0, _sceneDepth = 0;
  // Without multisampling but with edge smoothing: the 3-D picture before the edge pass.
  GLuint _rawFbo = 0, _rawColor = 0, _rawDepth = 0;
  Program _edgeProgram;
  GLint _edgeTexel = -1;
  // Marks the outline pixels in the scene's own depth buffer (_edgeDepth) so that the edge pass
  // runs only on blocks that hold any (see EdgePass); without it the pass runs on all of its rects.
  Program _outlineProgram;
  GLuint _edgeDepth = 0;
  GLuint _frameFbo = 0, _frameColor = 0;
  bool _sceneValid = false;
  // The backdrop: the cleared picture with the floor-like receivers drawn whole without shadows
  // and contact shading, kept while none of it changes. A rolling frame copies it instead of
  // clearing, draws the receivers' depth again where other objects draw (depth only, no shading)
  // and their colours only inside the shade bands: the floor under most of the picture stays the
  // same from frame to frame while the dice move (unless a die glows: its light reaches the whole
  // floor, and the frame is drawn as before). Colours only, a renderbuffer in the draw target's
  // format and samples so that the copy is a plain texel copy; drawn with the draw target's depth.
  GLuint _backdropFbo = 0, _backdropColor = 0;
  struct BackdropItem {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    std::uint64_t materialRevision = 0;
    glm::mat4 model{0.0f};
    std::uint32_t switches = 0;
    bool operator==(const BackdropItem&) const = default;
  };
  struct BackdropKey {
    std::vector<BackdropItem> items;
    glm::mat4 view{0.0f}, projection{0.0f};
    glm::vec3 cameraPosition{0.0f}, lightDirection{0.0f}, lightColor{0.0f}, ambientSky{0.0f}, ambientGround{0.0f};
    glm::vec4 background{0.0f};
    int width = 0, height = 0;
    bool operator==(const BackdropKey&) const = default;
  };
  BackdropKey _backdropKey;
  /// Whether _backdropKey says what the backdrop holds (false: it must be drawn).
  bool _backdropValid = false;
  int _backdropWidth = 0, _backdropHeight = 0, _backdropSamples = 0;
  bool _backdropUnavailable = false;
  std::uint64_t _backdropFrames = 0;
  /// The last frame that drew the 3-D scene (none yet: one past it is no frame's number).
  std::uint64_t _lastSceneFrame = ~std::uint64_t{0};
  /// glCopyImageSubData is there (GL 4.3 or the extension).
  bool _copyImage = false;
  /// The edge pass reads its input without sRGB decoding (and writes what it computes as is).
  bool _edgesSkipDecode = false;
  int _width = 0, _height = 0;
  /// What the baked floor light was made for; baked again when any of it changes.
  struct BakeKey {
    const Material* material = nullptr;
    std::uint64_t materialRevision = 0;
    glm::mat4 model{0.0f}, view{0.0f}, projection{0.0f};
    glm::vec3 lightDirection{0.0f}, lightColor{0.0f}, ambientSky{0.0f}, ambientGround{0.0f};
    int width = 0, height = 0;
    /// Baked with what the glow of the dice needs (the diffuse colour and the normal).
    bool glow = false;
    bool operator==(const BakeKey&) const = default;
  } _bakeKey;
  GLuint _bakeFbo = 0;
  std::array<GLuint, 3> _bakeTex{};
  int _bakeWidth = 0, _bakeHeight = 0;
  bool _bakeGlow = false;
  /// The GPU cannot bake (no float colour targets, or the bake does not compile): the floor is
  /// shaded in full instead.
  bool _bakeUnavailable = false;
  GLuint _shadowFbo = 0, _shadowTex = 0;
  int _shadowSize = 0;
  /// The shadow map's texels the last frame's casters can have written (the rest holds the
  /// cleared depth), and the light matrix they were drawn with.
  PictureRect _shadowWritten;
  glm::mat4 _shadowWrittenWith{0.0f};
  bool _shadowWrittenKnown = false;
  bool _hasFrame = false;
  std::uint64_t _frame = 0;
  double _compileSeconds = 0.0;
  std::array<std::vector<std::uint8_t>, 2> _mipScratch;
  std::array<float, 16 * FramePlan::kMaxShadowBatch> _modelScratch{};
  std::array<float, FramePlan::kMaxShadowBatch> _opacityScratch{};
};

GLuint MakeSolidTexture(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  GLuint t = 0;
  glActiveTexture(GL_TEXTURE0 + kUploadUnit);
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  std::uint8_t px[4] = {r, g, b, a};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return t;
}

/// What the driver stores a texture as: sRGB or linear RGBA, or two linear channels.
GLint InternalFormat(const TextureDesc& d) {
  if (d.encoding == TextureEncoding::Srgb) return GL_SRGB8_ALPHA8;
  return d.redGreenOnly ? GL_RG8 : GL_RGBA8;
}

bool CompileStage(GLenum stage, const std::string& source, const std::string& name, GLuint& out,
                  std::string& log) {
  GLuint s = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char buf[4096];
    glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
    log = "shader '" + name + "' does not compile: " + buf;
    glDeleteShader(s);
    return false;
  }
  out = s;
  return true;
}

}  // namespace

Result<std::unique_ptr<RenderBackend>> MakeGlBackend(const GlBackendDesc& desc) {
  auto backend = std::make_unique<GlBackend>(desc);
  if (Status ready = backend->Init(); !ready) return Failure{ready.Error()};
  return std::unique_ptr<RenderBackend>(std::move(backend));
}

GlBackend::~GlBackend() {
  for (auto& [key, p] : _programs)
    if (p.id) glDeleteProgram(p.id);
  for (auto& [file, p] : _depthPrograms)
    if (p.id) glDeleteProgram(p.id);
  if (_shadowProgram.id) glDeleteProgram(_shadowProgram.id);
  if (_haloProgram.id) glDeleteProgram(_haloProgram.id);
  if (_resolveProgram.id) glDeleteProgram(_resolveProgram.id);
  if (_rectsVao) glDeleteVertexArrays(1, &_rectsVao);
  if (_rectsVbo) glDeleteBuffers(1, &_rectsVbo);
  if (_emptyVao) glDeleteVertexArrays(1, &_emptyVao);
  for (auto& m : _meshes) {
    glDeleteVertexArrays(1, &m->vao);
    glDeleteBuffers(1, &m->vbo);
    glDeleteBuffers(1, &m->ebo);
  }
  if (!_textures.empty()) glDeleteTextures(static_cast<GLsizei>(_textures.size()), _textures.data());
  for (auto& [kind, t] : _standIns) glDeleteTextures(1, &t);
  glDeleteTextures(1, &_white);
  glDeleteTextures(1, &_flatNormal);
  glDeleteFramebuffers(1, &_msaaFbo);
  if (kMsaaColorKind == GL_RENDERBUFFER)
    glDeleteRenderbuffers(1, &_msaaColor);
  else
    glDeleteTextures(1, &_msaaColor);
  glDeleteRenderbuffers(1, &_msaaDepth);
  glDeleteFramebuffers(1, &_sceneFbo);
  glDeleteTextures(1, &_sceneColor);
  glDeleteRenderbuffers(1, &_sceneDepth);
  glDeleteFramebuffers(1, &_frameFbo);
  glDeleteTextures(1, &_frameColor);
  glDeleteFramebuffers(1, &_rawFbo);
  glDeleteTextures(1, &_rawColor);
  glDeleteTextures(1, &_rawDepth);
  glDeleteFramebuffers(1, &_backdropFbo);
  glDeleteRenderbuffers(1, &_backdropColor);
  if (_edgeProgram.id) glDeleteProgram(_edgeProgram.id);
  if (_outlineProgram.id) glDeleteProgram(_outlineProgram.id);
  glDeleteRenderbuffers(1, &_edgeDepth);
  glDeleteFramebuffers(1, &_bakeFbo);
  glDeleteTextures(3, _bakeTex.data());
  glDeleteFramebuffers(1, &_shadowFbo);
  glDeleteTextures(1, &_shadowTex);
#ifdef __EMSCRIPTEN__
  glDeleteProgram(_plainProgram);
#endif
}

Status GlBackend::Init() {
  if (gl::Version() < 33)
    return Failure{"OpenGL 3.3 or newer is needed, the context offers " + std::to_string(gl::Version() / 10) +
                   "." + std::to_string(gl::Version() % 10)};
  _shaderDir = ShaderDirectory();
  if (auto probe = LoadShaderSource(_shaderDir, "standard.vert"); !probe)
    return Failure{probe.Error() + " (set TUMBO_SHADER_DIR to the assets/shaders folder)"};
  // Software rasterizers (llvmpipe) pay dearly for anisotropic filtering: a 540 x 960 frame
  // took 60 % longer with it. GPUs get it for free.
  bool software = SoftwareRenderer();
  _copyImage = gl::Version() >= 43 || gl::HasExtension("GL_ARB_copy_image");
  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  int wanted = _desc.samples >= 0 ? _desc.samples : (software ? kSoftwareSamples : kGpuSamples);
  // 0 stays 0: a multisampled target of one sample is rounded up by drivers (to 4 on llvmpipe).
  _samples = wanted <= 0 ? 0 : std::min(wanted, std::max(0, static_cast<int>(maxSamples)));
  if (_samples == 1) _samples = 0;
  if (!software && (gl::HasExtension("GL_EXT_texture_filter_anisotropic") ||
                    gl::HasExtension("GL_ARB_texture_filter_anisotropic"))) {
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &_maxAniso);
    _maxAniso = std::min(_maxAniso, 8.0f);
  }
  _white = MakeSolidTexture(255, 255, 255, 255);
  _flatNormal = MakeSolidTexture(128, 128, 255, 255);
  Program* shadow = Compile("shadow", "shadow.vert", "shadow.frag");
  if (!shadow) return Failure{"the shadow shader does not compile (see the log)"};
  _shadowProgram = *shadow;
  if (_samples == 0 && _desc.smoothEdges) {
    // Reading the raw picture's bytes as stored (sRGB-encoded) spares decoding every texel of
    // the pass's nine bilinear lookups, dear on a software rasterizer.
    // In GLES every write to an sRGB target is encoded, so the pass must read decoded texels there.
#ifdef __EMSCRIPTEN__
    _edgesSkipDecode = false;
#else
    _edgesSkipDecode = gl::HasExtension("GL_EXT_texture_sRGB_decode");
#endif
    Program* edges = Compile("edges", "edges.vert", "edges.frag", _edgesSkipDecode ? "#define ENCODED_INPUT\n" : "");
    if (!edges) return Failure{"the edge shader does not compile (see the log)"};
    _edgeProgram = *edges;
    _edgeTexel = glGetUniformLocation(_edgeProgram.id, "uTexel");
    glUseProgram(_edgeProgram.id);
    glUniform1i(glGetUniformLocation(_edgeProgram.id, "uPicture"), 0);
    glUniform1i(glGetUniformLocation(_edgeProgram.id, "uDepth"), 1);
    if (Program* outlines = Compile("outlines", "edges.vert", "outlines.frag")) {
      _outlineProgram = *outlines;
      glUseProgram(_outlineProgram.id);
      glUniform1i(glGetUniformLocation(_outlineProgram.id, "uDepth"), 1);
    } else {
      Log::Warning("Renderer: the outline marks do not compile; the edge pass runs over all of its rectangles");
    }
    glUseProgram(0);
  }
  glGenVertexArrays(1, &_emptyVao);
#ifdef __EMSCRIPTEN__
  if (Status copy = InitPlainCopy(); !copy) return copy;
#endif
  _programs.clear();
  if (!_warmUp)
    Log::Info("Renderer: " + std::string(reinterpret_cast<const char*>(glGetString(GL_RENDERER))) + ", GL " +
            reinterpret_cast<const char*>(glGetString(GL_VERSION)) + ", " + (_samples > 0 ? std::to_string(_samples) + "x MSAA" : std::string(SmoothsEdges() ? "no MSAA, edges smoothed" : "no MSAA")));
  return {};
}

Program* GlBackend::Compile(const std::string& key, const std::string& vertexFile, const std::string& fragmentFile,
                            const std::string& defines) {
  auto started = std::chrono::steady_clock::now();
  struct AddTime {
    double& total;
    std::chrono::steady_clock::time_point from;
    ~AddTime() { total += std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count(); }
  } addTime{_compileSeconds, started};
  _scratch = Program{};
  std::string log;
  auto vs = LoadShaderSource(_shaderDir, vertexFile);
  if (!vs) {
    Log::Error(vs.Error());
    return nullptr;
  }
  auto fs = LoadShaderSource(_shaderDir, fragmentFile);
  if (!fs) {
    Log::Error(fs.Error());
    return nullptr;
  }
  // The one version line of every shader (the dialect's); the variant's switches follow it.
  const std::string header = gl::ShaderHeader() + defines;
  const std::string vertexText = header + *vs, fragmentText = header + *fs;
  const ProgramBinaries kept(vertexText, fragmentText, "aPosition=0 aNormal=1 aUv=2 aTangent=3");
  GLuint prog = glCreateProgram();
  if (!kept.Load(prog)) {
    // No binary kept, or the driver refused it: compiled from the sources on a fresh program.
    glDeleteProgram(prog);
    GLuint v = 0, f = 0;
    if (!CompileStage(GL_VERTEX_SHADER, vertexText, key + " (" + vertexFile + ")", v, log) ||
        !CompileStage(GL_FRAGMENT_SHADER, fragmentText, key + " (" + fragmentFile + ")", f, log)) {
      if (v) glDeleteShader(v);
      Log::Error(log);
      return nullptr;
    }
    prog = glCreateProgram();
    glAttachShader(prog, v);
    glAttachShader(prog, f);
    glBindAttribLocation(prog, 0, "aPosition");
    glBindAttribLocation(prog, 1, "aNormal");
    glBindAttribLocation(prog, 2, "aUv");
    glBindAttribLocation(prog, 3, "aTangent");
    kept.BeforeLink(prog);
    glLinkProgram(prog);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(prog, GL_LINK_STATUS, &ok);
    if (!ok) {
      char buf[4096];
      glGetProgramInfoLog(prog, sizeof buf, nullptr, buf);
      Log::Error("shader '" + key + "' does not link: " + buf);
      glDeleteProgram(prog);
      return nullptr;
    }
    kept.Store(prog);
  }
  Program& p = _scratch;
  p.id = prog;
  auto loc = [&](const char* name) { return glGetUniformLocation(prog, name); };
  p.model = loc("uModel");
  p.normalMatrix = loc("uNormalMatrix");
  p.modelInverse = loc("uModelInverse");
  p.viewProj = loc("uViewProj");
  p.cameraPos = loc("uCameraPos");
  p.lightDir = loc("uLightDir");
  p.lightColor = loc("uLightColor");
  p.ambientSky = loc("uAmbientSky");
  p.ambientGround = loc("uAmbientGround");
  p.shadowMap = loc("uShadowMap");
  p.lightViewProj = loc("uLightViewProj");
  p.shadowStrength = loc("uShadowStrength");
  p.shadowTexel = loc("uShadowTexel");
  p.shadowSoftness = loc("uShadowSoftness");
  p.glowPos = loc("uGlowPos");
  p.glowColor = loc("uGlowColor");
  p.viewport = loc("uViewport");
  p.models = loc("uModels");
  p.opacities = loc("uOpacities");
  p.occluders = loc("uOccluders");
  p.baked[0] = loc("uBakedSun");
  p.baked[1] = loc("uBakedAmbient");
  p.baked[2] = loc("uBakedDiffuse");

  // Every active uniform not starting with "u" is a material property of the same name.
  GLint count = 0;
  glGetProgramiv(prog, GL_ACTIVE_UNIFORMS, &count);
  GLint unit = 0;
  glUseProgram(prog);
  for (GLint i = 0; i < count; ++i) {
    char name[128];
    GLsizei len = 0;
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(prog, static_cast<GLuint>(i), sizeof name, &len, &size, &type, name);
    std::string n(name, static_cast<std::size_t>(len));
    if (n.empty() || n[0] == 'u' || n.find('[') != std::string::npos || n.find('.') != std::string::npos) continue;
    MaterialUniform mu;
    mu.id = Shader::PropertyToID(n);
    mu.location = glGetUniformLocation(prog, n.c_str());
    mu.type = type;
    if (type == GL_SAMPLER_2D) {
      mu.unit = unit++;
      glUniform1i(mu.location, mu.unit);
      mu.normalMap = n.find("Normal") != std::string::npos || n.find("Bump") != std::string::npos;
    }
    p.material.push_back(mu);
  }
  if (p.shadowMap >= 0) glUniform1i(p.shadowMap, kShadowUnit);
  for (int i = 0; i < 3; ++i)
    if (p.baked[i] >= 0) glUniform1i(p.baked[i], kBakedUnit + i);
  glUseProgram(0);
  return &p;
}

Program* GlBackend::ProgramFor(const Shader& shader, std::uint32_t switches, const FramePlan& plan) {
  std::uint32_t key = VariantKey(switches, plan);
  auto it = _programs.find({&shader, key});
  if (it != _programs.end()) return it->second.failed ? nullptr : &it->second;
  Program* compiled = Compile(shader.Name() + VariantName(switches, plan), shader.Desc().vertexFile,
                              shader.Desc().fragmentFile, VariantDefines(switches, plan));
  Program& slot = _programs[{&shader, key}];
  if (!compiled) {
    slot.failed = true;
    return nullptr;
  }
  slot = *compiled;
  if (!_warmUp) {
    shader.backendHandle = slot.id;
    shader.backendOwner = _id;
  }
  return &slot;
}

GLuint GlBackend::MeshFor(const Mesh& mesh, GLsizei& indexCount) {
  if (_warmUp) {
    auto it = _warmMeshes.find(&mesh);
    if (it == _warmMeshes.end()) it = _warmMeshes.emplace(&mesh, UploadMesh(mesh)).first;
    indexCount = _meshes[it->second]->indexCount;
    return _meshes[it->second]->vao;
  }
  if (mesh.backendOwner == _id && mesh.backendHandle) {
    GpuMesh& g = *_meshes[mesh.backendHandle - 1];
    indexCount = g.indexCount;
    return g.vao;
  }
  std::size_t index = UploadMesh(mesh);
  indexCount = _meshes[index]->indexCount;
  mesh.backendHandle = static_cast<std::uint32_t>(index + 1);
  mesh.backendOwner = _id;
  return _meshes[index]->vao;
}

std::size_t GlBackend::UploadMesh(const Mesh& mesh) {
  auto g = std::make_unique<GpuMesh>();
  glGenVertexArrays(1, &g->vao);
  glBindVertexArray(g->vao);
  glGenBuffers(1, &g->vbo);
  glBindBuffer(GL_ARRAY_BUFFER, g->vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.Vertices().size() * sizeof(MeshVertex)),
               mesh.Vertices().data(), GL_STATIC_DRAW);
  glGenBuffers(1, &g->ebo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g->ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.Indices().size() * sizeof(std::uint32_t)),
               mesh.Indices().data(), GL_STATIC_DRAW);
  auto attr = [](GLuint index, GLint size, std::size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<const void*>(offset));
  };
  attr(0, 3, offsetof(MeshVertex, position));
  attr(1, 3, offsetof(MeshVertex, normal));
  attr(2, 2, offsetof(MeshVertex, uv));
  attr(3, 4, offsetof(MeshVertex, tangent));
  glBindVertexArray(0);
  g->indexCount = static_cast<GLsizei>(mesh.Indices().size());
  _meshes.push_back(std::move(g));
  return _meshes.size() - 1;
}

GLuint GlBackend::TextureFor(const Texture& texture) {
  if (_warmUp) return StandInFor(texture.Desc());
  if (texture.backendOwner == _id && texture.backendHandle) return texture.backendHandle;
  const TextureDesc& d = texture.Desc();
  GLuint t = 0;
  glActiveTexture(GL_TEXTURE0 + kUploadUnit);
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const GLint internal = InternalFormat(d);
  const bool redGreen = internal == GL_RG8;
  std::vector<std::uint8_t> packed;
  auto upload = [&](GLint level, int w, int h, const std::uint8_t* rgba) {
    if (redGreen) {
      // Only red and green go to the driver; it reads blue as 0 and alpha as 1, as stored.
      packed.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 2);
      for (std::size_t i = 0, n = packed.size() / 2; i < n; ++i) {
        packed[2 * i] = rgba[4 * i];
        packed[2 * i + 1] = rgba[4 * i + 1];
      }
      glTexImage2D(GL_TEXTURE_2D, level, internal, w, h, 0, GL_RG, GL_UNSIGNED_BYTE, packed.data());
    } else {
      glTexImage2D(GL_TEXTURE_2D, level, internal, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    }
  };
  upload(0, d.width, d.height, texture.Pixels().data());
  if (d.mipmaps) {
    // Every level down to 1 x 1, made on the CPU (see detail/MipChain.h).
    const std::uint8_t* level = texture.Pixels().data();
    int w = d.width, h = d.height;
    for (GLint i = 1; w > 1 || h > 1; ++i) {
      int nw = 0, nh = 0;
      detail::HalveRgba8(level, w, h, d.encoding == TextureEncoding::Srgb, _mipScratch[i & 1], nw, nh);
      upload(i, nw, nh, _mipScratch[i & 1].data());
      level = _mipScratch[i & 1].data();
      w = nw;
      h = nh;
    }
  }
  SetSampling(d);
  // The driver holds its own copy now; a generated texture can make its pixels again if needed.
  texture.ReleasePixels();
  for (auto& scratch : _mipScratch) std::vector<std::uint8_t>().swap(scratch);
  _textures.push_back(t);
  texture.backendHandle = t;
  texture.backendOwner = _id;
  return t;
}

void GlBackend::SetSampling(const TextureDesc& d) {
  GLint wrap = d.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  if (d.mipmaps) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    if (_maxAniso > 1.0f) glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, _maxAniso);
  } else {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  }
}

GLuint GlBackend::StandInFor(const TextureDesc& d) {
  // The driver's code for a sampler depends on the format, the filtering and wrapping, whether
  // each side is a power of two and whether there is more than one level; not on the size.
  auto kind = std::tuple{InternalFormat(d), d.repeat, d.mipmaps, IsPowerOfTwo(d.width), IsPowerOfTwo(d.height)};
  auto it = _standIns.find(kind);
  if (it != _standIns.end()) return it->second;
  GLuint t = 0;
  glActiveTexture(GL_TEXTURE0 + kUploadUnit);
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  const GLint internal = InternalFormat(d);
  const std::array<std::uint8_t, 9 * 4> texels{};
  int w = IsPowerOfTwo(d.width) ? 2 : 3, h = IsPowerOfTwo(d.height) ? 2 : 3;
  for (GLint level = 0;; ++level) {
    glTexImage2D(GL_TEXTURE_2D, level, internal, w, h, 0, internal == GL_RG8 ? GL_RG : GL_RGBA, GL_UNSIGNED_BYTE,
                 texels.data());
    if (!d.mipmaps || (w == 1 && h == 1)) break;
    w = std::max(1, w / 2);
    h = std::max(1, h / 2);
  }
  SetSampling(d);
  _standIns.emplace(kind, t);
  return t;
}

void GlBackend::EnsureTargets(int width, int height) {
  if (width == _width && height == _height && _frameFbo) return;
  _width = width;
  _height = height;
  _sceneValid = false;
  _lastPartKnown = false;
  if (!_frameFbo) {
    glGenFramebuffers(1, &_sceneFbo);
    glGenTextures(1, &_sceneColor);
    glGenFramebuffers(1, &_frameFbo);
    glGenTextures(1, &_frameColor);
  }
  auto colourTexture = [width, height](GLuint fbo, GLuint texture, GLint format = GL_SRGB8_ALPHA8) {
    glActiveTexture(GL_TEXTURE0 + kUploadUnit);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, format, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  };
  colourTexture(_sceneFbo, _sceneColor);
  if (_samples > 0) {
    if (!_msaaFbo) {
      glGenFramebuffers(1, &_msaaFbo);
      if (kMsaaColorKind == GL_RENDERBUFFER)
        glGenRenderbuffers(1, &_msaaColor);
      else
        glGenTextures(1, &_msaaColor);
      glGenRenderbuffers(1, &_msaaDepth);
    }
#ifdef __EMSCRIPTEN__
    glBindRenderbuffer(GL_RENDERBUFFER, _msaaColor);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, _samples, GL_SRGB8_ALPHA8, width, height);
#else
    glActiveTexture(GL_TEXTURE0 + kUploadUnit);
    glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, _msaaColor);
    glTexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, _samples, GL_SRGB8_ALPHA8, width, height, GL_TRUE);
    // A driver may give more samples than asked for (a software rasterizer makes 2 into 4): the
    // resolve averages those it has.
    glGetTexLevelParameteriv(GL_TEXTURE_2D_MULTISAMPLE, 0, GL_TEXTURE_SAMPLES, &_storedSamples);
    glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
#endif
    glBindRenderbuffer(GL_RENDERBUFFER, _msaaDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, _samples, GL_DEPTH24_STENCIL8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, _msaaFbo);
#ifdef __EMSCRIPTEN__
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _msaaColor);
#else
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D_MULTISAMPLE, _msaaColor, 0);
#endif
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _msaaDepth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
      Log::Error("Renderer: the multisampled framebuffer is incomplete");
  } else {
    // Without multisampling the scene is drawn straight into its target (or into the one before
    // the edge pass), which needs a depth buffer.
    if (!SmoothsEdges()) {
      if (!_sceneDepth) glGenRenderbuffers(1, &_sceneDepth);
      glBindRenderbuffer(GL_RENDERBUFFER, _sceneDepth);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    }
    if (SmoothsEdges()) {
      // The edge pass reads the depth too (a texture here): it softens where depth jumps, the
      // outlines of objects, and leaves the texture inside a surface as it is.
      if (!_rawFbo) {
        glGenFramebuffers(1, &_rawFbo);
        glGenTextures(1, &_rawColor);
        glGenTextures(1, &_rawDepth);
      }
      // Lookups past the picture's border take the border's texels: repeating would let an
      // object at one edge soften pixels at the opposite one.
      colourTexture(_rawFbo, _rawColor);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      if (_edgesSkipDecode) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SRGB_DECODE_EXT, GL_SKIP_DECODE_EXT);
      glBindTexture(GL_TEXTURE_2D, _rawDepth);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH24_STENCIL8, width, height, 0, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8,
                   nullptr);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, _rawDepth, 0);
      if (_outlineProgram.id) {
        // The edge pass's marks: its own depth buffer on the scene's target, a quarter of the
        // raw picture's.
        if (!_edgeDepth) glGenRenderbuffers(1, &_edgeDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, _edgeDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, _sceneFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _edgeDepth);
        glBindFramebuffer(GL_FRAMEBUFFER, _rawFbo);
      }
    } else {
      glBindFramebuffer(GL_FRAMEBUFFER, _sceneFbo);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _sceneDepth);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
      Log::Error("Renderer: the 3-D framebuffer is incomplete");
  }
  glBindFramebuffer(GL_FRAMEBUFFER, _sceneFbo);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    Log::Error("Renderer: the scene framebuffer is incomplete");
#ifdef __EMSCRIPTEN__
  colourTexture(_frameFbo, _frameColor, GL_RGBA8);
#else
  colourTexture(_frameFbo, _frameColor);
#endif
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    Log::Error("Renderer: the frame framebuffer is incomplete");
}

void GlBackend::EnsureShadowMap(int size) {
  if (size == _shadowSize && _shadowFbo) return;
  _shadowSize = size;
  _shadowWrittenKnown = false;
  if (!_shadowFbo) {
    glGenFramebuffers(1, &_shadowFbo);
    glGenTextures(1, &_shadowTex);
  }
  glActiveTexture(GL_TEXTURE0 + kUploadUnit);
  glBindTexture(GL_TEXTURE_2D, _shadowTex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
#ifdef __EMSCRIPTEN__
  // GLES 3.0 has no border colour: lookups past the map take its edge texel, which is lit
  // unless a shadow reaches the map's edge.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
#else
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
  const float border[4] = {1, 1, 1, 1};
  glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
#endif
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindFramebuffer(GL_FRAMEBUFFER, _shadowFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, _shadowTex, 0);
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    Log::Error("Renderer: the shadow framebuffer is incomplete");
}

PictureRect GlBackend::CastersInShadowMap(const FramePlan& plan) const {
  glm::vec2 lo(static_cast<float>(_shadowSize));
  glm::vec2 hi(0.0f);
  for (const DrawItem& c : plan.shadowCasters)
    for (int k = 0; k < 8; ++k) {
      glm::vec4 p = plan.lightViewProjection * glm::vec4((k & 1) ? c.boundsMax.x : c.boundsMin.x,
                                                         (k & 2) ? c.boundsMax.y : c.boundsMin.y,
                                                         (k & 4) ? c.boundsMax.z : c.boundsMin.z, 1.0f);
      glm::vec2 texel = (glm::vec2(p) / p.w * 0.5f + 0.5f) * static_cast<float>(_shadowSize);
      lo = glm::min(lo, texel);
      hi = glm::max(hi, texel);
    }
  // Two texels for rounding; clipped to the map.
  int x0 = std::max(static_cast<int>(std::floor(lo.x)) - 2, 0);
  int y0 = std::max(static_cast<int>(std::floor(lo.y)) - 2, 0);
  int x1 = std::min(static_cast<int>(std::ceil(std::min(hi.x, 1e6f))) + 2, _shadowSize);
  int y1 = std::min(static_cast<int>(std::ceil(std::min(hi.y, 1e6f))) + 2, _shadowSize);
  return {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

void GlBackend::ShadowPass(const FramePlan& plan) {
  EnsureShadowMap(plan.shadowMapSize);
  glBindFramebuffer(GL_FRAMEBUFFER, _shadowFbo);
  glViewport(0, 0, _shadowSize, _shadowSize);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  // Under the same light matrix as the last frame only the texels its casters wrote need the
  // clear (on a software rasterizer clearing the whole map cost more than drawing the dice).
  PictureRect written = CastersInShadowMap(plan);
  if (plan.regional && _shadowWrittenKnown && plan.lightViewProjection == _shadowWrittenWith) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(_shadowWritten.x, _shadowWritten.y, _shadowWritten.width, _shadowWritten.height);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
  } else {
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  _shadowWritten = written;
  _shadowWrittenWith = plan.lightViewProjection;
  _shadowWrittenKnown = true;
  if (plan.shadowBatches.empty()) return;
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 3.0f);
  glUseProgram(_shadowProgram.id);
  glUniformMatrix4fv(_shadowProgram.lightViewProj, 1, GL_FALSE, glm::value_ptr(plan.lightViewProjection));
  for (const ShadowBatch& b : plan.shadowBatches) {
    for (int i = 0; i < b.count; ++i) {
      const DrawItem& item = plan.shadowCasters[static_cast<std::size_t>(b.first + i)];
      std::memcpy(&_modelScratch[static_cast<std::size_t>(i) * 16], glm::value_ptr(item.model), sizeof(float) * 16);
      _opacityScratch[static_cast<std::size_t>(i)] = item.shadowOpacity;
    }
    glUniformMatrix4fv(_shadowProgram.models, b.count, GL_FALSE, _modelScratch.data());
    if (_shadowProgram.opacities >= 0) glUniform1fv(_shadowProgram.opacities, b.count, _opacityScratch.data());
    GLsizei indexCount = 0;
    glBindVertexArray(MeshFor(*b.mesh, indexCount));
    glDrawElementsInstanced(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr, b.count);
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
}

void GlBackend::SetFrameUniforms(Program& p, const FramePlan& plan) {
  if (p.frameSet == _frame) return;
  p.frameSet = _frame;
  glm::mat4 vp = plan.projection * plan.view;
  if (p.viewProj >= 0) glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(vp));
  if (p.cameraPos >= 0) glUniform3fv(p.cameraPos, 1, glm::value_ptr(plan.cameraPosition));
  glm::vec3 lightColor = plan.hasLight ? plan.lightColor : glm::vec3(0.0f);
  if (p.lightDir >= 0) glUniform3fv(p.lightDir, 1, glm::value_ptr(plan.lightDirection));
  if (p.lightColor >= 0) glUniform3fv(p.lightColor, 1, glm::value_ptr(lightColor));
  if (p.ambientSky >= 0) glUniform3fv(p.ambientSky, 1, glm::value_ptr(plan.ambientSky));
  if (p.ambientGround >= 0) glUniform3fv(p.ambientGround, 1, glm::value_ptr(plan.ambientGround));
  if (p.lightViewProj >= 0) glUniformMatrix4fv(p.lightViewProj, 1, GL_FALSE, glm::value_ptr(plan.lightViewProjection));
  float strength = plan.shadowBatches.empty() ? 0.0f : plan.shadowStrength;
  if (p.shadowStrength >= 0) glUniform1f(p.shadowStrength, strength);
  if (p.shadowTexel >= 0) glUniform1f(p.shadowTexel, 1.0f / static_cast<float>(std::max(_shadowSize, 1)));
  if (p.shadowSoftness >= 0) glUniform1f(p.shadowSoftness, plan.shadowSoftness);
  if (p.viewport >= 0) glUniform2f(p.viewport, static_cast<float>(plan.width), static_cast<float>(plan.height));
  if (p.occluders >= 0) {
    // Slots beyond the frame's occluders lie far away, where they darken nothing.
    std::array<float, 4 * FramePlan::kMaxOccluders> o{};
    for (std::size_t i = 0; i < FramePlan::kMaxOccluders; ++i) {
      Occluder oc = i < plan.occluders.size() ? plan.occluders[i] : Occluder{glm::vec3(1e4f, 0.0f, 1e4f), 1.0f};
      o[i * 4 + 0] = oc.centre.x;
      o[i * 4 + 1] = oc.centre.y;
      o[i * 4 + 2] = oc.centre.z;
      o[i * 4 + 3] = oc.radius;
    }
    glUniform4fv(p.occluders, FramePlan::kMaxOccluders, o.data());
  }
  int glowCount = static_cast<int>(plan.glowLights.size());
  // Every slot is sent, unused ones black: the variant's loop may be longer than the list.
  if (p.glowPos >= 0 && p.glowColor >= 0) {
    std::array<float, 3 * FramePlan::kMaxGlowLights> pos{};
    std::array<float, 3 * FramePlan::kMaxGlowLights> col{};
    for (int i = 0; i < glowCount; ++i) {
      const GlowLight& g = plan.glowLights[static_cast<std::size_t>(i)];
      std::memcpy(&pos[static_cast<std::size_t>(i) * 3], glm::value_ptr(g.position), sizeof(float) * 3);
      std::memcpy(&col[static_cast<std::size_t>(i) * 3], glm::value_ptr(g.color), sizeof(float) * 3);
    }
    glUniform3fv(p.glowPos, FramePlan::kMaxGlowLights, pos.data());
    glUniform3fv(p.glowColor, FramePlan::kMaxGlowLights, col.data());
  }
}

void GlBackend::SetMaterialUniforms(Program& p, const Material& m) {
  for (const MaterialUniform& u : p.material) {
    switch (u.type) {
      case GL_SAMPLER_2D: {
        GLuint tex = u.normalMap ? _flatNormal : _white;
        for (auto& e : m.Textures())
          if (e.id == u.id && e.value) tex = TextureFor(*e.value);
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(u.unit));
        glBindTexture(GL_TEXTURE_2D, tex);
        break;
      }
      case GL_FLOAT:
        glUniform1f(u.location, m.GetFloat(u.id));
        break;
      case GL_FLOAT_VEC4:
      case GL_FLOAT_VEC3: {
        // Colours are given as seen (sRGB); shaders work in linear light.
        glm::vec4 c = m.GetColor(u.id);
        glm::vec4 lin{ToLinear(c.r), ToLinear(c.g), ToLinear(c.b), c.a};
        if (u.type == GL_FLOAT_VEC4)
          glUniform4fv(u.location, 1, glm::value_ptr(lin));
        else
          glUniform3fv(u.location, 1, glm::value_ptr(lin));
        break;
      }
      default:
        break;
    }
  }
}

void GlBackend::DrawItems(const FramePlan& plan, const std::vector<DrawItem>& items, bool transparent, Bands banded) {
  const Shader* bound = nullptr;
  std::uint32_t boundSwitches = 0;
  Program* program = nullptr;
  // Binds the variant (with the frame's uniforms and the shader's state) unless it is bound.
  auto use = [&](const Shader& shader, std::uint32_t switches) {
    if (&shader == bound && switches == boundSwitches) return;
    bound = &shader;
    boundSwitches = switches;
    program = ProgramFor(shader, switches, plan);
    if (!program) return;
    glUseProgram(program->id);
    SetFrameUniforms(*program, plan);
    if (shader.Desc().cullBackFaces)
      glEnable(GL_CULL_FACE);
    else
      glDisable(GL_CULL_FACE);
    if (transparent && shader.Desc().blend) {
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
      glDisable(GL_BLEND);
    }
  };
  auto draw = [&](const DrawItem& item) {
    SetItemUniforms(*program, item);
    GLsizei indexCount = 0;
    glBindVertexArray(MeshFor(*item.mesh, indexCount));
    glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr);
  };
  for (const DrawItem& item : items) {
    const Shader& shader = *item.material->GetShader();
    std::uint32_t switches = _bakeUnavailable ? item.switches & ~kBakedLight : item.switches;
    const std::uint32_t plain = switches & ~(kShadowed | kContactShaded);
    if (banded == Bands::Backdrop) {
      if (!item.shadedInBands) continue;
      use(shader, plain);
      if (program) draw(item);
      continue;
    }
    if (!item.shadedInBands) {
      use(shader, switches);
      if (program) draw(item);
      continue;
    }
    // Band by band: with shadows and contact shading where they can fall, without elsewhere.
    // Over the backdrop the item is there already, at the depth it is drawn at again.
    glEnable(GL_SCISSOR_TEST);
    if (banded == Bands::ShadeOnly) glDepthFunc(GL_LEQUAL);
    for (auto [bands, parts] : {std::pair{&plan.shadeBands, switches}, std::pair{&plan.plainBands, plain}}) {
      if (bands->empty() || (banded == Bands::ShadeOnly && bands == &plan.plainBands)) continue;
      use(shader, parts);
      if (!program) continue;
      for (const PictureRect& r : *bands) {
        glScissor(r.x, r.y, r.width, r.height);
        draw(item);
      }
    }
    glDepthFunc(GL_LESS);
    glDisable(GL_SCISSOR_TEST);
  }
}

void GlBackend::SetItemUniforms(Program& p, const DrawItem& item) {
  if (p.model >= 0) glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(item.model));
  if (p.normalMatrix >= 0) {
    glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(item.model)));
    glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, glm::value_ptr(n));
  }
  if (p.modelInverse >= 0) {
    glm::mat4 inv = glm::inverse(item.model);
    glUniformMatrix4fv(p.modelInverse, 1, GL_FALSE, glm::value_ptr(inv));
  }
  SetMaterialUniforms(p, *item.material);
}

void GlBackend::BakeLight(const FramePlan& plan, const DrawItem& item) {
  BakeKey key{item.material,      item.materialRevision, item.model,       plan.view,
              plan.projection,    plan.lightDirection,   plan.lightColor,  plan.ambientSky,
              plan.ambientGround, plan.width,            plan.height,          (item.switches & kGlowLit) != 0};
  if (!plan.hasLight) key.lightColor = glm::vec3(0.0f);
  if (key == _bakeKey && _bakeFbo) return;
  Program* program = ProgramFor(*item.material->GetShader(), kBakePass, plan);
  if (!program) {
    _bakeUnavailable = true;
    return;
  }
  if (!EnsureBakeTargets(plan.width, plan.height, key.glow)) {
    Log::Warning("Renderer: no float colour targets for the floor's baked light; it is shaded in full");
    _bakeUnavailable = true;
    return;
  }
  _bakeKey = key;
  const GLenum targets[3] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1, GL_COLOR_ATTACHMENT2};
  glDrawBuffers(key.glow ? 3 : 2, targets);
  glViewport(0, 0, plan.width, plan.height);
  EncodeSrgbWrites(false);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glUseProgram(program->id);
  SetFrameUniforms(*program, plan);
  SetItemUniforms(*program, item);
  GLsizei indexCount = 0;
  glBindVertexArray(MeshFor(*item.mesh, indexCount));
  glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr);
  glBindVertexArray(0);
}

bool GlBackend::EnsureBakeTargets(int width, int height, bool glow) {
  if (!_bakeFbo) {
    glGenFramebuffers(1, &_bakeFbo);
    glGenTextures(3, _bakeTex.data());
  }
  glBindFramebuffer(GL_FRAMEBUFFER, _bakeFbo);
  if (width == _bakeWidth && height == _bakeHeight && glow == _bakeGlow) return true;
  _bakeWidth = width;
  _bakeHeight = height;
  _bakeGlow = glow;
  // 16 bytes a pixel (floor.frag says what each holds): the sun's light in packed floats, the
  // ambient light in half floats beside the normal's x, the diffuse colour (never above 1, lit
  // only by the glow) in bytes beside the normal's z. Only the glow reads the third target: it
  // has no storage while no die glows.
  struct Format {
    GLint internal;
    GLenum format, type;
  };
  static constexpr Format kFormats[3] = {{GL_R11F_G11F_B10F, GL_RGB, GL_HALF_FLOAT},
                                         {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT},
                                         {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE}};
  for (int i = 0; i < 3; ++i) {
    const Format& f = kFormats[i];
    glActiveTexture(GL_TEXTURE0 + kUploadUnit);
    glBindTexture(GL_TEXTURE_2D, _bakeTex[static_cast<std::size_t>(i)]);
    bool stored = i < 2 || glow;
    glTexImage2D(GL_TEXTURE_2D, 0, f.internal, stored ? width : 0, stored ? height : 0, 0, f.format, f.type, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(i), GL_TEXTURE_2D,
                           stored ? _bakeTex[static_cast<std::size_t>(i)] : 0, 0);
  }
  return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void GlBackend::HaloPass(const FramePlan& plan) {
  if (plan.glowLights.empty() || _haloFailed) return;
  if (!_haloProgram.id) {
    // Made when a die first glows: a driver keeps a few hundred kilobytes for every program, and
    // most frames, a resting one included, draw no halo.
    Program* halo = Compile("halo", "halo.vert", "halo.frag");
    if (!halo) {
      _haloFailed = true;  // the log says why; the dice glow without their halos
      return;
    }
    _haloProgram = *halo;
    _haloView = glGetUniformLocation(_haloProgram.id, "uView");
    _haloRadius = glGetUniformLocation(_haloProgram.id, "uHaloRadius");
  }
  Program& p = _haloProgram;
  glUseProgram(p.id);
  SetFrameUniforms(p, plan);
  if (_haloView >= 0) glUniformMatrix4fv(_haloView, 1, GL_FALSE, glm::value_ptr(plan.view));
  if (_haloRadius >= 0) glUniform1f(_haloRadius, 1.3f);
  // Added light: depth-tested so a die in front hides it, never written to depth.
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE);
  glBindVertexArray(_emptyVao);
  glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(plan.glowLights.size()));
  glDisable(GL_BLEND);
}

const std::vector<PictureRect>* GlBackend::ChangedPart(const FramePlan& plan, bool backdrop) {
  const bool known = _lastPartKnown;
  _lastPartKnown = backdrop && !plan.drawnEverywhere;
  if (!_lastPartKnown) return nullptr;
  thread_local std::vector<PictureRect> drawn, both, outside;
  drawn.assign(plan.drawnRects.begin(), plan.drawnRects.end());
  drawn.insert(drawn.end(), plan.shadeBands.begin(), plan.shadeBands.end());
  both.assign(drawn.begin(), drawn.end());
  both.insert(both.end(), _lastPart.begin(), _lastPart.end());
  _lastPart.swap(drawn);
  if (!known || (_samples > 0 && !MakeResolveProgram())) return nullptr;
  SplitIntoBands(both, plan.width, plan.height, _changedPart, outside);
  return &_changedPart;
}

bool GlBackend::MakeResolveProgram() {
#ifdef __EMSCRIPTEN__
  return false;
#else
  if (_resolveFailed || _storedSamples < 1) return false;
  if (!_resolveProgram.id) {
    Program* resolve =
        Compile("resolve", "rects.vert", "resolve.frag", "#define SAMPLES " + std::to_string(_storedSamples) + "\n");
    if (!resolve) {
      _resolveFailed = true;  // the log says why; frames resolve all of the picture
      return false;
    }
    _resolveProgram = *resolve;
    _resolvePictureSize = glGetUniformLocation(_resolveProgram.id, "uPictureSize");
    glUseProgram(_resolveProgram.id);
    glUniform1i(glGetUniformLocation(_resolveProgram.id, "uPicture"), kUploadUnit);
    glGenVertexArrays(1, &_rectsVao);
    glGenBuffers(1, &_rectsVbo);
    glBindVertexArray(_rectsVao);
    glBindBuffer(GL_ARRAY_BUFFER, _rectsVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(glm::vec2), nullptr);
  }
  return true;
#endif
}

void GlBackend::ResolveRegion(const FramePlan& plan, const std::vector<PictureRect>& rects) {
#ifdef __EMSCRIPTEN__
  (void)plan;
  (void)rects;  // GLES has no multisampled textures; ChangedPart never asks for it there
#else
  thread_local std::vector<glm::vec2> corners;
  corners.clear();
  for (const PictureRect& r : rects) {
    const glm::vec2 a(r.x, r.y), b(r.x + r.width, r.y + r.height);
    corners.insert(corners.end(), {a, {b.x, a.y}, b, a, b, {a.x, b.y}});
  }
  if (corners.empty()) return;
  glBindFramebuffer(GL_FRAMEBUFFER, _sceneFbo);
  glViewport(0, 0, plan.width, plan.height);
  EncodeSrgbWrites(true);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glUseProgram(_resolveProgram.id);
  glUniform2f(_resolvePictureSize, static_cast<float>(plan.width), static_cast<float>(plan.height));
  glActiveTexture(GL_TEXTURE0 + kUploadUnit);
  glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, _msaaColor);
  glBindVertexArray(_rectsVao);
  glBindBuffer(GL_ARRAY_BUFFER, _rectsVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(corners.size() * sizeof(glm::vec2)), corners.data(),
               GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(corners.size()));
  glBindVertexArray(0);
  glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
  glUseProgram(0);
#endif
}

void GlBackend::DrawScene(const FramePlan& plan) {
  if (plan.hasLight) ShadowPass(plan);
  for (const DrawItem& item : plan.opaque)
    if ((item.switches & kBakedLight) && !_bakeUnavailable) BakeLight(plan, item);
  // The backdrop pays from the second frame in a row that draws the scene (the dice move): a
  // single redraw would only draw the floor twice, and a table at rest never needs the memory.
  bool backdrop = _lastSceneFrame + 1 == _frame && UseBackdrop(plan);
  _lastSceneFrame = _frame;
  _backdropFrames += backdrop ? 1 : 0;
  const std::vector<PictureRect>* changed = ChangedPart(plan, backdrop);
  BeginScenePass(plan, backdrop ? SceneStart::FromBackdrop : SceneStart::Cleared, changed);

  if (plan.hasCamera) {
    DrawItems(plan, plan.opaque, false, backdrop ? Bands::ShadeOnly : Bands::Both);
    glDepthMask(GL_FALSE);
    DrawItems(plan, plan.transparent, true);
    HaloPass(plan);
    glDepthMask(GL_TRUE);
  }
  glBindVertexArray(0);
  glUseProgram(0);
  glDisable(GL_BLEND);

  if (_samples > 0) {
    if (changed) {
      ResolveRegion(plan, *changed);
    } else {
      // Resolve with sRGB decoding so the samples are averaged in linear light.
      glBindFramebuffer(GL_READ_FRAMEBUFFER, _msaaFbo);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _sceneFbo);
      glBlitFramebuffer(0, 0, plan.width, plan.height, 0, 0, plan.width, plan.height, GL_COLOR_BUFFER_BIT,
                        GL_NEAREST);
    }
  } else if (SmoothsEdges()) {
    EdgePass(plan, changed);
  }
  _sceneValid = true;
}

void GlBackend::BeginScenePass(const FramePlan& plan, SceneStart start, const std::vector<PictureRect>* part) {
  for (int i = 0; i < 3; ++i) {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(kBakedUnit + i));
    bool stored = _bakeFbo && (i < 2 || _bakeGlow);
    glBindTexture(GL_TEXTURE_2D, stored ? _bakeTex[static_cast<std::size_t>(i)] : _white);
  }
  const SceneTarget target = DrawTarget();
#ifndef __EMSCRIPTEN__
  if (start == SceneStart::FromBackdrop) {
    // Texels (and samples) as stored: the same bytes the backdrop's draws wrote. Only into the
    // part that can differ from it, when that is known: elsewhere the target holds it from the
    // last frame (multisampled, nothing reads it there: only that part is resolved).
    CopyTexels(_backdropColor, GL_RENDERBUFFER, target.color, target.colorKind, part, plan.width, plan.height);
  }
#else
  (void)part;  // no backdrop: GLES has no texel copy
#endif
  glBindFramebuffer(GL_FRAMEBUFFER, start == SceneStart::Backdrop ? _backdropFbo : target.fbo);
  glViewport(0, 0, plan.width, plan.height);
  EncodeSrgbWrites(true);
  glClearColor(ToLinear(plan.background.r), ToLinear(plan.background.g), ToLinear(plan.background.b), 1.0f);
  glDepthMask(GL_TRUE);
  glClear(start == SceneStart::FromBackdrop ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glActiveTexture(GL_TEXTURE0 + kShadowUnit);
  glBindTexture(GL_TEXTURE_2D, _shadowTex ? _shadowTex : _white);
  if (start == SceneStart::FromBackdrop) DrawReceiverDepth(plan);
}

void GlBackend::DrawReceiverDepth(const FramePlan& plan) {
  // Drawn again with the receivers' own vertex stage and nothing to shade: the same depths as
  // the backdrop's, for half the memory a kept copy of them would take. Only where other objects
  // draw (elsewhere the receivers draw their depth themselves, in the shade bands, or it is read
  // by nothing).
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  glDisable(GL_BLEND);
  if (!plan.drawnEverywhere) glEnable(GL_SCISSOR_TEST);
  for (const DrawItem& item : plan.opaque) {
    if (!item.shadedInBands) continue;
    const ShaderDesc& desc = item.material->GetShader()->Desc();
    Program* p = DepthProgramFor(desc.vertexFile);  // compiled by UseBackdrop
    glUseProgram(p->id);
    SetFrameUniforms(*p, plan);
    if (desc.cullBackFaces)
      glEnable(GL_CULL_FACE);
    else
      glDisable(GL_CULL_FACE);
    SetItemUniforms(*p, item);
    GLsizei indexCount = 0;
    glBindVertexArray(MeshFor(*item.mesh, indexCount));
    if (plan.drawnEverywhere) {
      glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr);
      continue;
    }
    for (const PictureRect& r : plan.drawnRects) {
      glScissor(r.x, r.y, r.width, r.height);
      glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr);
    }
  }
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

Program* GlBackend::DepthProgramFor(const std::string& vertexFile) {
  auto it = _depthPrograms.find(vertexFile);
  if (it != _depthPrograms.end()) return it->second.id ? &it->second : nullptr;
  Program* made = Compile("depth", vertexFile, "depth.frag");
  Program& p = _depthPrograms[vertexFile];
  if (made) p = *made;
  return p.id ? &p : nullptr;
}

GlBackend::SceneTarget GlBackend::DrawTarget() const {
  if (_samples > 0) return {_msaaFbo, _msaaColor, _msaaDepth, kMsaaColorKind, GL_RENDERBUFFER};
  if (SmoothsEdges()) return {_rawFbo, _rawColor, _rawDepth, GL_TEXTURE_2D, GL_TEXTURE_2D};
  return {_sceneFbo, _sceneColor, _sceneDepth, GL_TEXTURE_2D, GL_RENDERBUFFER};
}

bool GlBackend::UseBackdrop(const FramePlan& plan) {
#ifdef __EMSCRIPTEN__
  // GLES has no texel copy (and a phone's GPU shades the floor for little).
  (void)plan;
  return false;
#else
  if (!plan.regional || !plan.hasCamera || !_copyImage || _backdropUnavailable || _warmUp) return false;
  thread_local BackdropKey key;
  key.items.clear();
  for (const DrawItem& item : plan.opaque) {
    if (!item.shadedInBands) continue;
    // A glowing die lights the whole floor, differently every frame.
    if (item.switches & kGlowLit) return false;
    if (!DepthProgramFor(item.material->GetShader()->Desc().vertexFile)) {
      _backdropUnavailable = true;
      return false;
    }
    std::uint32_t switches = _bakeUnavailable ? item.switches & ~kBakedLight : item.switches;
    key.items.push_back({item.mesh, item.material, item.materialRevision, item.model, switches});
  }
  if (key.items.empty()) return false;
  key.view = plan.view;
  key.projection = plan.projection;
  key.cameraPosition = plan.cameraPosition;
  key.lightDirection = plan.lightDirection;
  key.lightColor = plan.hasLight ? plan.lightColor : glm::vec3(0.0f);
  key.ambientSky = plan.ambientSky;
  key.ambientGround = plan.ambientGround;
  key.background = plan.background;
  key.width = plan.width;
  key.height = plan.height;
  if (_backdropValid && key == _backdropKey) return true;

  if (!_backdropFbo) {
    glGenFramebuffers(1, &_backdropFbo);
    glGenRenderbuffers(1, &_backdropColor);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, _backdropFbo);
  const SceneTarget target = DrawTarget();
  if (target.depthKind == GL_RENDERBUFFER)
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, target.depth);
  else
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, target.depth, 0);
  if (_backdropWidth != plan.width || _backdropHeight != plan.height || _backdropSamples != _samples) {
    glBindRenderbuffer(GL_RENDERBUFFER, _backdropColor);
    if (_samples > 0)
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, _samples, GL_SRGB8_ALPHA8, plan.width, plan.height);
    else
      glRenderbufferStorage(GL_RENDERBUFFER, GL_SRGB8_ALPHA8, plan.width, plan.height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _backdropColor);
    _backdropWidth = plan.width;
    _backdropHeight = plan.height;
    _backdropSamples = _samples;
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      Log::Warning("Renderer: the backdrop's framebuffer is incomplete; frames are drawn without it");
      _backdropUnavailable = true;
      return false;
    }
  }
  BeginScenePass(plan, SceneStart::Backdrop);
  DrawItems(plan, plan.opaque, false, Bands::Backdrop);
  _lastPartKnown = false;  // the targets hold the last backdrop
  glBindVertexArray(0);
  std::swap(_backdropKey, key);
  _backdropValid = true;
  return true;
#endif
}

void GlBackend::WarmPass(const FramePlan& plan, const WarmPassJob& job) {
  ++_frame;
  EnsureTargets(plan.width, plan.height);
  if (job.kind == WarmPassJob::Edges) {
    if (SmoothsEdges()) EdgePass(plan);
    return;
  }
  if (job.kind == WarmPassJob::Shadows) {
    ShadowPass(plan);
    return;
  }
  if (job.kind == WarmPassJob::Bake) {
    BakeLight(plan, plan.opaque[job.index]);
    return;
  }
  // What the frame's earlier passes leave for these draws: the shadow map, the baked light.
  if (plan.hasLight) EnsureShadowMap(plan.shadowMapSize);
  bool glow = std::any_of(plan.opaque.begin(), plan.opaque.end(), [](const DrawItem& item) {
    return (item.switches & kBakedLight) && (item.switches & kGlowLit);
  });
  if (!_bakeUnavailable && !EnsureBakeTargets(plan.width, plan.height, glow)) _bakeUnavailable = true;
  BeginScenePass(plan);
  if (job.kind == WarmPassJob::Halos) {
    glDepthMask(GL_FALSE);
    HaloPass(plan);
  } else {
    const auto& list = job.transparent ? plan.transparent : plan.opaque;
    if (job.transparent) glDepthMask(GL_FALSE);
    DrawItems(plan, {list[job.index]}, job.transparent);
  }
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
  glUseProgram(0);
}

void GlBackend::EdgePass(const FramePlan& plan, const std::vector<PictureRect>* part) {
  // Away from the outlines the pass gives every pixel back as it is: a copy does that for less.
  if (!plan.outlinesEverywhere) CopyPicture(_rawFbo, _rawColor, _sceneFbo, _sceneColor, part);
  if (!plan.outlinesEverywhere && plan.outlineRects.empty()) return;
  // Either reads and writes the bytes as stored, or decodes on reading and encodes on writing.
  glBindFramebuffer(GL_FRAMEBUFFER, _sceneFbo);
  glViewport(0, 0, plan.width, plan.height);
  if (_edgesSkipDecode)
    EncodeSrgbWrites(false);
  else
    EncodeSrgbWrites(true);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glUseProgram(_edgeProgram.id);
  glUniform2f(_edgeTexel, 1.0f / static_cast<float>(plan.width), 1.0f / static_cast<float>(plan.height));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, _rawColor);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, _rawDepth);
  glBindVertexArray(_emptyVao);
  if (plan.outlinesEverywhere) {
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glUseProgram(0);
    return;
  }
  auto drawInRects = [&] {
    for (const PictureRect& r : plan.outlineRects) {
      glScissor(r.x, r.y, r.width, r.height);
      glDrawArrays(GL_TRIANGLES, 0, 3);
    }
  };
  glEnable(GL_SCISSOR_TEST);
  if (_edgeDepth) {
    // Most of the rects is the inside of the dice and the floor around them, which the pass gives
    // back as it is (the copy above put it there): the outline pixels are marked at depth 0.5
    // first, and the pass drawn at that depth only where it is equal. A rasterizer that tests
    // depth before shading skips every block without a mark.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glUseProgram(_outlineProgram.id);
    drawInRects();
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_EQUAL);
    glUseProgram(_edgeProgram.id);
  }
  drawInRects();
  glDisable(GL_SCISSOR_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glDisable(GL_DEPTH_TEST);
  glBindVertexArray(0);
  glUseProgram(0);
}

void GlBackend::CopyPicture(GLuint fromFbo, GLuint fromTexture, GLuint toFbo, GLuint toTexture,
                            const std::vector<PictureRect>* part) {
  EncodeSrgbWrites(false);
#ifndef __EMSCRIPTEN__
  if (_copyImage) {
    // A plain copy of the texels (a software rasterizer's blit shades every pixel instead).
    CopyTexels(fromTexture, GL_TEXTURE_2D, toTexture, GL_TEXTURE_2D, part, _width, _height);
    return;
  }
#else
  (void)fromTexture;
  (void)toTexture;
  (void)part;
#endif
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fromFbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, toFbo);
  glBlitFramebuffer(0, 0, _width, _height, 0, 0, _width, _height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

void GlBackend::DrawFrame(const FramePlan& plan, const OverlayPass& overlay) {
  ++_frame;
  EnsureTargets(plan.width, plan.height);
  if (!plan.sceneUnchanged || !_sceneValid) DrawScene(plan);

  // The frame starts as a copy of the 3-D picture (bytes as stored: no sRGB conversion), so the
  // picture stays for the next frame whose scene is unchanged.
  EncodeSrgbWrites(false);
#ifdef __EMSCRIPTEN__
  CopySceneToFrame();
#else
  CopyPicture(_sceneFbo, _sceneColor, _frameFbo, _frameColor);
#endif

  glBindFramebuffer(GL_FRAMEBUFFER, _frameFbo);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glViewport(0, 0, plan.width, plan.height);
  if (overlay) overlay(plan.width, plan.height);
  _hasFrame = true;
}

bool GlBackend::ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) {
  if (!_hasFrame) return false;
  width = _width;
  height = _height;
  std::size_t row = static_cast<std::size_t>(_width) * 4;
  rgba.resize(row * static_cast<std::size_t>(_height));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, _frameFbo);
  glReadBuffer(GL_COLOR_ATTACHMENT0);
  EncodeSrgbWrites(false);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // GL reads bottom row first; the picture is handed out top row first.
  std::vector<std::uint8_t> tmp(row);
  for (int y = 0; y < _height / 2; ++y) {
    std::uint8_t* a = rgba.data() + static_cast<std::size_t>(y) * row;
    std::uint8_t* b = rgba.data() + static_cast<std::size_t>(_height - 1 - y) * row;
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
  return true;
}

void GlBackend::BlitToWindow(int width, int height) {
  if (!_hasFrame) return;
  EncodeSrgbWrites(false);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, _frameFbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
  GLenum filter = (width == _width && height == _height) ? GL_NEAREST : GL_LINEAR;
  glBlitFramebuffer(0, 0, _width, _height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, filter);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

#ifdef __EMSCRIPTEN__

Status GlBackend::InitPlainCopy() {
  static const char* kVertex = R"(
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";
  // Sampling the sRGB picture decodes it; encoding again gives the stored bytes back.
  static const char* kFragment = R"(
uniform sampler2D uPicture;
out vec4 fragColor;
vec3 Encode(vec3 c) { return mix(c * 12.92, 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, step(0.0031308, c)); }
void main() {
  vec4 c = texelFetch(uPicture, ivec2(gl_FragCoord.xy), 0);
  fragColor = vec4(Encode(c.rgb), c.a);
}
)";
  std::string log;
  GLuint v = 0, f = 0;
  if (!CompileStage(GL_VERTEX_SHADER, gl::ShaderHeader() + kVertex, "plain copy", v, log) ||
      !CompileStage(GL_FRAGMENT_SHADER, gl::ShaderHeader() + kFragment, "plain copy", f, log)) {
    if (v) glDeleteShader(v);
    return Failure{"the picture copy shader does not compile: " + log};
  }
  _plainProgram = glCreateProgram();
  glAttachShader(_plainProgram, v);
  glAttachShader(_plainProgram, f);
  glLinkProgram(_plainProgram);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(_plainProgram, GL_LINK_STATUS, &ok);
  if (!ok) return Failure{"the picture copy shader does not link"};
  return {};
}

void GlBackend::CopySceneToFrame() {
  glBindFramebuffer(GL_FRAMEBUFFER, _frameFbo);
  glViewport(0, 0, _width, _height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glUseProgram(_plainProgram);
  glActiveTexture(GL_TEXTURE0 + kUploadUnit);
  glBindTexture(GL_TEXTURE_2D, _sceneColor);
  glUniform1i(glGetUniformLocation(_plainProgram, "uPicture"), kUploadUnit);
  glBindVertexArray(_emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glUseProgram(0);
}

#endif

// ---- ShaderWarmUp ----

namespace {

// At most this many warm-up threads (each has a context of its own, with the driver's threads).
constexpr std::size_t kMostWarmUpThreads = 4;

/// The marker of a warm shader cache: named by the shader sources, the settings that choose the
/// variants and where the driver keeps its cache (another cache directory is another cache).
std::filesystem::path WarmMarker() {
  std::filesystem::path dir = TextureCache::Directory();
  if (dir.empty()) return {};
  std::string key;
  for (const char* name : {"MESA_SHADER_CACHE_DIR", "MESA_SHADER_CACHE_DISABLE", "XDG_CACHE_HOME", "HOME"}) {
    const char* v = std::getenv(name);
    key += std::string(name) + "=" + (v ? v : "") + "\n";
  }
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(ShaderDirectory(), ec))
    if (e.is_regular_file(ec)) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  for (const auto& f : files) {
    auto text = LoadShaderSource(f.parent_path(), f.filename().string());
    key += f.filename().string() + "\n" + (text ? *text : std::string()) + "\n";
  }
  char name[40];
  std::snprintf(name, sizeof name, "shaders-warm-%016llx", static_cast<unsigned long long>(TextureCache::Hash(key)));
  return dir / name;
}

}  // namespace

struct ShaderWarmUp::Impl {
  GlBackendDesc desc;
  /// The frame's plan at 1 x 1, its draws pointing at the copies below.
  FramePlan plan;
  std::vector<std::shared_ptr<Material>> materials;
  std::vector<std::shared_ptr<Mesh>> meshes;
  std::vector<std::vector<WarmPassJob>> jobsByThread;
  std::atomic<bool> stop{false};
  std::vector<std::thread> threads;

  void Run(const std::vector<WarmPassJob>& jobs) {
    auto context = OffscreenContext::Create(/*surfacelessOnly=*/true);
    // A GPU's driver compiles when the program is linked: there is nothing to draw ahead.
    if (!context || !SoftwareRenderer()) return;
    {
      GlBackend backend(desc, /*warmUp=*/true);
      if (!backend.Init()) return;
      for (const WarmPassJob& job : jobs) {
        if (stop) break;
        backend.WarmPass(plan, job);
        glFinish();
      }
    }
  }
};

std::unique_ptr<ShaderWarmUp> ShaderWarmUp::Start(const FramePlan& frame, const GlBackendDesc& desc,
                                                 WarmUpPasses passes) {
#ifdef __EMSCRIPTEN__
  // The browser compiles in its own process, and a page has no offscreen context to spare.
  (void)frame;
  (void)desc;
  (void)passes;
  return nullptr;
#endif
  std::filesystem::path marker = WarmMarker();
  std::error_code ec;
  if (!marker.empty() && std::filesystem::exists(marker, ec)) return nullptr;
  auto impl = std::make_unique<Impl>();
  impl->desc = desc;
  FramePlan& plan = impl->plan;
  plan = frame;
  // Small targets, but each side a power of two only where the frame's is: the driver's code for
  // reading a screen-sized target (the baked light, the edge pass's input) depends on it.
  plan.width = IsPowerOfTwo(frame.width) ? 64 : 60;
  plan.height = IsPowerOfTwo(frame.height) ? 64 : 60;
  plan.shadowMapSize = 64;
  plan.shadowCasters.clear();
  plan.shadowBatches.clear();
  // Copies, so the scene may change its materials while the threads read them.
  std::map<const Material*, const Material*> materialCopies;
  std::map<const Mesh*, const Mesh*> meshCopies;
  auto own = [&](DrawItem& item) {
    auto& m = materialCopies[item.material];
    if (!m) m = impl->materials.emplace_back(Material::CopyOf(*item.material)).get();
    auto& g = meshCopies[item.mesh];
    if (!g) g = impl->meshes.emplace_back(Mesh::Create(item.mesh->Name(), item.mesh->Vertices(), item.mesh->Indices())).get();
    item.material = m;
    item.mesh = g;
  };
  for (auto* list : {&plan.opaque, &plan.transparent})
    for (DrawItem& item : *list) own(item);
  std::vector<WarmPassJob> jobs;
  if (passes == WarmUpPasses::Early) {
    // Neither depends on what the first tick does to the scene: one caster of any mesh (they all
    // have the same vertex layout) and the floor's material are enough.
    if (plan.hasLight && !plan.opaque.empty()) {
      plan.shadowCasters = {plan.opaque.front()};
      plan.shadowBatches = {{plan.shadowCasters.front().mesh, 0, 1}};
      jobs.push_back({WarmPassJob::Shadows, false, 0});
    }
    for (std::size_t i = 0; i < plan.opaque.size(); ++i)
      if (plan.opaque[i].switches & kBakedLight) {
        jobs.push_back({WarmPassJob::Bake, false, i});
        break;
      }
  } else {
    // The frame draws shadows, baked light, opaque, transparent, halos, edges; the last go first.
    jobs.push_back({WarmPassJob::Edges, false, 0});
    if (!plan.glowLights.empty()) jobs.push_back({WarmPassJob::Halos, false, 0});
    std::set<std::pair<const Shader*, std::uint32_t>> variants;
    for (bool transparent : {true, false}) {
      auto& list = transparent ? plan.transparent : plan.opaque;
      for (std::size_t i = list.size(); i-- > 0;)
        if (variants.insert({list[i].material->GetShader().get(), VariantKey(list[i].switches, plan)}).second)
          jobs.push_back({WarmPassJob::Item, transparent, i});
    }
  }
  if (jobs.empty()) return nullptr;
  std::size_t threads = std::min(jobs.size(), kMostWarmUpThreads);
  impl->jobsByThread.resize(threads);
  for (std::size_t i = 0; i < jobs.size(); ++i) impl->jobsByThread[i % threads].push_back(jobs[i]);
  Impl* self = impl.get();
  for (const auto& list : impl->jobsByThread) impl->threads.emplace_back([self, &list] { self->Run(list); });
  return std::unique_ptr<ShaderWarmUp>(new ShaderWarmUp(std::move(impl)));
}

void ShaderWarmUp::MarkWarm() {
  std::filesystem::path marker = WarmMarker();
  std::error_code ec;
  if (marker.empty() || std::filesystem::exists(marker, ec)) return;
  std::filesystem::create_directories(marker.parent_path(), ec);
  (void)WriteFileAtomic(marker, std::string_view("the shader cache holds this build's shaders\n"));
}

ShaderWarmUp::ShaderWarmUp(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}

void ShaderWarmUp::Stop() { _impl->stop = true; }

ShaderWarmUp::~ShaderWarmUp() {
  _impl->stop = true;
  for (auto& t : _impl->threads) t.join();
}

}  // namespace tumbo
