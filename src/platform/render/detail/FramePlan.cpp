#include "platform/render/detail/FramePlan.h"

namespace tumbo {
namespace {

bool SameItems(const std::vector<DrawItem>& a, const std::vector<DrawItem>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const DrawItem& x = a[i];
    const DrawItem& y = b[i];
    if (x.mesh != y.mesh || x.material != y.material || x.materialRevision != y.materialRevision ||
        x.model != y.model || x.receiveShadows != y.receiveShadows || x.shadowOpacity != y.shadowOpacity ||
        x.switches != y.switches)
      return false;
  }
  return true;
}

}  // namespace

bool SameScene(const FramePlan& a, const FramePlan& b) {
  if (a.width != b.width || a.height != b.height || a.hasCamera != b.hasCamera || a.background != b.background)
    return false;
  if (!a.hasCamera) return true;
  if (a.view != b.view || a.projection != b.projection || a.cameraPosition != b.cameraPosition) return false;
  if (a.hasLight != b.hasLight) return false;
  if (a.hasLight &&
      (a.lightDirection != b.lightDirection || a.lightColor != b.lightColor || a.ambientSky != b.ambientSky ||
       a.ambientGround != b.ambientGround || a.shadowStrength != b.shadowStrength ||
       a.shadowSoftness != b.shadowSoftness || a.shadowMapSize != b.shadowMapSize ||
       a.lightViewProjection != b.lightViewProjection))
    return false;
  if (a.glowLights.size() != b.glowLights.size() || a.occluders.size() != b.occluders.size() ||
      a.glowSlots != b.glowSlots || a.contactSlots != b.contactSlots)
    return false;
  for (std::size_t i = 0; i < a.glowLights.size(); ++i)
    if (a.glowLights[i].position != b.glowLights[i].position || a.glowLights[i].color != b.glowLights[i].color)
      return false;
  for (std::size_t i = 0; i < a.occluders.size(); ++i)
    if (a.occluders[i].centre != b.occluders[i].centre || a.occluders[i].radius != b.occluders[i].radius) return false;
  // The shadow casters are the drawn objects again; their batches follow from them.
  return SameItems(a.opaque, b.opaque) && SameItems(a.transparent, b.transparent) &&
         SameItems(a.shadowCasters, b.shadowCasters);
}

}  // namespace tumbo
