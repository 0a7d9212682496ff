/*
 * Follows one steering finger from frame to frame by its index and draws the joystick for it as
 * three HUD quads. Each Add looks the held finger up again, adopts a new one if it is gone, drags
 * the anchor along, and then appends disc, ring and knob in drawing order.
 */
#include "platform/draw/JoystickView.h"

#include <algorithm>

#include "platform/draw/DrawList.h"
#include "platform/scene/World.h"
#include "platform/ui/UISystem.h"

namespace cb::render {

bool JoystickView::StartedOnHud(World& world, const Finger& finger) {
  // Without a UI system no finger counts as on the HUD.
  const UISystem* ui = world.FindSystem<UISystem>();
  return ui && ui->IsPointerOverUI(finger.startScreenPosition);
}

void JoystickView::Add(World& world, DrawList& list) {
  const auto& fingers = world.touch().fingers();
  const Finger* f = nullptr;
  for (const Finger& candidate : fingers)
    if (candidate.index == finger_) f = &candidate;
  if (!f) {
    finger_ = -1;
    // A new steering finger: the first one on the screen that did not start on the HUD.
    for (const Finger& candidate : fingers)
      if (!candidate.up && !StartedOnHud(world, candidate)) {
        f = &candidate;
        finger_ = candidate.index;
        // Anchored where the finger landed, so movement made before it was adopted already
        // deflects the knob.
        anchor_ = candidate.startScreenPosition;
        break;
      }
  }
  // A lifted finger is let go here; another can be adopted on the next call at the earliest.
  if (!f || f->up) {
    finger_ = -1;
    return;
  }
  const Vec2 pos = f->screenPosition;
  const Vec2 offset = pos - anchor_;
  const float dist = glm::length(offset);
  // With a radius of 50 and the finger 80 to the right, the anchor moves 30 right. `offset` and
  // `dist` keep their old values, hence the clamp on `dist` below.
  if (dist > radiusPixels) anchor_ = pos - offset / dist * radiusPixels;

  // Drawn bigger than the trailing radius so it reads on a phone; the knob keeps inside the ring.
  const float ring = std::max(radiusPixels, list.screenSize.x * 0.11f);
  const float knob = ring * 0.45f;
  // Maps 0..radiusPixels onto 0..(ring - knob), so at full deflection the knob's edge just touches
  // the ring's.
  const Vec2 knobAt = anchor_ + (dist > 0.0f ? offset / std::max(dist, 1e-3f) * std::min(dist, radiusPixels) *
                                                   (ring - knob) / radiusPixels
                                             : Vec2(0.0f));
  QuadDraw& base = list.hudQuads.emplace_back();
  base.min = anchor_ - Vec2(ring);
  base.max = anchor_ + Vec2(ring);
  base.color = {0.1f, 0.12f, 0.2f, 0.22f};
  base.look = QuadLook::Circle;
  base.order = list.NextOrder();
  // Copies the disc's box, so both share centre and size.
  QuadDraw& edge = list.hudQuads.emplace_back(base);
  edge.color = {1.0f, 1.0f, 1.0f, 0.7f};
  edge.look = QuadLook::Ring;
  edge.radius = std::max(3.0f, ring * 0.06f);
  edge.order = list.NextOrder();
  QuadDraw& top = list.hudQuads.emplace_back();
  top.min = knobAt - Vec2(knob);
  top.max = knobAt + Vec2(knob);
  top.color = {1.0f, 1.0f, 1.0f, 0.9f};
  top.look = QuadLook::Circle;
  top.order = list.NextOrder();
}

}  // namespace cb::render
