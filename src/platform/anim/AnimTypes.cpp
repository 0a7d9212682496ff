#include "platform/anim/AnimTypes.h"

#include "platform/anim/Animator.h"

namespace cb {

// Touch each type's StaticType() here so the scene loader can find it by name.
void RegisterAnimTypes() { Animator::StaticType(); }

}  // namespace cb
