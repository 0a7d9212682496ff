#include "platform/physics/PhysicsTypes.h"

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace cb {

// Touch each type's StaticType() here so the scene loader can find it by name.
void RegisterPhysicsTypes() {
  Collider::StaticType();
  BoxCollider::StaticType();
  SphereCollider::StaticType();
  CapsuleCollider::StaticType();
  Rigidbody::StaticType();
}

}  // namespace cb
