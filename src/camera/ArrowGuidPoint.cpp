/*
 * Carries the guidance goal across sessions through one stored ID. SaveData writes it, and Start
 * compares it with the point's own ID and, on a match, makes the point the target of the player's
 * arrow. Live resolves a point to one that is active.
 */
#include "camera/ArrowGuidPoint.h"

#include <string>

#include "camera/ArrowGuider.h"
#include "game/PlayerCharacter.h"
#include "platform/core/Log.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"
#include "platform/store/Store.h"

namespace cb {

CB_DEFINE_COMPONENT(ArrowGuidPoint)

void ArrowGuidPoint::Reflect(TypeBuilder<ArrowGuidPoint>& t) {
  t.Field("ID", &ArrowGuidPoint::ID).Field("Save", &ArrowGuidPoint::Save).Field("next", &ArrowGuidPoint::next);
}

ArrowGuidPoint* ArrowGuidPoint::Live() {
  // A few hops at most: a chain authored in a loop ends here instead of spinning.
  constexpr int MAX_HOPS = 16;
  ArrowGuidPoint* p = this;
  // This point counts as the first of the 16, so at most 15 links are followed.
  for (int hop = 0; p && hop < MAX_HOPS; ++hop, p = p->next.Get())
    if (p->gameObject().activeInHierarchy()) return p;
  return nullptr;
}

void ArrowGuidPoint::SaveData() {
  if (ID != 0 && Save) world().store().SetInt(TARGETSAVE_SAVEKEY, ID);
}

void ArrowGuidPoint::SaveData(int id) {
  // Only 0 is refused, so -1 passes and replaces the stored goal.
  if (id != 0 && Save) world().store().SetInt(TARGETSAVE_SAVEKEY, id);
}

void ArrowGuidPoint::Start() {
  if (ID == 0 || !Save) return;
  const int stored = world().store().GetInt(TARGETSAVE_SAVEKEY, -1);
  Log::Info(std::to_string(stored));
  if (stored == -1 || stored != ID) return;
  if (PlayerCharacter* player = PlayerCharacter::Instance)
    if (ArrowGuider* arrow = player->Arrow()) arrow->SetTarget(this);
}

}  // namespace cb
