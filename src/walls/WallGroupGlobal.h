// WallGroupGlobal: a group of breakable walls. It saves which of its walls are broken (their positions
// in `wallHandlers`, in breaking order, as "2_0"), hides them at the next start, hides its tutorial hint
// at the first hit, runs OnWallBroken for every broken wall (as it breaks, and at the start for those
// saved broken), names the waiting spot of hired diggers and tells which of its walls is nearest.
#pragma once

#include <string_view>
#include <vector>

#include "platform/scene/ActionList.h"
#include "platform/scene/Component.h"

namespace cb {

class GameObject;
class Transform;
class WallHandler;

class WallGroupGlobal : public Component {
  CB_COMPONENT(WallGroupGlobal, Component)
 public:
  static constexpr const char* WALLGROUP_SAVEKEY = "WallGroup_";

  int ID = 0;  // 0: never saved
  bool Save = false;
  // The group's walls in authored order. A wall's position here is its identity in the save, so the
  // order is never changed by the game.
  std::vector<Ref<WallHandler>> wallHandlers;
  std::vector<int> wallDestroyedHandlers;  // positions of the broken walls, in breaking order
  Ref<GameObject> TUTO;                    // tutorial hint, hidden at the first hit; may be empty
  Ref<Transform> FreeWorkersPosition;      // where hired diggers without a hammer wait
  // Once per broken wall: when it breaks, and at the start for each wall saved broken, so what it
  // switches (a guide point done with, say) is right in a save made before the list did it.
  ActionList OnWallBroken;
  bool OnDirty = false;                    // a save is due at the end of this frame
  bool OnFirstHit = false;                 // hit once (or loaded with a broken wall)

  void OnHit();
  void AddDestroyedWall(WallHandler& wall);
  // The nearest standing wall to `from`, or null.
  WallHandler* getCloseWall(const Transform* from) const;

  void LoadData();
  void SaveData();
  // Reads a saved value into wallDestroyedHandlers and hides those walls. Fields that do not name a
  // wall of the group, or repeat one, are skipped; returns how many were.
  int ApplySaved(std::string_view value);

  void Awake() override;
  void OnDestroy() override;
  void Start() override;
  void LateUpdate() override;
};

}  // namespace cb
