/*
 * Projects the dice onto the canvas and uses their bounds in two components that run each frame.
 * One collects the dice and other elements to avoid, then searches a grid of shifts and scales for
 * the place where its card covers the fewest. It remembers what it searched with, so an unchanged
 * frame ends early. The other hands the dice that overlap a spotlight's target to the spotlight.
 * Both leave things as they are while a roll runs.
 */
#include "onboarding/detail/TourCardPlacement.h"

#include <algorithm>
#include <cmath>

#include "engine/DiceController.h"
#include "engine/PhysicsDie.h"
#include "engine/PhysicsDieVisual.h"
#include "platform/host/Scene.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Spotlight.h"

namespace tumbo {
namespace {

// The comparisons are strict, so a gap of exactly the clearance is enough: with 12, a card ending
// at x = 100 overlaps something starting at 111 but not at 112.
bool Overlaps(const UiRect& a, const UiRect& b, float clearance) {
  return a.x - clearance < b.x + b.width && b.x < a.x + a.width + clearance && a.y - clearance < b.y + b.height &&
         b.y < a.y + a.height + clearance;
}

}  // namespace

void TourCardPlacement::OnCreated() {
  _card = &Object().RequireComponent<RectTransform>();
  // Later shifts and scales are applied to these layout values, not to the current ones, so they
  // don't add up from search to search.
  _designed = _card->anchoredPosition;
  _designedScale = Object().transform().LocalScale();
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
    // Starts inside out, so the first corner sets both bounds.
    glm::vec2 lo{INFINITY}, hi{-INFINITY};
    // The three low bits of the index pick the sign on each axis of a unit cube; corner 5 is (0.5,
    // -0.5, 0.5).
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
  // Where a card may go: the safe area (clear of a notch and the home bar), in canvas units.
  const float unitsPerPixel = 1.0f / std::max(canvas->ScaleFactor(), 1e-6f);
  const PixelRect area = Screen::SafeArea();
  const UiRect safe{area.x * unitsPerPixel, area.y * unitsPerPixel, area.width * unitsPerPixel,
                    area.height * unitsPerPixel};
  // Resting dice and a still screen ask the same every frame (the step's arrow keeps frames coming).
  Inputs inputs{covered, safe, size, _card->sizeDelta};
  // The card's own position is left out of the inputs because the search changes it.
  if (_searched == inputs) return;
  _searched = std::move(inputs);
  // The card's bounds at its designed place and size: shown at `_scale` about its pivot.
  UiRect shown = _card->CanvasBounds();
  // Takes back the shift of the last search, so the card is measured from its designed place.
  shown.x += _designed.x - _card->anchoredPosition.x;
  shown.y += _designed.y - _card->anchoredPosition.y;
  const glm::mat4 m = _card->CanvasMatrix();
  const glm::vec2 pivot = glm::vec2(m[3][0], m[3][1]) + _designed - _card->anchoredPosition;
  auto at = [&](float scale) {
    // The measured bounds already include the current scale, so only the ratio is applied: a card
    // 400 wide at 0.8 comes out 500 wide at 1.0.
    const float k = scale / _scale;
    return UiRect{pivot.x + (shown.x - pivot.x) * k, pivot.y + (shown.y - pivot.y) * k, shown.width * k, shown.height * k};
  };
  struct Place {
    float scale = 1.0f;
    glm::vec2 shift{0.0f};
    int hits = 0;
  };
  // The nearest place of a card of these bounds: up and down by growing steps, each with the
  // sideways shifts that fit; the first that covers nothing, else the one that covers the fewest.
  auto search = [&](float scale) {
    const UiRect designed = at(scale);
    auto hits = [&](glm::vec2 d) {
      UiRect r = designed;
      r.x += d.x;
      r.y += d.y;
      int n = 0;
      for (const UiRect& c : covered) n += Overlaps(r, c, kClearance) ? 1 : 0;
      return n;
    };
    auto fits = [&](glm::vec2 d) {
      return designed.x + d.x >= safe.x && designed.x + designed.width + d.x <= safe.x + safe.width &&
             designed.y + d.y >= safe.y && designed.y + designed.height + d.y <= safe.y + safe.height;
    };
    // The designed place is counted without the safe-area check and stands unless another place
    // covers strictly fewer.
    Place best{scale, {0.0f, 0.0f}, hits({0.0f, 0.0f})};
    // The loops end once nothing is covered. Until then a tie keeps the earlier place, which is
    // the one with the smaller vertical move.
    for (float d = 0.0f; best.hits > 0 && d < size.y; d += kStep) {
      for (float dy : {d, -d}) {
        for (float dx = 0.0f; best.hits > 0 && dx <= size.x - designed.width; dx += kStep) {
          for (float sx : {dx, -dx}) {
            const glm::vec2 shift{sx, dy};
            if (!fits(shift)) continue;
            if (int n = hits(shift); n < best.hits) best = {scale, shift, n};
          }
        }
      }
    }
    return best;
  };
  Place best = search(1.0f);
  // The small addend saves the last step from rounding: with minScale 0.8 the quotient may land
  // just under 4 and still gives 4 steps.
  const int steps = static_cast<int>(std::floor((1.0f - minScale) / kScaleStep + 1e-4f));
  // Smaller cards are tried only while something is covered, and must cover strictly fewer to win,
  // so a tie keeps the larger scale.
  for (int i = 1; best.hits > 0 && i <= steps; ++i)
    if (Place p = search(1.0f - kScaleStep * static_cast<float>(i)); p.hits < best.hits) best = p;
  if (_card->anchoredPosition != _designed + best.shift) _card->anchoredPosition = _designed + best.shift;
  if (_scale != best.scale) {
    // Has to change together with the local scale, because the next search divides by it.
    _scale = best.scale;
    Object().transform().SetLocalScale(_designedScale * glm::vec3(best.scale, best.scale, 1.0f));
  }
}

void LightWholeDice::OnUpdate(float) {
  auto* dice = GetScene().FindComponent<DiceController>(DiceController::kObjectName);
  auto& spotlight = Object().RequireComponent<Spotlight>();
  RectTransform* target = spotlight.target.Get();
  Canvas* canvas = spotlight.Rect().GetCanvas();
  if (!dice || dice->IsRolling() || !target || !canvas) return;
  const UiRect z = target->CanvasBounds();
  std::vector<UiRect> cut;
  // Any overlap counts, so dice wholly inside the target are listed too. With no overlap the empty
  // list replaces the old one.
  for (const UiRect& die : DiceOnCanvas(GetScene(), *canvas))
    if (Overlaps(die, z, 0.0f)) cut.push_back(die);
  if (cut != spotlight.alsoLit) spotlight.alsoLit = std::move(cut);
}

}  // namespace tumbo
