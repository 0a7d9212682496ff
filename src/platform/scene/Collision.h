// What a contact callback is told about the other body.
#pragma once

#include "platform/core/Math.h"

namespace cb {

class Collider;
class GameObject;

struct Collision {
  GameObject* gameObject = nullptr;  // the other object
  Collider* collider = nullptr;      // the other collider
  Vec3 relativeVelocity{0.0f};       // other's velocity minus ours, world units per second
  Vec3 point{0.0f};                  // a contact point in world space
  Vec3 normal{0.0f};                 // contact normal pointing toward us
  float relativeSpeed() const { return glm::length(relativeVelocity); }
};

}  // namespace cb
