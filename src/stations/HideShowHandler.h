// HideShowHandler: a saved two-state switch between a locked and an unlocked graphic, opened by lock
// stations.
#pragma once

#include "game/Entitie.h"

namespace cb {

class GameObject;

class HideShowHandler : public Entitie {
  CB_COMPONENT(HideShowHandler, Entitie)
 public:
  static constexpr const char* HIDESHOW_SAVEKEY = "HideShow_";

  int ID = 0;  // 0: never saved
  bool Save = false;
  bool Locked = true;  // the state when nothing is saved
  Ref<GameObject> LockedGFX;
  Ref<GameObject> UnLockedGFX;
  bool IsLocked = true;

  virtual void OnStart() {}

  void ChangeLockState(bool locked);   // sets, saves, then switches the graphics
  void _ChangeLockState(bool locked);  // sets and switches the graphics; does not save

  void Start() override;
};

}  // namespace cb
