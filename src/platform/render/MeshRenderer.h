#pragma once
// Draws a mesh with a material at its object's world pose, while the object is active.

#include <memory>

#include "platform/host/Component.h"

namespace tumbo {

class Material;
class Mesh;

class MeshRenderer : public Component {
 public:
  std::shared_ptr<Mesh> mesh;
  /// Shown as is: changing a property of this material shows at the next frame.
  std::shared_ptr<Material> material;
  /// Whether the object throws a shadow from the scene's light.
  bool castShadows = true;
  /// Whether shadows of other objects fall on this one.
  bool receiveShadows = true;

  void SetMaterial(std::shared_ptr<Material> m) { material = std::move(m); }
  [[nodiscard]] const std::shared_ptr<Material>& GetMaterial() const { return material; }
  void SetShadowCasting(bool on) { castShadows = on; }
  [[nodiscard]] bool ShadowCasting() const { return castShadows; }

  void OnCreated() override;
  void OnDestroyed() override;

 protected:
  friend class SceneObject;
  MeshRenderer() = default;
  MeshRenderer(std::shared_ptr<Mesh> m, std::shared_ptr<Material> mat, bool shadows = true)
      : mesh(std::move(m)), material(std::move(mat)), castShadows(shadows) {}
};

}  // namespace tumbo
