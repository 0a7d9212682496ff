/*
 * Writes the time scale outright: nothing is remembered, so switching off gives 1 whatever the
 * scale was before.
 */
#include "flow/SlowmoToggler.h"

#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"

namespace cb {

CB_DEFINE_COMPONENT(SlowmoToggler)

void SlowmoToggler::Reflect(TypeBuilder<SlowmoToggler>& t) { t.Method("Slowmo", &SlowmoToggler::Slowmo); }

void SlowmoToggler::Slowmo(bool slowmo) { world().time().timeScale = slowmo ? SLOW_TIME_SCALE : 1.0f; }

}  // namespace cb
