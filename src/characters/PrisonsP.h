// PrisonsP: the wandering inmate, the main source of soap. He wanders his walk layer, now and then runs
// to a free service room and uses it. A puncher (the player or a hired fighter) grabs him: he is held
// with a progress bar over his head and every punch bursts soap out of him; after `robedDelay` seconds
// of holding he breaks free and walks off for `hangoutDelay` seconds. A chain ball knocks him down.
#pragma once

#include "characters/AIEntitie.h"

namespace cb {

class GameObject;
class ItemPref;
class S_PassiveIncomeRoom;
class TweenAnimation;
class UIImage;
class UIText;

class PrisonsP : public AIEntitie, public IPunchable {
  CB_COMPONENT(PrisonsP, AIEntitie)
 public:
  static constexpr const char* anime_TakeHostage = "TakeHostage";
  static constexpr const char* anime_ReleaseHostag = "ReleaseHostage";
  static constexpr const char* anime_Slip = "Slip";
  static constexpr const char* anime_TakenAsHostage = "TakenAsHostage";
  static constexpr const char* anime_Punched = "Punched";
  static constexpr float GET_UP_DELAY = 2.35f;  // seconds on the floor after a knock-down

  bool DoOnService = false;               // this prisoner uses service rooms
  float v_TurnSmoothness = 6.0f;          // facing-step turn rate
  int Strongnes = 2;                      // toughness: a punch's strength is divided by it
  Ref<ItemPref> itemPref;                 // the soap pick-up template that bursts out
  float robedDelay = 2.0f;                // seconds of being held until he breaks free
  float hangoutDelay = 5.0f;              // seconds of walking off after breaking free
  Ref<TweenAnimation> popUpAnimation;     // pop-up of the display over his head
  Ref<GameObject> punchProgression;       // hold-progress display, shown while held
  Ref<GameObject> hangningEmoji;          // shown while walking off and while fallen
  Ref<Transform> spawnPivot;              // where soap appears
  Vec2 ServiceRoomTime{5.0f, 12.0f};      // seconds between service visits: x minimum, y maximum
  Ref<UIImage> v_punchSLideProgression;   // hold-progress fill
  Ref<UIText> v_punchTextProgression;     // hold progress in whole percent
  float damage = 0.0f;                    // punch damage not yet turned into soap
  float robedTime = 0.0f;                 // hold progress, seconds
  float hangoutTime = 0.0f;               // walk-off time left
  float m_ServiceRoomTime = 0.0f;         // drawn time until the next service visit
  float serviceTime = 0.0f;               // time since the last service attempt
  bool IsPunched = false;                 // held by a puncher
  bool IsHangning = false;                // walking off after breaking free
  bool IsFall = false;                    // knocked down
  Ref<Entitie> PunchedFrom;               // the current holder
  Vec3 direction{0.0f};                   // facing-step direction
  Ref<S_PassiveIncomeRoom> passiveIncomeRoom;  // the room reserved for the current visit

  bool IsBusy() override { return robedTime > 0.0f || IsFall; }
  // Only a prisoner of exactly this type; a kind derived from it is focused like any entity.
  bool PunchedByThePlayer() const override { return &Type() == &PrisonsP::StaticType(); }
  // Grab (`active`) or let go. A second holder is ignored. Always true.
  bool SetIsPunched(bool active, Entitie* from, IReceiver* receiver) override;
  void GetPuniched(float strongnes) override;  // one punch of that strength
  bool WalkingOff() const override { return IsHangning; }
  void Fall();                        // knock-down: two soaps, on the floor for 2.35 s
  void GetUp();

  void OnStart() override;
  void OnUpdate() override;
  void SetWalkDisination(AIWalkebelPoint* point) override;
  void OnReachedDistination() override;

 private:
  void ExclusiveTrigger(const char* name);
  void SpawnSoap();
  void ServiceStep(float dt);
  void Release();  // let go at the end of a walk-off or by the holder
  void ShowProgress();
  static void SetShown(const Ref<GameObject>& object, bool shown);
};

}  // namespace cb
