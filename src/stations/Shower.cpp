/*
 * Registers Shower as a component with no reflected fields of its own.
 */
#include "stations/Shower.h"

#include "platform/scene/TypeInfo.h"

namespace cb {

CB_DEFINE_COMPONENT(Shower)

void Shower::Reflect(TypeBuilder<Shower>&) {}

}  // namespace cb
