/*
 * Finds or creates a scene's RenderScene and takes items out of its lists, which hold plain
 * pointers and own nothing.
 */
#include "platform/render/RenderScene.h"

#include <algorithm>
#include <memory>

namespace tumbo {
namespace {
template <class T>
void Erase(std::vector<T*>& list, T* item) {
  // The remaining items keep their order; an item not in the list changes nothing.
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}
}  // namespace

RenderScene& RenderScene::Of(Scene& scene) {
  if (auto* rs = scene.GetSystem<RenderScene>()) return *rs;
  return scene.AddSystem(std::make_unique<RenderScene>());
}

void RenderScene::Remove(MeshRenderer* r) { Erase(_renderers, r); }
void RenderScene::Remove(Camera* c) { Erase(_cameras, c); }
void RenderScene::Remove(DirectionalLight* l) { Erase(_lights, l); }

}  // namespace tumbo
