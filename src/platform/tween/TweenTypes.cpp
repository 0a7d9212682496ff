#include "platform/tween/TweenTypes.h"

#include "platform/tween/TweenAnimation.h"

namespace cb {

// Touch each type's StaticType() here so the scene loader can find it by name.
void RegisterTweenTypes() { TweenAnimation::StaticType(); }

}  // namespace cb
