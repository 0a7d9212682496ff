/*
 * Turns a transfer request into flying copies of an item and drives the running flights each
 * frame. DoTransfers decides how many copies to make and what each is worth, fills a new or spare
 * TransferBuffer and appends it to transferBuffers. Update advances the flights, then closes the
 * gaps left by ended ones and keeps some of those as spares for later requests.
 */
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

// Empty slots are skipped, and the first template with a matching ID wins; null means none
// matched.
Items* TransferManager::FindPrefab(int id) const {
  for (const Ref<Items>& p : itemsPrefabs)
    if (Items* t = p.Get(); t && t->ID == id) return t;
  return nullptr;
}

// A count of 0 makes no copies, yet the flight is still queued, so its callback runs on its first
// update.
void TransferManager::DoTransfers(Transform* from, Transform* to, const Items& ItemPrefab, int Count,
                                  Component* receiver, std::function<void()> OnCompleteCallBack) {
  CB_ASSERT(Count >= 0, "a transfer flight cannot carry a negative count");
  CB_ASSERT(from != nullptr && to != nullptr, "a transfer flight needs both end points");
  // Small counts fly one unit per item; from MaxCount on, items carry bundles of MaxCount and the rest.
  const bool bundled = Count >= MaxCount && MaxCount > 0;
  // With MaxCount 5, a count of 12 makes three copies worth 5, 5 and 2, while a count of 4 makes
  // four worth 1 each. The worths add up to Count either way.
  const int items = bundled ? Count / MaxCount + (Count % MaxCount > 0 ? 1 : 0) : Count;
  const auto worth = [&](int i) { return !bundled ? 1 : i < Count / MaxCount ? MaxCount : Count % MaxCount; };
  if (Log::InfoWanted()) Log::Info("Count : " + std::to_string(items));

  // A flight that ended earlier is used again: its lists keep their storage.
  std::unique_ptr<TransferBuffer> flight;
  if (spareFlights_.empty()) {
    flight = std::make_unique<TransferBuffer>();
  } else {
    flight = std::move(spareFlights_.back());
    spareFlights_.pop_back();
  }
  std::vector<ItemTransferBuffer>& flying = flight->itemTransferBuffers;
  // Assigning fresh entries clears the handles, progress and landed flags of the spare's last
  // flight.
  flying.assign(static_cast<std::size_t>(items), ItemTransferBuffer{});
  const Vec3 start = from->position();
  for (int i = 0; i < items; ++i) {
    Items& copy = world().Instantiate(ItemPrefab, start, math::Identity());
    copy.gameObject().SetActive(true);
    copy.AddCount = worth(i);
    flying[static_cast<std::size_t>(i)].item = &copy;
  }
  flight->Begin(from, to, transitionYCurve, v_MaxHeight, v_DelayStep, receiver, std::move(OnCompleteCallBack));
  // This may run inside Update's pass and reallocate the list. Flights are held by pointer, so the
  // one being updated stays at its address, and the pass indexes the list instead of holding
  // iterators.
  transferBuffers.push_back(std::move(flight));
}

void TransferManager::Update() {
  // Flights started by receivers or callbacks during this pass join it at the end of the list.
  for (std::size_t i = 0; i < transferBuffers.size(); ++i) transferBuffers[i]->UpdateTime(TransferDuration);
  // Running flights move down over ended ones in their original order: if only the first of three
  // has ended, the others move to slots 0 and 1 and kept is 2.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < transferBuffers.size(); ++i) {
    std::unique_ptr<TransferBuffer>& b = transferBuffers[i];
    if (!b->IsStoped) {
      if (kept != i) transferBuffers[kept] = std::move(b);
      ++kept;
    } else if (spareFlights_.size() < SPARE_FLIGHTS) {
      spareFlights_.push_back(std::move(b));
    }
  }
  // Cuts off the leftover tail; ended flights that found no room among the spares are freed here
  // or when a kept flight is moved over them.
  transferBuffers.resize(kept);
}

}  // namespace cb
