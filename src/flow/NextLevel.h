// NextLevel: the exit of a world. A trigger volume with a vehicle parked in it: the player who walks in
// is seated in the vehicle (with an optional passenger), a win sign pops up, the vehicle drives off and
// the next world replaces this one. Moving on wipes all saved progress except the world to play
// ("WORLD"). On its first frame the exit also makes sure the world being played is the stored one, which
// is how a later start resumes in the world reached.
#pragma once

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace cb {

class Animator;
class GameObject;
class PlayerCharacter;
class Transform;

class NextLevel : public Component {
  CB_COMPONENT(NextLevel, Component)
 public:
  static constexpr const char* WORLD_SAVEKEY = "WORLD";
  static constexpr float SEAT_SECONDS = 0.3f;       // the character and passenger slide into their seats
  static constexpr float SIGN_SECONDS = 0.5f;       // the win sign grows
  static constexpr float SIGN_CLOSE_SECONDS = 0.3f;  // the win sign shrinks once the vehicle has arrived
  static constexpr float DRIVE_DISTANCE = 15.0f;    // world units along +X
  static constexpr float DRIVE_SPEED = 5.0f;        // world units per second

  bool enableLoadLevel = true;  // enforce the stored world on the first frame
  Ref<Transform> winSign;       // holder of the win sign: its first child is the sign
  Ref<Transform> vehicle;
  Ref<Transform> playerToMove;  // the character's node, taken at the ride
  Ref<Transform> playerPos;     // the character's seat
  Ref<Transform> passengerToMove;  // optional
  Ref<Transform> passengerPos;
  Ref<Animator> passengerAnim;
  std::vector<Ref<GameObject>> toDestroy;  // removed when the ride starts
  int currentWorld = 0;                    // from the store on the first frame

  void Start() override;
  void OnTriggerEnter(Collider& other) override;

 private:
  void Ride(PlayerCharacter& player);
  void MoveVehicle();
  void LoadNextLevel();
  Transform* Sign() const;  // the first child of the sign holder, or null
};

}  // namespace cb
