/*
 * Moves a list of item copies between two nodes, each starting delayStep later than the one
 * before. Begin resets the clock and the flight's settings; UpdateTime then advances the clock,
 * places each live item and hands over those that arrive. The flight ends in the first update that
 * finds no live item left, which sets IsStoped and runs the callback.
 */
#include "items/TransferBuffer.h"

#include "game/Interfaces.h"
#include "game/Items.h"
#include "platform/scene/World.h"

namespace cb {

TransferBuffer::TransferBuffer(std::vector<ItemTransferBuffer> items, Transform* fromNode, Transform* toNode,
                               Curve yCurve, float maxHeight, float step, Component* receiverComponent,
                               Callback onComplete)
    : transitionYCurve(std::move(yCurve)),
      itemTransferBuffers(std::move(items)),
      from(fromNode),
      to(toNode),
      OnCompleteCallBack(std::move(onComplete)),
      receiver(receiverComponent),
      delayStep(step),
      MaxHeight(maxHeight) {}

// Leaves itemTransferBuffers alone, so the caller fills that list for the new flight.
void TransferBuffer::Begin(Transform* fromNode, Transform* toNode, const Curve& yCurve, float maxHeight, float step,
                           Component* receiverComponent, Callback onComplete) {
  transitionYCurve = yCurve;
  from = fromNode;
  to = toNode;
  OnCompleteCallBack = std::move(onComplete);
  receiver = receiverComponent;
  delayStep = step;
  MaxHeight = maxHeight;
  IsStoped = false;
  time = 0.0f;
}

// Both ends are read on each call, so the path follows nodes that move during the flight.
Vec3 TransferBuffer::getCurvedPosition(float t) const {
  const Vec3 a = from->position();
  const Vec3 b = to->position();
  Vec3 p = a + (b - a) * math::Clamp01(t);
  p.y += transitionYCurve.Evaluate(t) * MaxHeight;
  return p;
}

void TransferBuffer::UpdateTime(float duration) {
  if (IsStoped || !from || !to) return;
  time += from->gameObject().world().time().deltaTime;
  bool allGone = true;
  for (std::size_t i = 0; i < itemTransferBuffers.size(); ++i) {
    ItemTransferBuffer& b = itemTransferBuffers[i];
    Items* flying = b.item.Get();
    if (!flying || flying->gameObject().isDestroyed()) continue;  // delivered earlier or destroyed elsewhere
    allGone = false;
    // With a step of 0.5 and a duration of 1, item 2 at time 1.5 is at (1.5 - 1.0) / 1 = 0.5.
    // Items whose turn has not come clamp to 0 and wait at the start; a duration of zero lands
    // them at once.
    const float t = duration > 0.0f ? math::Clamp01((time - delayStep * static_cast<float>(i)) / duration) : 1.0f;
    b.time = t;
    flying->transform().SetPosition(getCurvedPosition(t));
    if (t >= 1.0f) {
      b.reached = true;
      if (auto* r = dynamic_cast<IReceiver*>(receiver.Get())) flying->OnReachedDistination(*r);
      else flying->DoDestroy();  // nobody left to take it
    }
  }
  if (allGone) {
    IsStoped = true;
    if (OnCompleteCallBack) {
      // The callback is moved out and the member cleared before the call, so it runs once per
      // Begin.
      Callback done = std::move(OnCompleteCallBack);
      OnCompleteCallBack = nullptr;
      done();
    }
  }
}

void TransferBuffer::Destroy() {
  for (ItemTransferBuffer& b : itemTransferBuffers)
    if (Items* flying = b.item.Get()) flying->DoDestroy();
}

}  // namespace cb
