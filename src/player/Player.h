// Player: the one character the user steers. A floating finger joystick turns and moves it through its
// rigid body; the frame's other work (collecting and paying, focus and punching, hammer and digging)
// slots into the numbered per-frame passes of Update and lives in its own file:
//   Player.cpp         controls, movement, start/stop/restart/reset, the frame skeleton
//   PlayerCollect.cpp  collecting pick-ups and paying stations
//   PlayerFight.cpp    focus, punching, being busted
//   PlayerDig.cpp      hammer and digging
#pragma once

#include "game/Entitie.h"
#include "game/Interfaces.h"
#include "game/PlayerCharacter.h"
#include "game/UpgradeElement.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/scene/LayerMask.h"
#include "platform/scene/SingleInstance.h"

namespace cb {

class AnimationEventRelay;
class Animator;
class ArrowGuider;
class Camera;
class CameraManager;
class Collider;
class GameManager;
class ParticleSystem;
class Rigidbody;
class SkinnedMeshRenderer;
class Transform;
class TweenAnimation;
struct Finger;
template <class T>
class TypeBuilder;

class Player : public PlayerCharacter, public IHammerUse, public SingleInstance<Player> {
  CB_COMPONENT(Player, PlayerCharacter)
 public:
  using SingleInstance<Player>::Instance;  // PlayerCharacter::Instance is the same object

  static constexpr const char* AS_MovementSpeed = "MovementSpeed";
  static constexpr const char* AS_Punch = "Punch";
  static constexpr const char* AS_IsDigging = "IsDigging";
  static constexpr const char* SWIPE_TUTO_KEY = "SwipeTuto";

  // ---- controls and movement (Player.cpp)
  float MovementSpeed = 5.0f;       // world units per second at full deflection
  float v_TurnSmoothness = 7.0f;    // per second
  float v_RswipeThreshold = 2.0f;   // per second: how fast the smoothed finger follows the real one
  Ref<Rigidbody> _rigd;
  Ref<Animator> animator;
  float LenghtSwipe = 50.0f;        // pixels: farthest the joystick anchor stays from the finger
  float maxLenght = 10.0f;          // largest swipeChange; also its divisor for AnalogeTouch
  float v_Sensitivity = 2.0f;       // finger offset in screen widths to swipeChange
  float v_swipeThreshold = 10.0f;   // pixels between smoothed and real finger that make a swipe
  Vec3 swipeChange{0.0f};           // raw deflection; z is always 0
  float CurrentRi = 0.0f;           // screen width in pixels while the finger is held
  float CurrentRiY = 0.0f;          // screen height in pixels
  bool SwitchDownDet = false, SwitchUpDet = false, SwitchLeftDet = false, SwitchRightDet = false;
  bool ControleActive = true;       // false while busted
  bool DetectIsHolding = false, DetectIsTap = false;
  bool IsHolding = false;           // a joystick finger is held this frame
  bool IsDynWalking = false;        // the body's speed this frame is above 0.02
  bool IsWalking = false;           // in the walking state
  bool isMoving = false;            // started and may be steered
  Vec2 swipeFingerPos{0.0f};
  Vec2 swipeFingerFloated{0.0f};    // smoothed finger position, pixels
  Vec2 downFingerPos{0.0f};         // joystick anchor, pixels
  Vec2 swipeFingerLastPos{0.0f};    // current finger position, pixels
  bool FingerOld = false;           // a finger went down outside the interface and is still down
  Ref<Camera> cam;
  Ref<GameManager> gameManager;
  Ref<CameraManager> cameraManager;
  Ref<ArrowGuider> arrowGuider;      // the guide arrow at the character's feet
  Vec3 StartPosition{0.0f};
  Vec3 direction{0.0f};             // facing override while punching or digging; zero: the joystick
  int tapCount = 0;
  float holdingTime = 0.0f;         // seconds the joystick finger has been held

  // The joystick vector, length at most 1; zero for a non-positive maxLenght.
  Vec3 AnalogeTouch() const { return maxLenght > 0.0f ? swipeChange / maxLenght : Vec3(0.0f); }
  Vec3 MoveVector() const;  // AnalogeTouch turned into the ground plane against the camera preset

  void StartMoving() override;
  void StopMoving() override;
  void Restart() override;  // retry after a bust
  void reset() override;    // back to the level start
  ArrowGuider* Arrow() const override;

