/*
 * Registers PrisonCell as a component, with no reflected fields added.
 */
#include "stations/PrisonCell.h"

#include "platform/scene/TypeInfo.h"

namespace cb {

CB_DEFINE_COMPONENT(PrisonCell)

void PrisonCell::Reflect(TypeBuilder<PrisonCell>&) {}

}  // namespace cb
