#pragma once
// Shaders: a named pair of GLSL files from assets/shaders plus the fixed render state they need.
//
// Material properties are addressed by numeric ids from Shader::PropertyToID. A property reaches
// the GLSL program as the uniform of the same name ("Albedo", "Smoothness", "PrimaryColor").

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tumbo {

/// Numeric id of a material property name; the same name always gives the same id (> 0).
using PropertyId = int;

/// Which pass draws a material: opaque first (front to back), transparent after (back to front).
enum class RenderQueue { Opaque, Transparent };

/// Parts of a shader's GLSL source compiled in only for the draws that need them (see
/// common.glsl): the renderer picks a variant per draw, so a part switched off costs nothing.
enum ShaderSwitch : std::uint32_t {
  /// "SHADOWED": reads the shadow map.
  kShadowed = 1u << 0,
  /// "GLOW_SLOTS n": lit by the frame's glowing objects.
  kGlowLit = 1u << 1,
  /// "CONTACT_SLOTS n": darkened under the objects resting on it.
  kContactShaded = 1u << 2,
  /// "LACQUER": a clear coat, for materials whose "Smoothness" is above 1.
  kLacquered = 1u << 3,
  /// "BAKED_LIGHT": the static part of its light is read from screen-sized textures the backend
  /// writes with the same shader compiled with "BAKE_LIGHT" (the floor; one draw per frame).
  kBakedLight = 1u << 4,
};

struct ShaderDesc {
  /// Unique name, e.g. "Tumbo/DiceRegular"; Shader::Find looks it up.
  std::string name;
  /// File names under assets/shaders ("standard.vert", "dice_regular.frag").
  std::string vertexFile = "standard.vert";
  std::string fragmentFile;
  RenderQueue queue = RenderQueue::Opaque;
  /// Alpha blending (transparent queue only); depth writes stay on for opaque shaders only.
  bool blend = false;
  /// Back faces are culled unless false.
  bool cullBackFaces = true;
  /// Light given off by the material (glow): the renderer treats such objects as small coloured
  /// lights on their surroundings, coloured by the material's "PrimaryColor".
  bool emissive = false;
  /// The ShaderSwitch parts its source has.
  std::uint32_t switches = 0;
};

class Shader {
 public:
  explicit Shader(ShaderDesc desc) : _desc(std::move(desc)) {}
  Shader(const Shader&) = delete;
  Shader& operator=(const Shader&) = delete;

  [[nodiscard]] const ShaderDesc& Desc() const { return _desc; }
  [[nodiscard]] const std::string& Name() const { return _desc.name; }

  /// Id of a property name, registered on first use. Thread-safe.
  static PropertyId PropertyToID(std::string_view name);
  /// The name of a registered id ("" for an unknown id).
  static std::string PropertyName(PropertyId id);

  /// One of the built-in shaders by name ("Tumbo/DiceRegular", "Tumbo/DiceGlass", "Tumbo/DiceGlow",
  /// "Tumbo/DiceDisabled", "Tumbo/Floor", "Tumbo/Standard"); the same object on every call.
  /// nullptr for an unknown name.
  static std::shared_ptr<Shader> Find(std::string_view name);
  /// Names of every built-in shader (the GL tests compile each).
  static std::vector<std::string> BuiltInNames();

  /// Slot for the GPU backend's compiled program: valid only for the backend whose id is in
  /// backendOwner (0 = none), so objects outliving a backend are uploaded again by the next.
  mutable std::uint32_t backendHandle = 0;
  mutable std::uint32_t backendOwner = 0;

 private:
  ShaderDesc _desc;
};

}  // namespace tumbo
