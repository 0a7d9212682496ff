// Player: controls, movement, start/stop/restart/reset and the per-frame skeleton.
#include "player/Player.h"

#include "camera/CameraManager.h"
#include "flow/GameManager.h"
#include "flow/UIManager.h"
#include "platform/anim/Animator.h"    // Ref<Animator> field registration
#include "platform/core/Statics.h"
#include "platform/physics/Rigidbody.h"  // Ref<Rigidbody> field registration
#include "camera/ArrowGuider.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"

namespace cb {


CB_DEFINE_COMPONENT(Player)

void Player::Reflect(TypeBuilder<Player>& t) {
  t.Field("MovementSpeed", &Player::MovementSpeed)
      .Field("v_TurnSmoothness", &Player::v_TurnSmoothness)
      .Field("v_RswipeThreshold", &Player::v_RswipeThreshold)
      .Field("_rigd", &Player::_rigd)
      .Field("animator", &Player::animator)
      .Field("arrowGuider", &Player::arrowGuider)
      .Field("LenghtSwipe", &Player::LenghtSwipe)
      .Field("maxLenght", &Player::maxLenght)
      .Field("v_Sensitivity", &Player::v_Sensitivity)
      .Field("v_swipeThreshold", &Player::v_swipeThreshold)
      .Field("swipeChange", &Player::swipeChange)
      .Field("CurrentRi", &Player::CurrentRi)
      .Field("CurrentRiY", &Player::CurrentRiY)
      .Field("SwitchDownDet", &Player::SwitchDownDet)
      .Field("SwitchUpDet", &Player::SwitchUpDet)
      .Field("SwitchLeftDet", &Player::SwitchLeftDet)
      .Field("SwitchRightDet", &Player::SwitchRightDet)
      .Field("ControleActive", &Player::ControleActive)
      .Field("DetectIsHolding", &Player::DetectIsHolding)
      .Field("DetectIsTap", &Player::DetectIsTap)
      .Field("IsHolding", &Player::IsHolding)
      .Field("IsDynWalking", &Player::IsDynWalking)
      .Field("IsWalking", &Player::IsWalking)
      .Field("isMoving", &Player::isMoving)
      .Field("swipeFingerPos", &Player::swipeFingerPos)
      .Field("swipeFingerFloated", &Player::swipeFingerFloated)
      .Field("downFingerPos", &Player::downFingerPos)
      .Field("swipeFingerLastPos", &Player::swipeFingerLastPos)
      .Field("FingerOld", &Player::FingerOld)
      .Field("StartPosition", &Player::StartPosition)
      .Field("direction", &Player::direction)
      .Field("tapCount", &Player::tapCount)
      .Field("holdingTime", &Player::holdingTime)
      .Method("StartMoving", &Player::StartMoving)
      .Method("StopMoving", &Player::StopMoving)
      .Method("Restart", &Player::Restart)
      .Method("reset", &Player::reset);
  // The other sections add their own fields to the same builder.
  ReflectCollecting(t);
  ReflectFight(t);
  ReflectDig(t);
}

// ---------------------------------------------------------------------------------------------
// Lifecycle

void Player::Awake() {
  // Both Instance slots are claimed, so code that knows only PlayerCharacter reaches this object
  // too; OnDestroy releases the same pair.
  SingleInstance<Player>::ClaimInstance();
  SingleInstance<PlayerCharacter>::ClaimInstance();
}

void Player::OnDestroy() {
  SingleInstance<Player>::ReleaseInstance();
  SingleInstance<PlayerCharacter>::ReleaseInstance();
}

void Player::OnEnable() {
  TouchInput& touch = world().touch();
  // The lambdas capture this, so the handles are kept for OnDisable to remove exactly these two
  // subscriptions.
  fingerDownHandle_ = touch.onFingerDown.Add([this](const Finger& f) { OnFingerDown(f); });
  fingerUpHandle_ = touch.onFingerUp.Add([this](const Finger& f) { OnFingerUp(f); });
  EnableCollecting();
  EnableFight();
}

void Player::OnDisable() {
  TouchInput& touch = world().touch();
  touch.onFingerDown.Remove(fingerDownHandle_);
  touch.onFingerUp.Remove(fingerUpHandle_);
  DisableCollecting();
  DisableFight();
}

void Player::Start() {
  gameManager = GameManager::Instance;
  cameraManager = CameraManager::Instance;
  // The spot reset() returns to; before Start has run it is still the origin.
  StartPosition = transform().position();
  FindMainCamera();
  // The saved hammer flag must be loaded before StartCollecting registers the upgrade tracks.
  LoadData();
  StartCollecting();
}

// ---------------------------------------------------------------------------------------------
// The frame

Vec3 Player::MoveVector() const {
  const CameraManager* rig = cameraManager.Get();
  const Transform* preset = rig ? rig->CamPos() : nullptr;
  // A zero vector makes Update hold the facing and set zero velocity.
  if (!preset) return Vec3(0.0f);
  const Vec3 r = preset->right();
  const Vec3 f = preset->forward();
  // Flattening shortens a tilted axis: a preset pitched 60 degrees down has a ground forward of
  // length 0.5, which halves the part of the move driven by a.x.
  const Vec3 R(r.x, 0.0f, r.z);    // not renormalised
  const Vec3 F(-f.x, 0.0f, -f.z);
  const Vec3 a = AnalogeTouch();
  // Sideways deflection runs along the preset's backward axis and upward deflection along its
  // right axis, so the preset's orientation decides which way a swipe moves the character.
  return a.y * R + a.x * F;
}

void Player::Update() {
  const Time& time = world().time();
  const float dt = time.deltaTime;

  // 1. First-frame and inventory hammer checks.
  UpdateHammerChecks();

  // 2. Smooth the finger by a constant fraction per frame (the physics step, not the frame time).
  swipeFingerFloated += (swipeFingerLastPos - swipeFingerFloated) * math::Clamp01(time.fixedDeltaTime * v_RswipeThreshold);

  // 3. Strength display.
  UpdateStrengthDisplay();

  // 4. Camera basis and the move vector (from last frame's deflection: one frame of input latency).
  const Vec3 move = MoveVector();
  // Scales both the turn rate and the speed. With level preset axes and MovementSpeed 5, half
  // deflection gives 5 * 0.5 * 0.5 = 1.25 units per second, against 5 at full.
  const float deflection = glm::length(AnalogeTouch());

  // 5. Turn toward the facing override or the move direction.
  Quat target;
  float t;
  const float directionLength = glm::length(direction);
  // The override wins over the joystick only while control is active; its length scales the turn
  // rate.
  if (directionLength > 0.0f && ControleActive) {
    target = math::LookRotation(Vec3(direction.x, 0.0f, direction.z), math::Up());
    // The fraction of the remaining turn made this frame: 7 * 0.02 * 1 = 0.14 at a 0.02 s frame
    // and unit length.
    t = v_TurnSmoothness * dt * directionLength;
  } else {
    // For a zero move this target goes unused, because t becomes 0 and the rotation is skipped.
    target = math::LookRotation(move, math::Up());
    // No camera preset gives no move direction: keep the facing rather than turn to a default.
    t = glm::length(move) > 0.0f ? v_TurnSmoothness * dt * deflection : 0.0f;
  }
  if (t > 0.0f) transform().SetRotation(math::Lerp(transform().rotation(), target, t));

  // 6. Animation speed.
  SetAnimMovementSpeed(deflection);

  // 7. Move: speed grows with the square of the deflection; no vertical velocity.
  SetBodyVelocity(MovementSpeed * deflection * move);

  // 8. Walking as the body reports it.
  IsDynWalking = glm::length(BodyVelocity()) > 0.02f;

  // 9. Focus timer and walking state.
  UpdateFocus();

  // 10. Actions and the joystick while started.
  if (isMoving) {
    UpdateCollecting();
    UpdateDigging();
    // Without a camera manager no show point can block steering.
    const bool showing = cameraManager && cameraManager->showedPoint;
    if (FingerOld && !showing && ControleActive) {
      JoystickUpdate();
      // Returning here keeps the deflection just read; falling through would zero it before the
      // next frame's move uses it.
      return;
    }
    // Started but not steering: no finger, a show point on screen, or control off. FingerOld is
    // left alone, so a finger still down steers again once the block ends.
    holdingTime = 0.0f;
    IsHolding = false;
  }

  // 11. No joystick this frame: no deflection next frame.
  swipeChange = Vec3(0.0f);
}

void Player::JoystickUpdate() {
  const auto& fingers = world().touch().fingers();
  if (fingers.empty()) {  // the finger went away without an up event: nothing to read
    swipeChange = Vec3(0.0f);
    return;
  }
  const Finger& finger = fingers.front();
  swipeFingerLastPos = finger.screenPosition;
  IsHolding = true;

  // Read again each frame, so a changed screen size takes effect while the finger is held.
  const Vec2 screen = world().touch().screenSize();
  CurrentRi = screen.x;
  CurrentRiY = screen.y;

  // The height divides both sides, so this is a plain pixel test: with the default threshold, a
  // smoothed finger 12 pixels behind the real one counts as a swipe and one 8 behind does not.
  if (glm::distance(swipeFingerFloated, swipeFingerLastPos) / CurrentRiY >= v_swipeThreshold / CurrentRiY)
    Switch(finger);

  const Vec2 offsetFromAnchor = finger.screenPosition - downFingerPos;
  // Both axes divide by the width, so the deflection keeps the finger's direction on any aspect
  // ratio. On a 1000 pixel wide screen, 50 pixels at sensitivity 2 give 0.1.
  swipeChange = Vec3(v_Sensitivity * offsetFromAnchor.x / CurrentRi, v_Sensitivity * offsetFromAnchor.y / CurrentRi, 0.0f);
  // AnalogeTouch relies on this clamp for its length of at most 1.
  if (glm::length(swipeChange) > maxLenght) swipeChange = math::ClampMagnitude(swipeChange, maxLenght);

  // Drag the anchor along so that it stays at most LenghtSwipe pixels behind the finger.
  const float L = glm::length(offsetFromAnchor);
  // With LenghtSwipe 50, a finger 80 pixels away pulls the anchor 30 pixels after it. This frame's
  // deflection already used the full 80; a finger that then rests reads 50 next frame.
  if (L > LenghtSwipe) downFingerPos += offsetFromAnchor / L * (L - LenghtSwipe);

  // Unscaled time, so slowed or paused game time does not stretch the hold.
  holdingTime += world().time().unscaledDeltaTime;
  if (holdingTime >= 0.2f) DetectIsHolding = false;
}

void Player::Switch(const Finger& finger) {
  if (!isMoving) return;
  swipeFingerPos = finger.screenPosition;
  // The smoothed finger trails the real one, so the vector between them points the way of the
  // recent movement.
  const Vec2 d = math::SafeNormalize(swipeFingerPos - swipeFingerFloated);
  // 0.7 accepts about 45.6 degrees either side of an axis, so neighbouring sectors overlap
  // slightly and the order decides: an exact up-right diagonal scores 0.707 on both axes and
  // counts as up.
  if (glm::dot(d, Vec2(0.0f, 1.0f)) > 0.7f) SwitchUpDet = false;
  else if (glm::dot(d, Vec2(0.0f, -1.0f)) > 0.7f) SwitchDownDet = false;
  else if (glm::dot(d, Vec2(1.0f, 0.0f)) > 0.7f) SwitchRightDet = false;
  else if (glm::dot(d, Vec2(-1.0f, 0.0f)) > 0.7f) SwitchLeftDet = false;
}

// ---------------------------------------------------------------------------------------------
// Touch

void Player::OnFingerDown(const Finger& finger) {
  // Successive touches count 1, 2, 3; the fourth returns the count to 0 and clears DetectIsTap.
  // Touches on the interface count too.
  if (tapCount > 2) {
    tapCount = 0;
    DetectIsTap = false;
  } else {
    ++tapCount;
  }
  // All three start at the same point, so a new touch begins with no deflection and no lag that
  // could pass for a swipe.
  downFingerPos = swipeFingerFloated = swipeFingerLastPos = finger.screenPosition;
  if (!PointerOverUI(finger.screenPosition)) FingerOld = true;  // a touch on a button never steers
}

void Player::OnFingerUp(const Finger& finger) {
  // Update moves by the stored deflection, so without this the character would travel one more
  // frame after the release.
  swipeChange = Vec3(0.0f);
  FingerOld = false;
}

// ---------------------------------------------------------------------------------------------
// Start, stop, retry, reset

void Player::StartMoving() {
  // Update steers by setting the body's velocity, which needs a non-kinematic body.
  SetBodyKinematic(false);
  Store& store = world().store();
  // The key is written once, at the first start on level index 0, and an existing value is kept.
  if (GameManager::_levelIndex() == 0 && !store.HasKey(SWIPE_TUTO_KEY)) store.SetInt(SWIPE_TUTO_KEY, 1);
  isMoving = true;
}

void Player::StopMoving() {
  // With this off, the next Update skips the joystick and clears any leftover deflection.
  isMoving = false;
  SetBodyKinematic(true);
}

ArrowGuider* Player::Arrow() const { return arrowGuider.Get(); }

void Player::Restart() {
  if (UIManager::Instance) UIManager::Instance->HideAll();
  // Unlike reset(), a retry empties the stack itself and sets the character moving again at once.
  DropCarriedItems();
  if (cameraManager) cameraManager->positionIndex = 0;
  ControleActive = true;
  ReleaseBustedPolice();
  StartMoving();
  // Without a game manager or a respawn point the character restarts where it stands.
  if (GameManager::Instance)
    if (Transform* spawn = GameManager::Instance->reSpawnPoint.Get()) transform().SetPosition(spawn->position());
  SetAnimTrigger("Reset");
}

void Player::reset() {
  transform().SetPosition(StartPosition);
  transform().SetLocalRotation(math::Identity());
  // The character then waits for StartMoving before it can be steered.
  isMoving = false;
  swipeChange = Vec3(0.0f);
  SetBodyKinematic(false);
  FreezeBodyToGroundPlane();
  if (cameraManager) cameraManager->positionIndex = 0;
  // Called last, when the character's own position, body and camera index are already back at
  // their start state.
  if (GameManager::Instance) GameManager::Instance->LocelReset();
}

}  // namespace cb
