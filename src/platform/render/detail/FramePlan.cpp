#include "platform/render/detail/FramePlan.h"

#include <algorithm>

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

void SplitIntoBands(const std::vector<PictureRect>& rects, int width, int height, std::vector<PictureRect>& inside,
                    std::vector<PictureRect>& outside) {
  inside.clear();
  outside.clear();
  // Scratch kept from call to call: planning allocates nothing once the lists have grown.
  thread_local std::vector<int> edges;
  thread_local std::vector<std::pair<int, int>> spans;
  edges.assign({0, height});
  for (const PictureRect& r : rects) {
    edges.push_back(std::clamp(r.y, 0, height));
    edges.push_back(std::clamp(r.y + r.height, 0, height));
  }
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  for (std::size_t b = 0; b + 1 < edges.size(); ++b) {
    int y0 = edges[b];
    int y1 = edges[b + 1];
    spans.clear();
    for (const PictureRect& r : rects) {
      int x0 = std::max(r.x, 0);
      int x1 = std::min(r.x + r.width, width);
      if (r.y <= y0 && r.y + r.height >= y1 && x0 < x1) spans.emplace_back(x0, x1);
    }
    std::sort(spans.begin(), spans.end());
    int x = 0;
    for (std::size_t i = 0; i < spans.size();) {
      int from = spans[i].first;
      int to = spans[i].second;
      for (++i; i < spans.size() && spans[i].first <= to; ++i) to = std::max(to, spans[i].second);
      if (from > x) outside.push_back({x, y0, from - x, y1 - y0});
      inside.push_back({from, y0, to - from, y1 - y0});
      x = to;
    }
    if (x < width) outside.push_back({x, y0, width - x, y1 - y0});
  }
}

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
