/*
 * Registers the component and exposes its coin count by name.
 */
#include "flow/SubLevel.h"

#include "platform/scene/TypeInfo.h"

namespace cb {

CB_DEFINE_COMPONENT(SubLevel)

void SubLevel::Reflect(TypeBuilder<SubLevel>& t) { t.Field("coinsCount", &SubLevel::coinsCount); }

}  // namespace cb
