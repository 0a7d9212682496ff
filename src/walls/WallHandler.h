// WallHandler: one breakable wall. It takes hammer hits, shows its damage as one of its stages, and on
// the hit past its last stage it breaks: the stages go, the debris appears and shrinks away, its solid
// volume switches off (which also opens the navigation mesh where it stood), and its group records it.
#pragma once

#include <functional>
#include <vector>

#include "platform/core/Curve.h"
#include "platform/scene/ActionList.h"
#include "platform/scene/Component.h"

namespace cb {

class Collider;
class GameObject;
class Transform;
class WallGroupGlobal;

class WallHandler : public Component {
  CB_COMPONENT(WallHandler, Component)
 public:
  Ref<WallGroupGlobal> wallGroupGlobal;   // the group that owns and saves this wall
  Ref<Transform> FreeWorkersPosition;     // for the level's own wiring; the game does not read it
  int HealthPoint = 5;                    // hits the wall takes before its last stage; it falls on the next
  std::vector<Ref<GameObject>> HealthForm;  // damage stages, intact first; exactly one shows while standing
  Ref<GameObject> wallPartsGFX;           // debris, hidden until the wall breaks
  Ref<Collider> wallPartsCollider;        // the solid volume, off once broken
  ActionList OnHit;                       // every accepted hit (sound, dust, shakes of the level)
  float ScaleOutDelay = 2.0f;             // seconds the debris keeps its full size
  float ScaleOutDuration = 1.0f;          // seconds it then takes to shrink
  Curve ScaleOutAnimationCurve;           // debris size factor over the shrinking progress 0..1
  // The one character digging this wall, told when it falls. Assigned (never added to) by whoever
  // starts digging it, and cleared by them when they stop.
  std::function<void()> OnWallDestroyed;
  bool isDestroyed = false;
  bool isDigging = false;                 // set by OnPlayerEnterArea/OnPlayerExitArea for level wiring
  int currentHealth = 0;                  // hits left; reaches -1 on the breaking hit
  float scaleTimeWithOutDelay = 0.0f;     // kept for the level's use; the wall itself does not read it

  void HammerHit();  // one hammer hit; ignored once broken
  void DoDestroy();  // breaks the wall at once
  void OnPlayerEnterArea() { isDigging = true; }
  void OnPlayerExitArea() { isDigging = false; }
  // The damage stage shown for `currentHealth`; breaks the wall past the last one.
  void OnHealthChanged();

  void Start() override;

 private:
  bool broken_ = false;  // DoDestroy ran: a wall breaks once
};

}  // namespace cb
