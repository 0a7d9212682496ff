/*
 * Remembers which pick-ups under one object have been delivered, identifying each by its index in
 * members_. Start fills that list first, then lets ApplySaved remove the members named in the
 * store, and finally listens for deliveries on the others. Each delivery reaches OnTaken, which
 * extends taken and rewrites the saved value.
 */
#include "items/PickUpGroup.h"

#include <algorithm>
#include <string>

#include "game/SavedProgress.h"
#include "items/ItemPref.h"
#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"

namespace cb {

CB_DEFINE_COMPONENT(PickUpGroup)

void PickUpGroup::Reflect(TypeBuilder<PickUpGroup>& t) {
  t.Field("ID", &PickUpGroup::ID).Field("Save", &PickUpGroup::Save);
}

void PickUpGroup::Start() {
  std::vector<ItemPref*> found;
  gameObject().GetComponentsInChildren(found, /*includeInactive=*/true);
  members_.clear();
  for (ItemPref* pickup : found) members_.emplace_back(pickup);

  const SavedProgress saved(world().store(), ID, Save);
  if (const std::string value = saved.GetString(PICKUPGROUP_SAVEKEY); !value.empty()) {
    if (const int skipped = ApplySaved(value); skipped > 0) {
      constexpr std::size_t QUOTED = 80;
      const std::string shown = value.size() > QUOTED ? value.substr(0, QUOTED) + "..." : value;
      Log::Warning(saved.Key(PICKUPGROUP_SAVEKEY) + ": skipped " + std::to_string(skipped) +
                   " damaged or unknown pick-up field(s) in \"" + shown + "\"");
    }
  }

  // The listener holds the group by handle because a pick-up may deliver after the group is gone.
  // It captures the index, so members_ must not be reordered or compacted once this has run.
  Ref<PickUpGroup> self(this);
  for (std::size_t p = 0; p < members_.size(); ++p)
    if (ItemPref* pickup = members_[p].Get())
      pickup->OnDeliveredEvent.Add([self, p] {
        if (PickUpGroup* group = self.Get()) group->OnTaken(static_cast<int>(p));
      });
}

// Needs members_ filled beforehand, since MemberCount() bounds the positions accepted.
int PickUpGroup::ApplySaved(std::string_view value) {
  return ReadSavedPositions(value, MemberCount(), taken, [this](int p) {
    // Taken in an earlier game: simply gone.
    if (ItemPref* pickup = members_[static_cast<std::size_t>(p)].Get()) {
      pickup->gameObject().SetActive(false);
      world().Destroy(pickup->gameObject());
    }
    taken.push_back(p);
  });
}

void PickUpGroup::OnTaken(int position) {
  // A position is listed once, so a repeated delivery neither grows the list nor writes again.
  if (std::find(taken.begin(), taken.end(), position) != taken.end()) return;
  taken.push_back(position);
  SavedProgress saved(world().store(), ID, Save);
  if (!saved.active()) return;
  std::string value;
  for (int p : taken) {
    if (!value.empty()) value += '_';
    value += std::to_string(p);
  }
  saved.SetString(PICKUPGROUP_SAVEKEY, value);
}

}  // namespace cb
