#include "look/Floors.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "look/detail/FloorPatterns.h"
#include "look/detail/ParallelRows.h"
#include "platform/host/Assert.h"
#include "platform/host/Scene.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Resources.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture.h"

namespace tumbo {
namespace {

constexpr int kTextureSize = 512;
constexpr int kPictureSize = 128;

std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

/// Part of the floor textures' content key: raise it whenever a floor's pixels change, so the
/// texture cache makes them again.
constexpr int kFloorGeneratorVersion = 2;

/// One floor's pattern sampled over a square tile, shared by its colour and normal textures so the
/// pattern is computed once when both are made together (as at start, on worker threads); the
/// samples go when the last fill using them is done. Safe to use from any thread.
struct FloorImage {
  using Samples = std::vector<detail::FloorSample>;
  detail::FloorPattern pattern;
  int size = 0;
  std::mutex mutex;
  std::weak_ptr<const Samples> samples;

  std::shared_ptr<const Samples> Get() {
    std::lock_guard lock(mutex);
    if (auto held = samples.lock()) return held;
    auto made = std::make_shared<Samples>(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
    detail::ParallelRows(size, [this, &made](int y0, int y1) {
      for (int y = y0; y < y1; ++y)
        for (int x = 0; x < size; ++x)
          (*made)[static_cast<std::size_t>(y * size + x)] =
              pattern((static_cast<float>(x) + 0.5f) / static_cast<float>(size),
                      (static_cast<float>(y) + 0.5f) / static_cast<float>(size));
    });
    samples = made;
    return made;
  }
};

std::string FloorContentKey(const std::string& name) { return name + " v" + std::to_string(kFloorGeneratorVersion); }

/// The floor's colours; with `glossInAlpha` the alpha channel carries the gloss (the floor
/// shader's smoothness map), otherwise the texture is opaque (the picture on the floor's button,
/// which is drawn with its alpha).
std::shared_ptr<Texture> ColorTexture(std::string name, std::shared_ptr<FloorImage> image, bool glossInAlpha) {
  TextureDesc desc{.name = name, .width = image->size, .height = image->size, .encoding = TextureEncoding::Srgb,
                   .repeat = true, .contentKey = FloorContentKey(name) + (glossInAlpha ? " gloss" : " opaque")};
  return Texture::CreateLazy(desc, [image, glossInAlpha](std::uint8_t* px, int w, int h) {
    const auto held = image->Get();
    const auto& s = *held;
    for (std::size_t i = 0; i < static_cast<std::size_t>(w) * static_cast<std::size_t>(h); ++i) {
      px[i * 4 + 0] = Byte(s[i].color.r);
      px[i * 4 + 1] = Byte(s[i].color.g);
      px[i * 4 + 2] = Byte(s[i].color.b);
      px[i * 4 + 3] = glossInAlpha ? Byte(s[i].gloss) : std::uint8_t{255};
    }
  });
}

std::shared_ptr<Texture> NormalTexture(std::string name, std::shared_ptr<FloorImage> image) {
  TextureDesc desc{.name = name, .width = image->size, .height = image->size,
                   .encoding = TextureEncoding::Linear, .repeat = true, .contentKey = FloorContentKey(name)};
  return Texture::CreateLazy(desc, [image](std::uint8_t* px, int w, int h) {
    const auto held = image->Get();
    const auto& s = *held;
    auto at = [&](int x, int y) {
      x = (x % w + w) % w;
      y = (y % h + h) % h;
      return s[static_cast<std::size_t>(y * w + x)].height;
    };
    // Heights are in tile units; one texel is 1 / size of a tile.
    float scale = static_cast<float>(w) * 0.5f;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        float dx = (at(x + 1, y) - at(x - 1, y)) * scale;
        float dy = (at(x, y + 1) - at(x, y - 1)) * scale;
        glm::vec3 n = glm::normalize(glm::vec3(-dx, -dy, 1.0f));
        std::size_t i = static_cast<std::size_t>(y * w + x) * 4;
        px[i + 0] = Byte(n.x * 0.5f + 0.5f);
        px[i + 1] = Byte(n.y * 0.5f + 0.5f);
        px[i + 2] = Byte(n.z * 0.5f + 0.5f);
        px[i + 3] = 255;
      }
  });
}

/// The floors' captions by index, filled with the floors.
std::vector<std::string>& Captions() {
  static std::vector<std::string> captions;
  return captions;
}

std::vector<FloorSetting> MakeFloors() {
  std::vector<FloorSetting> floors;
  auto shader = Shader::Find("Tumbo/Floor");
  const PropertyId mainTex = Shader::PropertyToID("MainTex");
  const PropertyId bumpMap = Shader::PropertyToID("BumpMap");
  const PropertyId smoothness = Shader::PropertyToID("Smoothness");
  const PropertyId metallic = Shader::PropertyToID("Metallic");
  const PropertyId tiling = Shader::PropertyToID("Tiling");
  const PropertyId bumpStrength = Shader::PropertyToID("BumpStrength");
  int index = 0;
  for (auto& spec : detail::FloorRecipes()) {
    auto image = std::make_shared<FloorImage>();
    image->pattern = spec.pattern;
    image->size = kTextureSize;
    auto picture = std::make_shared<FloorImage>();
    picture->pattern = spec.pattern;
    picture->size = kPictureSize;
    std::string base = "Textures/Floors/" + spec.name;
    Resources::RegisterTexture(base, [image, base] { return ColorTexture(base, image, true); });
    Resources::RegisterTexture(base + "_Normal", [image, base] { return NormalTexture(base + "_Normal", image); });
    Resources::RegisterTexture(base + "_Picture", [picture, base] { return ColorTexture(base + "_Picture", picture, false); });

    auto m = Material::Create(shader, spec.name);
    m->SetTexture(mainTex, Resources::LoadTexture(base));
    m->SetTexture(bumpMap, Resources::LoadTexture(base + "_Normal"));
    m->SetFloat(smoothness, spec.smoothness);
    m->SetFloat(metallic, spec.metallic);
    m->SetFloat(tiling, spec.tiling);
    m->SetFloat(bumpStrength, spec.bumpStrength);
    m->SetColor(spec.defaultColor);
    floors.push_back({index++, m, spec.defaultColor, Resources::LoadTexture(base + "_Picture")});
    Captions().push_back(spec.caption);
  }
  return floors;
}

}  // namespace

const std::vector<FloorSetting>& FloorSettings() {
  static const std::vector<FloorSetting> floors = MakeFloors();
  return floors;
}

const std::string& FloorCaption(const FloorSetting& floor) {
  (void)FloorSettings();  // makes the floors and their captions on first use
  const auto& captions = Captions();
  TUMBO_ASSERT(floor.index >= 0 && static_cast<std::size_t>(floor.index) < captions.size(),
               "FloorCaption takes a floor of the floor list, not index " + std::to_string(floor.index));
  return captions[static_cast<std::size_t>(floor.index)];
}

const FloorSetting* FindFloor(std::string_view materialName) {
  for (const FloorSetting& f : FloorSettings())
    if (f.material->Name() == materialName) return &f;
  return nullptr;
}

MeshRenderer& AddFloorRenderer(Scene& scene, const FloorRendererDesc& desc, SceneObject* parent) {
  SceneObject& floor = scene.CreateObject("Floor", parent);
  auto material = desc.material ? desc.material : FindFloor(kDefaultFloorName)->material;
  auto& r = floor.AddComponent<MeshRenderer>(Mesh::Plane(desc.size, desc.size), material, false);
  r.receiveShadows = true;
  return r;
}

}  // namespace tumbo
