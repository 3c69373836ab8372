/*
 * Keeps the scene's RenderScene list in step with the renderer's creation and destruction.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/render/RenderScene.h"

namespace tumbo {

void MeshRenderer::OnCreated() { RenderScene::Of(GetScene()).Add(this); }
void MeshRenderer::OnDestroyed() { RenderScene::Of(GetScene()).Remove(this); }

}  // namespace tumbo
