/*
 * Shows one of two graphics by a lock flag and stores that flag under ID: Start and
 * ChangeLockState both switch through _ChangeLockState, and only ChangeLockState writes the save.
 */
#include "stations/HideShowHandler.h"

#include "game/SavedProgress.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"

namespace cb {

CB_DEFINE_COMPONENT(HideShowHandler)

void HideShowHandler::Reflect(TypeBuilder<HideShowHandler>& t) {
  t.Field("ID", &HideShowHandler::ID)
      .Field("Save", &HideShowHandler::Save)
      .Field("Locked", &HideShowHandler::Locked)
      .Field("LockedGFX", &HideShowHandler::LockedGFX)
      .Field("UnLockedGFX", &HideShowHandler::UnLockedGFX)
      .Field("IsLocked", &HideShowHandler::IsLocked)
      .Method("ChangeLockState", &HideShowHandler::ChangeLockState)
      .Method("_ChangeLockState", &HideShowHandler::_ChangeLockState);
}

void HideShowHandler::Start() {
  // Applied before the save is consulted, so with no active save the graphics still match Locked.
  // A saved value then overrides it, and OnStart runs after both, when IsLocked is final.
  _ChangeLockState(Locked);
  SavedProgress saved(world().store(), ID, Save);
  if (saved.active()) _ChangeLockState(saved.GetBool(HIDESHOW_SAVEKEY, Locked));
  OnStart();
}

void HideShowHandler::ChangeLockState(bool locked) {
  IsLocked = locked;
  SavedProgress(world().store(), ID, Save).SetBool(HIDESHOW_SAVEKEY, locked);
  _ChangeLockState(locked);
}

void HideShowHandler::_ChangeLockState(bool locked) {
  IsLocked = locked;
  if (GameObject* g = LockedGFX.Get()) g->SetActive(locked);
  if (GameObject* g = UnLockedGFX.Get()) g->SetActive(!locked);
}

}  // namespace cb
