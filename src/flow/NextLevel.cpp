/*
 * Runs the exit from one world to the next. At the start it reads the saved world number and, if
 * allowed, jumps to that scene when another one is active. When the player enters the trigger, a
 * chain of timed steps follows: player and passenger take their seats, the sign pops up, the
 * vehicle drives off, the sign closes and the next world loads. Each step starts the following one
 * from its callback, holding a Ref to the component, so the chain simply ends if the component is
 * destroyed on the way.
 */
#include "flow/NextLevel.h"

#include <string>

#include "camera/CameraManager.h"
#include "game/PlayerCharacter.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/data/SceneManager.h"
#include "platform/physics/Collider.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"
#include "platform/tween/Tweens.h"

namespace cb {

CB_DEFINE_COMPONENT(NextLevel)

void NextLevel::Reflect(TypeBuilder<NextLevel>& t) {
  t.Field("enableLoadLevel", &NextLevel::enableLoadLevel)
      .Field("winSign", &NextLevel::winSign)
      .Field("vehicle", &NextLevel::vehicle)
      .Field("playerToMove", &NextLevel::playerToMove)
      .Field("playerPos", &NextLevel::playerPos)
      .Field("passengerToMove", &NextLevel::passengerToMove)
      .Field("passengerPos", &NextLevel::passengerPos)
      .Field("passengerAnim", &NextLevel::passengerAnim)
      .Field("toDestroy", &NextLevel::toDestroy)
      .Field("currentWorld", &NextLevel::currentWorld);
}

void NextLevel::Start() {
  // Read even when loading is disabled, because LoadNextLevel counts on from this number.
  currentWorld = world().store().GetInt(WORLD_SAVEKEY, 0);
  if (!enableLoadLevel) return;
  SceneManager& scenes = world().GetSystem<SceneManager>();
  // Stops the jump once the right scene is active; without it the scene would load itself again on
  // every start.
  if (scenes.activeSceneBuildIndex() == currentWorld) return;
  const int count = scenes.sceneCountInBuildSettings();
  if (currentWorld < 0 || currentWorld >= count) {
    // A damaged save must not strand the player: the world being played stands.
    Log::Warning(std::string(WORLD_SAVEKEY) + ": saved world " + std::to_string(currentWorld) +
                 " is not in the build list (" + std::to_string(count) + " scenes); playing this world");
    return;
  }
  Log::Info("incorrect scene, loading: " + std::to_string(currentWorld));
  scenes.LoadScene(currentWorld);
}

void NextLevel::OnTriggerEnter(Collider& other) {
  GameObject& g = other.gameObject();
  if (!g.CompareTag("Player")) return;
  // The tagged collider may sit on a child of the character, so the search goes upwards.
  if (PlayerCharacter* player = g.GetComponentInParent<PlayerCharacter>()) Ride(*player);
}

// The sign is the holder's first child, or null when the holder is unset or empty. It is looked up
// afresh at each step, not kept across the delays.
Transform* NextLevel::Sign() const {
  const Transform* holder = winSign.Get();
  return holder && holder->childCount() > 0 ? holder->GetChild(0) : nullptr;
}

void NextLevel::Ride(PlayerCharacter& player) {
  Transform& body = player.transform();
  playerToMove = Ref<Transform>(&body);
  if (CameraManager::Instance) CameraManager::Instance->SetEnabled(false);  // the camera stops following
  player.StopMoving();

  if (Transform* passenger = passengerToMove.Get()) {
    if (const Transform* seat = passengerPos.Get()) {
      Tweens::Move(*passenger, seat->position(), SEAT_SECONDS);
      Tweens::Rotate(*passenger, seat->rotation(), SEAT_SECONDS);
    }
    if (Animator* anim = passengerAnim.Get()) anim->Play("Movement");
  }
  for (const Ref<GameObject>& g : toDestroy)
    if (GameObject* o = g.Get()) world().Destroy(*o);

  // Parented before the tween, so the vehicle carries the player along later. The seat position is
  // sampled once below; that works because the drive begins only after SEAT_SECONDS.
  if (Transform* car = vehicle.Get()) body.SetParent(car, /*worldPositionStays=*/true);
  if (const Transform* seat = playerPos.Get()) {
    Tweens::Move(body, seat->position(), SEAT_SECONDS);
    Tweens::Rotate(body, seat->rotation(), SEAT_SECONDS);
  }

  Ref<NextLevel> self(this);
  Tweens::DelayedCall(world(), SEAT_SECONDS, [self] {
    NextLevel* exit = self.Get();
    // Without a vehicle the ride ends here: no sign, no drive, no next world.
    if (!exit || !exit->vehicle) return;
    if (Transform* sign = exit->Sign()) {
      sign->gameObject().SetActive(true);
      // Starts from zero so that the tween to 1 makes the sign grow into view.
      sign->SetLocalScale(Vec3(0.0f));
      Tweens::Scale(*sign, 1.0f, SIGN_SECONDS);
    }
    exit->MoveVehicle();
  }, /*ignoreTimeScale=*/true);
}

void NextLevel::MoveVehicle() {
  Transform* car = vehicle.Get();
  if (!car) return;
  Ref<NextLevel> self(this);
  // With SetSpeedBased the last argument is a speed, not a duration: the drive takes
  // DRIVE_DISTANCE / DRIVE_SPEED.
  Tweens::Move(*car, car->position() + Vec3(DRIVE_DISTANCE, 0.0f, 0.0f), DRIVE_SPEED)
      .SetSpeedBased()
      .OnComplete([self] {
        NextLevel* exit = self.Get();
        if (!exit) return;
        Transform* sign = exit->Sign();
        if (!sign) {
          exit->LoadNextLevel();
          return;
        }
        Tweens::Scale(*sign, 0.0f, SIGN_CLOSE_SECONDS).SetEase(Ease::InExpo).OnComplete([self] {
          if (NextLevel* e = self.Get()) e->LoadNextLevel();
        });
      });
}

void NextLevel::LoadNextLevel() {
  SceneManager& scenes = world().GetSystem<SceneManager>();
  // With 3 scenes, world 1 leads to 2, which is saved; world 2 has no successor, so scene 0 loads
  // and the key stays absent.
  const bool hasNext = currentWorld + 1 < scenes.sceneCountInBuildSettings();
  const int next = hasNext ? currentWorld + 1 : 0;  // after the wipe an absent "WORLD" reads 0
  // The wipe waits until this world is gone, so nothing it still saves on its way out survives, and
  // it happens before the next world wakes and reads its keys.
  World& w = world();
  // Captures the world and plain values instead of this component, which belongs to the world
  // being left.
  scenes.LoadScene(next, [&w, hasNext, next] {
    Store& store = w.store();
    store.DeleteAll();  // every bit of progress; only the world to play survives
    if (hasNext) store.SetInt(WORLD_SAVEKEY, next);
  });
}

}  // namespace cb