  // ---- collecting and paying (PlayerCollect.cpp) ----
  static constexpr int COLLECT_BUFFER_SIZE = 10;
  Event<> OnItemRecieve;                 // items are about to be added to the stack
  float RaduisCollecting = 3.0f;         // pick-up search radius around the character
  int itemPrefLayers = -1;               // layer mask (bit n: layer n) of pick-ups; -1: every layer
  float collectingRate = 0.1f;           // seconds between collect passes
  std::vector<UpgradeElement> upgradeElements;  // the character's upgrade tracks (capacity, speed...)
  int MaxCapacity = 50;                  // most items of kind 0 the stack may hold
  // Units of soap (kind 0) through the stack since the start, for the run's invariant checks: what
  // arrived, what of it was taken onto the stack, what was paid away and what a bust took.
  struct SoapLedger {
    long arrived = 0, taken = 0, paid = 0, dropped = 0;
  } soapLedger;
  Ref<class Inventory> m_inventory;      // the carried stack
  bool onInventoryDirty = false;         // the stack finished loading (read by the hammer checks)
  bool onInventoryChanged = false;       // the stack changed (read by the hammer checks)
  Collider* itemPrefColliders[COLLECT_BUFFER_SIZE] = {};  // pick-up query buffer, emptied after each pass
  float collectingTime = 0.0f;           // collect timer
  Ref<GameObject> MaxCue;                // shown over the stack while it holds MaxCapacity of kind 0

  // Flies `soapCount` items of `itemPref`'s kind from this character to `to` (its receiver) and takes
  // them off the stack; false, with nothing done, when fewer are carried or a show point is on screen.
  bool GetSoap(Entitie* to, int soapCount, Items* itemPref, std::function<void()> OnCompleteCallBack);
  // The coin wallet's item (CoinsManager::walletItem) is paid from the balance instead of the stack.
  bool PayFromWallet(class CoinsManager& wallet, Entitie* to, int soapCount, const Items& itemPref,
                     std::function<void()> OnCompleteCallBack);
  bool GetSoapId(int soapCount);         // pays `soapCount` of kind 0 at once, without a flight
  int CheckBalance(int index, bool force);  // carried count of kind `index`; -1 when none
  void OnItemRecieved(Items* item) override;
  void UpgradeMaxCapacity(int count) {
    MaxCapacity = count;
    RefreshMaxCue();
  }
  void UpgradeMaxSpeed(float count) { MovementSpeed = count; }

  void UpdateCollecting();  // each frame once started: every collectingRate s, pulls in nearby pick-ups
  static void ReflectCollecting(TypeBuilder<Player>& t);  // this section's fields and operations
  void StartCollecting();    // first frame, after the saved hammer flag: registers the upgrade tracks
  void EnableCollecting();   // becoming active: subscribes to the stack's events
  void DisableCollecting();  // becoming inactive: removes them
  void DropCarriedItems();   // Restart: removes every carried item
  void OnInventoryLoaded() { onInventoryDirty = true; }
  void OnInventoryChanged();
  void GenerateUpgradeIDs();  // authoring: a fresh random ID (10000..99998) for every upgrade track
  void RefreshMaxCue();  // MaxCue shown exactly while the stack is full
  // Units of kind 0 claimed from the floor and still flying in: room is kept for them, so a full
  // stack never claims a pick-up it would have to drop.
  int IncomingUnits();
  std::vector<Ref<class ItemPref>> incoming_;  // claimed kind-0 pick-ups not yet delivered
  EventHandle inventoryLoadedHandle_;
  EventHandle inventoryChangedHandle_;
  // ---- end collecting and paying ----

  // ---- focus, punching and busting (PlayerFight.cpp) ----
  static constexpr const char* AS_AttackType = "AttackType";
  static constexpr const char* AS_Busted = "Busted";
  static constexpr float BUSTED_PANEL_DELAY = 1.0f;  // seconds of game time before the busted panel
  Ref<AnimationEventRelay> animationEventRelay;  // its punch event drives the punches
  float Strongnes = 1.0f;                 // punch strength
  float MaxStrongnes = 8.0f;              // strength at which the body is fully muscular
  Ref<ParticleSystem> bustedPuff;   // played when busted
  Ref<SkinnedMeshRenderer> s_skinnedMeshRenderer;  // body; blend shape 0 shows strength
  Ref<TweenAnimation> updatePop;    // played on a strength upgrade
  float CheckRate = 0.2f;                 // seconds between focus searches while standing
  float Raduis = 2.0f;                    // focus search radius; the focus is dropped beyond Raduis + 1
  LayerMask mask;                         // layers of interactive entities
  Ref<Transform> checkPivot;              // centre of the focus search; the character itself when empty
  bool IsFighting = false;                // punching (police watch for it)
  Collider* colliders[1] = {};            // focus query buffer, emptied after each search
  Ref<Entitie> FocusEntities;             // the focused entity
  float checkTime = 0.0f;                 // focus timer
  Ref<Entitie> bustedPolice;        // the officer of the last bust (an IOfficer), set walking at the retry

