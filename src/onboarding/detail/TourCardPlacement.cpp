#include "onboarding/detail/TourCardPlacement.h"

#include <algorithm>
#include <cmath>

#include "engine/DiceController.h"
#include "engine/PhysicsDie.h"
#include "engine/PhysicsDieVisual.h"
#include "platform/host/Scene.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Spotlight.h"

namespace tumbo {
namespace {

bool Overlaps(const UiRect& a, const UiRect& b, float clearance) {
  return a.x - clearance < b.x + b.width && b.x < a.x + a.width + clearance && a.y - clearance < b.y + b.height &&
         b.y < a.y + a.height + clearance;
}

}  // namespace

void TourCardPlacement::OnCreated() {
  _card = &Object().RequireComponent<RectTransform>();
  _designed = _card->anchoredPosition;
  _dice = GetScene().FindComponent<DiceController>(DiceController::kObjectName);
}

std::vector<UiRect> DiceOnCanvas(Scene& scene, const Canvas& canvas) {
  std::vector<UiRect> out;
  Camera* camera = Camera::Main(scene);
  auto* dice = scene.FindComponent<DiceController>(DiceController::kObjectName);
  if (!dice || !camera) return out;
  const float k = canvas.ScaleFactor();
  for (PhysicsDie* die : dice->ActiveDice()) {
    if (!die->visual) continue;
    const Transform& t = die->visual->transform();
    glm::vec2 lo{INFINITY}, hi{-INFINITY};
    for (int corner = 0; corner < 8; ++corner) {
      glm::vec3 local(corner & 1 ? 0.5f : -0.5f, corner & 2 ? 0.5f : -0.5f, corner & 4 ? 0.5f : -0.5f);
      glm::vec2 p = glm::vec2(camera->WorldToScreenPoint(t.Position() + t.Rotation() * local)) / k;
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    out.push_back({lo.x, lo.y, hi.x - lo.x, hi.y - lo.y});
  }
  return out;
}

void TourCardPlacement::OnUpdate(float) {
  if (!_dice || _dice->IsRolling()) return;
  Canvas* canvas = _card->GetCanvas();
  if (!canvas) return;
  std::vector<UiRect> covered = DiceOnCanvas(GetScene(), *canvas);
  for (const ComponentRef<RectTransform>& ref : avoid)
    if (RectTransform* r = ref.Get(); r && r->Object().ActiveInHierarchy()) covered.push_back(r->CanvasBounds());
  const glm::vec2 size = canvas->Size();
  // The card's bounds at its designed place; each try shifts them.
  UiRect designed = _card->CanvasBounds();
  designed.x += _designed.x - _card->anchoredPosition.x;
  designed.y += _designed.y - _card->anchoredPosition.y;
  auto hits = [&](glm::vec2 d) {
    UiRect r = designed;
    r.x += d.x;
    r.y += d.y;
    int n = 0;
    for (const UiRect& c : covered) n += Overlaps(r, c, kClearance) ? 1 : 0;
    return n;
  };
  auto fits = [&](glm::vec2 d) {
    return designed.x + d.x >= 0.0f && designed.x + designed.width + d.x <= size.x && designed.y + d.y >= 0.0f &&
           designed.y + designed.height + d.y <= size.y;
  };
  glm::vec2 best{0.0f};
  int bestHits = hits(best);
  // Nearest first: up and down by growing steps, each with the sideways shifts that fit.
  for (float d = 0.0f; bestHits > 0 && d < size.y; d += kStep) {
    for (float dy : {d, -d}) {
      for (float dx = 0.0f; bestHits > 0 && dx <= size.x - designed.width; dx += kStep) {
        for (float sx : {dx, -dx}) {
          const glm::vec2 shift{sx, dy};
          if (!fits(shift)) continue;
          if (int n = hits(shift); n < bestHits) {
            best = shift;
            bestHits = n;
          }
        }
      }
    }
  }
  if (_card->anchoredPosition != _designed + best) _card->anchoredPosition = _designed + best;
}

void LightWholeDice::OnUpdate(float) {
  auto* dice = GetScene().FindComponent<DiceController>(DiceController::kObjectName);
  auto& spotlight = Object().RequireComponent<Spotlight>();
  RectTransform* target = spotlight.target.Get();
  Canvas* canvas = spotlight.Rect().GetCanvas();
  if (!dice || dice->IsRolling() || !target || !canvas) return;
  const UiRect z = target->CanvasBounds();
  std::vector<UiRect> cut;
  for (const UiRect& die : DiceOnCanvas(GetScene(), *canvas))
    if (Overlaps(die, z, 0.0f)) cut.push_back(die);
  if (cut != spotlight.alsoLit) spotlight.alsoLit = std::move(cut);
}

}  // namespace tumbo
