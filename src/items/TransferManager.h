// TransferManager: owns every running transfer flight and advances them each frame; also holds the
// item template table, the one place where an item kind number turns back into a template.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "items/TransferBuffer.h"
#include "platform/core/Curve.h"
#include "platform/scene/Component.h"
#include "platform/scene/SingleInstance.h"

namespace cb {

class Items;

class TransferManager : public Component, public SingleInstance<TransferManager> {
  CB_COMPONENT(TransferManager, Component)
 public:

  std::vector<Ref<Items>> itemsPrefabs;  // the item template table; the first match of a kind wins
  Curve transitionYCurve;                // height profile of every flight over progress 0..1
  float v_MaxHeight = 1.0f;              // height scale of the curve, world units
  float v_DelayStep = 0.5f;              // launch interval between items of one flight
  int MaxCount = 20;                     // from this many units on, one flying item carries a bundle
  float TransferDuration = 0.5f;         // flight time of each item
  // Running flights, oldest first. A flight that has stopped is dropped after the pass that stopped it.
  std::vector<std::unique_ptr<TransferBuffer>> transferBuffers;

  // Flies `Count` units of `ItemPrefab` from `from` to `to`, handing each landing item to `receiver`
  // (an IReceiver component), then runs `OnCompleteCallBack` (may be empty).
  void DoTransfers(Transform* from, Transform* to, const Items& ItemPrefab, int Count, Component* receiver,
                   std::function<void()> OnCompleteCallBack);
  // The template of kind `id`, or null.
  Items* FindPrefab(int id) const;

  void Awake() override;
  void OnDestroy() override;
  void Update() override;

 private:
  static constexpr std::size_t SPARE_FLIGHTS = 32;
  std::vector<std::unique_ptr<TransferBuffer>> spareFlights_;  // ended flights, for the next ones
};

}  // namespace cb
