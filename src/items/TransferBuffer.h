// TransferBuffer: one running transfer flight. Copies of an item leave `from` one after another, fly
// along an arc to `to` and are handed to the receiver as they land; the completion callback runs one
// update after the last landing.
#pragma once

#include <functional>
#include <vector>

#include "platform/core/Curve.h"
#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"

namespace cb {

class Items;

// One flying item.
struct ItemTransferBuffer {
  bool reached = false;  // it has landed
  Ref<Items> item;       // the flying copy
  float time = 0.0f;     // its progress 0..1
};

class TransferBuffer {
 public:
  using Callback = std::function<void()>;

  // `receiver` must be a component that implements IReceiver (every Entitie does); it is held by
  // handle, so a receiver destroyed mid-flight simply stops receiving.
  TransferBuffer(std::vector<ItemTransferBuffer> items, Transform* from, Transform* to, Curve transitionYCurve,
                 float maxHeight, float delayStep, Component* receiver, Callback onComplete);
  TransferBuffer() = default;
  // Starts the flight of `itemTransferBuffers` afresh (an ended flight's storage used again).
  void Begin(Transform* from, Transform* to, const Curve& transitionYCurve, float maxHeight, float delayStep,
             Component* receiver, Callback onComplete);

  // Advances the flight by one frame; `duration` is each item's flight time.
  void UpdateTime(float duration);
  // Destroys every flying item of the flight.
  void Destroy();
  // The point at progress t between the two ends, raised by the height curve.
  Vec3 getCurvedPosition(float t) const;

  float DelayStep() const { return delayStep; }

  Curve transitionYCurve;
  std::vector<ItemTransferBuffer> itemTransferBuffers;
  Ref<Transform> from;
  Ref<Transform> to;
  Callback OnCompleteCallBack;
  Ref<Component> receiver;
  float delayStep = 0.5f;
  float MaxHeight = 1.0f;
  bool IsStoped = false;
  float time = 0.0f;
};

}  // namespace cb