  void OnBusted(Entitie* from);           // `from`: the officer who caught him
  void OnReFocused(Entitie* entitie);     // a prisoner still held puts himself back as focus
  void OnReLeaved(Entitie* entitie) override;
  void DoEntitieAction(Entitie* entitie);
  void DoLeavingAction(Entitie* entitie);
  void UpdateStrongness(float strong);
  void OnDoPunch(int count);              // the punch animation's hits
  void OnAnimationEnded();                // a punch ended: pick the next attack variant
  void CheckUpdate();                     // the focus search

  void UpdateStrengthDisplay();  // each frame, before moving: the strength shown over the character
  void UpdateFocus();            // each frame, after moving: the focus timer and the walking state
  static void ReflectFight(TypeBuilder<Player>& t);
  void EnableFight();            // becoming active: subscribes to the animation event relay
  void DisableFight();
  void ReleaseBustedPolice();    // Restart: the officer who busted the character walks on
  EventHandle punchHandle_;
  EventHandle animationEndHandle_;
  // ---- end focus, punching and busting ----

  // ---- hammer and digging (PlayerDig.cpp) ----
  static constexpr const char* HAMMER_SAVEKEY = "hammer";  // a plain key, written only when ID and Save allow
  float DiggingRaduisDetect = 1.0f;      // world units: wall search radius around DiggingDetectPoint
  LayerMask wallLayers;                  // layers of breakable walls (every collider there is a wall)
  Ref<Transform> DiggingDetectPoint;     // centre of the wall search; none: the character itself
  float detectRateThreshold = 0.1f;      // seconds between wall searches
  Ref<class Hammer> hammer;              // the hammer model in the hand, with its wear
  int ID = 0;                            // the character's saved identity; 0: the hammer flag is not kept
  bool Save = false;
  bool IsPickingAHammer = false;         // a hammer is in hand (read by traders and diggers)
  float deggignTime = 0.0f;              // wall search timer
  Collider* diggingCollidersBuffer[1] = {};  // wall query buffer, emptied after each search
  Ref<class WallHandler> currentDiggingWallHandler;  // the wall being dug
  bool onCached = false;                 // the first-frame hammer check ran

  void UpdateHammerChecks();  // first thing each frame: the first-frame and carried-hammer checks
  void UpdateDigging();       // each frame once started, after collecting: digging with the hammer
  void LoadData();            // first frame: the saved hammer flag
  void SaveData();
  static void ReflectDig(TypeBuilder<Player>& t);
  void PickHammer() override;
  // A trader's sale has landed `soldKind` on the stack: an empty hand takes that very hammer, so one
  // sale gives one hammer (with a hammer in hand it stays in the stack as a spare).
  void TakeSoldHammer(int soldKind);
  void BrokeHammer() override;
  void UseHammer();           // one strike: bound to the digging animation's strike moment
  void OnWallDestoryed();     // the wall being dug fell
  void StopDigging();         // the character walks off: the wall being dug is dropped
  // ---- end hammer and digging ----

  // Callbacks.
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;  // clears Instance when it is this character
  void Start() override;
  void Update() override;

  // Touch handlers (public for tests that drive them directly).
  void OnFingerDown(const Finger& finger);
  void OnFingerUp(const Finger& finger);

 private:
  void JoystickUpdate();       // last thing of a frame with a finger held: reads it for the next frame
  void Switch(const Finger& finger);  // swipe direction test
  bool PointerOverUI(Vec2 screenPosition) const;
  void SetBodyVelocity(const Vec3& velocity);
  Vec3 BodyVelocity() const;
  void SetBodyKinematic(bool kinematic);
  void FreezeBodyToGroundPlane();
  void SetAnimMovementSpeed(float value);
  void SetAnimTrigger(const char* name);
  void FindMainCamera();

  EventHandle fingerDownHandle_;
  EventHandle fingerUpHandle_;
  int movementSpeedParam_ = -1;  // the controller's id of "MovementSpeed", looked up once found
};

}  // namespace cb
