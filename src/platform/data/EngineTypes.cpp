/*
 * Registers the engine's types once: the static's initialiser runs on the first call and later
 * calls skip it. C++ makes other threads wait while it runs.
 */
#include "platform/data/EngineTypes.h"

#include "platform/anim/AnimTypes.h"
#include "platform/nav/NavTypes.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/scene/TypeInfo.h"
#include "platform/tween/TweenTypes.h"
#include "platform/ui/UiTypes.h"
#include "platform/visual/VisualTypes.h"

namespace cb {

void RegisterEngineTypes() {
  static const bool done = [] {
    TypeRegistry::GameObjectType();
    RegisterPhysicsTypes();
    RegisterNavTypes();
    RegisterVisualTypes();
    RegisterUiTypes();
    RegisterTweenTypes();
    RegisterAnimTypes();
    return true;
  }();
  (void)done;
}

}  // namespace cb
