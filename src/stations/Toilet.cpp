/*
 * Registers Toilet as a component with no reflected fields of its own.
 */
#include "stations/Toilet.h"

#include "platform/scene/TypeInfo.h"

namespace cb {

CB_DEFINE_COMPONENT(Toilet)

void Toilet::Reflect(TypeBuilder<Toilet>&) {}

}  // namespace cb
