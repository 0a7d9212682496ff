// Police: the patrolling officer. He wanders his walk layer, visits service rooms now and then and
// watches a view cone in front of him: a player punching inside it is chased at run speed for at most
// `ChaseDuration` seconds and busted when caught. He then stands until the player's restart.
#pragma once

#include "characters/AIEntitie.h"

namespace cb {

class GameObject;
class Player;
class S_PassiveIncomeRoom;
class TweenAnimation;
class UIImage;
class UIText;

class Police : public AIEntitie, public IOfficer {
  CB_COMPONENT(Police, AIEntitie)
 public:
  static constexpr const char* anime_ReleaseHostag = "ReleaseHostage";
  static constexpr const char* anime_TakeHostage = "TakeHostage";
  static constexpr const char* anime_TakenAsHostage = "TakenAsHostage";
  static constexpr const char* anime_Punched = "Punched";
  static constexpr float SERVICE_REACHED_THRESHOLD = 0.35f;

  float ChaseDuration = 6.0f;             // longest chase, seconds
  float catchDistance = 1.0f;             // closer than this to the player busts him
  float detectRaduis = 5.0f;              // sight distance
  float detectAngle = 35.0f;              // view-cone parameter, taken as radians (see InSight)
  Ref<TweenAnimation> popUpAnimation;     // pop-up of the chase display
  Ref<GameObject> AngryEmoji;             // shown while chasing
  Ref<GameObject> ServiceEmoji;           // set visible when a service visit starts and when it ends
  Ref<GameObject> Radar;                  // the view-cone marker; hidden while chasing or on service
  Vec2 ServiceRoomTime{5.0f, 12.0f};      // seconds between service visits: x minimum, y maximum
  Ref<UIImage> v_punchSLideProgression;   // chase-time fill
  Ref<UIText> v_punchTextProgression;     // whole part of the chase fraction
  float m_ServiceRoomTime = 0.0f;
  float serviceTime = 0.0f;
  float chaseTime = 0.0f;
  bool IsPunched = false;                 // chasing the player
  float reachThreshold = 0.0f;            // ReachedThreshold kept during a service visit
  Ref<S_PassiveIncomeRoom> passiveIncomeRoom;
  Ref<Player> player;

  // The sight test: `target` is seen when it is nearer than `detectRaduis` (in 3D) and the unit vector
  // from the target to the officer, dotted with his forward direction, is below cos(detectAngle) with
  // the angle in radians. There is no line-of-sight check: walls do not hide the player. With the
  // default 35 the cone is about 25.35 degrees each side of forward.
  static bool InSight(const Vec3& officer, const Vec3& forward, const Vec3& target, float detectRaduis,
                      float detectAngle);
  // Half the opening of that cone, in degrees, as the radar marker draws it.
  static float ConeHalfAngleDegrees(float detectAngle);

  void GetPuniched();  // the "Punched" trigger, for scene-bound lists
  void WalkOn() override { StartMoving(); }  // the player he busted retries

  void OnStart() override;
  void OnUpdate() override;
  void SetWalkDisination(AIWalkebelPoint* point) override;
  void OnReachedDistination() override;

 private:
  void ChaseStep(float dt);
  void ServiceStep(float dt);
  void EndChaseDisplay();
  static void SetShown(const Ref<GameObject>& object, bool shown);
};

}  // namespace cb
