/*
 * Gives the mouse and each touch a slot, whose index is the finger number queued to TouchInput. A
 * down claims the lowest free slot, moves and ups look it up again, and an up frees it for reuse.
 * Events without a matching slot are dropped, so a finger refused at its down stays silent until
 * it lifts.
 */
#include "platform/draw/PointerInput.h"

#include "platform/services/TouchInput.h"

namespace cb::render {

void PointerInput::SetWindow(Vec2 windowSize, Vec2 drawableSize) {
  // At least 1 on each side, so FromWindow never divides by zero.
  windowSize_ = glm::max(windowSize, Vec2(1.0f));
  drawableSize_ = glm::max(drawableSize, Vec2(1.0f));
}

Vec2 PointerInput::FromWindow(float x, float y) const {
  const Vec2 s = drawableSize_ / windowSize_;
  // With a 540 x 960 window and a 1080 x 1920 drawable, (100, 50) becomes (200, 1820).
  return {x * s.x, drawableSize_.y - y * s.y};
}

Vec2 PointerInput::FromNormalised(float nx, float ny) const {
  return {nx * drawableSize_.x, (1.0f - ny) * drawableSize_.y};
}

// The mouse matches whatever the id, and the mouse flag keeps a touch with id 0 apart from it.
int PointerInput::Find(bool mouse, std::int64_t id) const {
  for (int i = 0; i < MAX_FINGERS; ++i)
    if (slots_[i].used && slots_[i].mouse == mouse && (mouse || slots_[i].id == id)) return i;
  return -1;
}

int PointerInput::FreeSlot() const {
  for (int i = 0; i < MAX_FINGERS; ++i)
    if (!slots_[i].used) return i;
  return -1;
}

int PointerInput::fingersDown() const {
  int n = 0;
  for (const Slot& s : slots_) n += s.used;
  return n;
}

void PointerInput::MouseDown(float x, float y) {
  if (Find(true, 0) >= 0) return;
  const int i = FreeSlot();
  if (i < 0) return;
  slots_[i] = {true, true, 0, FromWindow(x, y)};
  touch_->QueueDown(i, slots_[i].last);
}

void PointerInput::MouseMove(float x, float y) {
  const int i = Find(true, 0);
  if (i < 0) return;
  slots_[i].last = FromWindow(x, y);
  touch_->QueueMove(i, slots_[i].last);
}

void PointerInput::MouseUp(float x, float y) {
  const int i = Find(true, 0);
  if (i < 0) return;
  slots_[i].used = false;
  touch_->QueueUp(i, FromWindow(x, y));
}

void PointerInput::TouchDown(std::int64_t id, float nx, float ny) {
  if (Find(false, id) >= 0) return;
  const int i = FreeSlot();
  if (i < 0) return;  // more fingers than a phone tracks: the extra one is ignored
  slots_[i] = {true, false, id, FromNormalised(nx, ny)};
  touch_->QueueDown(i, slots_[i].last);
}

void PointerInput::TouchMove(std::int64_t id, float nx, float ny) {
  const int i = Find(false, id);
  if (i < 0) return;
  slots_[i].last = FromNormalised(nx, ny);
  touch_->QueueMove(i, slots_[i].last);
}

void PointerInput::TouchUp(std::int64_t id, float nx, float ny) {
  const int i = Find(false, id);
  if (i < 0) return;
  slots_[i].used = false;
  touch_->QueueUp(i, FromNormalised(nx, ny));
}

void PointerInput::LiftAll() {
  for (int i = 0; i < MAX_FINGERS; ++i)
    if (slots_[i].used) {
      slots_[i].used = false;
      // No new position comes with a forced lift, so the last one queued is repeated.
      touch_->QueueUp(i, slots_[i].last);
    }
}

}  // namespace cb::render
