/*
 * Registers Soap as a component type with no reflected fields.
 */
#include "items/Soap.h"

#include "platform/scene/TypeInfo.h"

namespace cb {

CB_DEFINE_COMPONENT(Soap)

void Soap::Reflect(TypeBuilder<Soap>&) {}

}  // namespace cb
