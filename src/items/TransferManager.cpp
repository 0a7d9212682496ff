#include "items/TransferManager.h"

#include <algorithm>
#include <string>

#include "game/Items.h"
#include "platform/core/Log.h"
#include "platform/core/Statics.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"

namespace cb {

CB_DEFINE_COMPONENT(TransferManager)

void TransferManager::Reflect(TypeBuilder<TransferManager>& t) {
  t.Field("itemsPrefabs", &TransferManager::itemsPrefabs)
      .Field("transitionYCurve", &TransferManager::transitionYCurve)
      .Field("v_MaxHeight", &TransferManager::v_MaxHeight)
      .Field("v_DelayStep", &TransferManager::v_DelayStep)
      .Field("MaxCount", &TransferManager::MaxCount)
      .Field("TransferDuration", &TransferManager::TransferDuration);
}

void TransferManager::Awake() { ClaimInstance(); }

void TransferManager::OnDestroy() {
  ReleaseInstance();
}

Items* TransferManager::FindPrefab(int id) const {
  for (const Ref<Items>& p : itemsPrefabs)
    if (Items* t = p.Get(); t && t->ID == id) return t;
  return nullptr;
}

void TransferManager::DoTransfers(Transform* from, Transform* to, const Items& ItemPrefab, int Count,
                                  Component* receiver, std::function<void()> OnCompleteCallBack) {
  CB_ASSERT(Count >= 0, "a transfer flight cannot carry a negative count");
  CB_ASSERT(from != nullptr && to != nullptr, "a transfer flight needs both end points");
  // Small counts fly one unit per item; from MaxCount on, items carry bundles of MaxCount and the rest.
  std::vector<int> worths;
  if (Count < MaxCount || MaxCount <= 0) {
    worths.assign(static_cast<std::size_t>(Count), 1);
  } else {
    worths.assign(static_cast<std::size_t>(Count / MaxCount), MaxCount);
    if (Count % MaxCount > 0) worths.push_back(Count % MaxCount);
  }
  if (Log::InfoWanted()) Log::Info("Count : " + std::to_string(worths.size()));

  std::vector<ItemTransferBuffer> flying(worths.size());
  const Vec3 start = from->position();
  for (std::size_t i = 0; i < worths.size(); ++i) {
    Items& copy = world().Instantiate(ItemPrefab, start, math::Identity());
    copy.gameObject().SetActive(true);
    copy.AddCount = worths[i];
    flying[i].item = &copy;
  }
  transferBuffers.push_back(std::make_unique<TransferBuffer>(std::move(flying), from, to, transitionYCurve,
                                                             v_MaxHeight, v_DelayStep, receiver,
                                                             std::move(OnCompleteCallBack)));
}

void TransferManager::Update() {
  // Flights started by receivers or callbacks during this pass join it at the end of the list.
  for (std::size_t i = 0; i < transferBuffers.size(); ++i) transferBuffers[i]->UpdateTime(TransferDuration);
  std::erase_if(transferBuffers, [](const std::unique_ptr<TransferBuffer>& b) { return b->IsStoped; });
}

}  // namespace cb
