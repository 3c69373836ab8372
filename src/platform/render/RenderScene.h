#pragma once
// The scene's list of things to draw: mesh renderers, cameras and the light register themselves
// here when created and leave when destroyed. A scene gets one on first use.

#include <vector>

#include "platform/host/Scene.h"

namespace tumbo {

class Camera;
class DirectionalLight;
class MeshRenderer;

class RenderScene : public SceneSystem {
 public:
  /// The scene's render list, added to the scene on first use.
  static RenderScene& Of(Scene& scene);

  [[nodiscard]] const std::vector<MeshRenderer*>& Renderers() const { return _renderers; }
  [[nodiscard]] const std::vector<Camera*>& Cameras() const { return _cameras; }
  [[nodiscard]] const std::vector<DirectionalLight*>& Lights() const { return _lights; }

  void Add(MeshRenderer* r) { _renderers.push_back(r); }
  void Remove(MeshRenderer* r);
  void Add(Camera* c) { _cameras.push_back(c); }
  void Remove(Camera* c);
  void Add(DirectionalLight* l) { _lights.push_back(l); }
  void Remove(DirectionalLight* l);

 private:
  std::vector<MeshRenderer*> _renderers;
  std::vector<Camera*> _cameras;
  std::vector<DirectionalLight*> _lights;
};

}  // namespace tumbo
