/*
 * Publishes two fields and seven methods of the entity base by name; of these, Receiver and Goal
 * only forward to the overridable OnItemRecieved and OnGoal, so overrides are reached through
 * them.
 */
#include "game/Entitie.h"

#include "game/Items.h"  // the argument type of Receiver
#include "platform/scene/TypeInfo.h"

namespace cb {

CB_DEFINE_COMPONENT(Entitie)

void Entitie::Reflect(TypeBuilder<Entitie>& t) {
  t.Field("fromTrans", &Entitie::fromTrans)
      .Field("IsOnService", &Entitie::IsOnService)
      .Method("DoClean", &Entitie::DoClean)
      .Method("OnLeaved", &Entitie::OnLeaved)
      .Method("OnGoal", &Entitie::OnGoal)
      .Method("Goal", &Entitie::Goal)
      .Method("Receiver", &Entitie::Receiver)
      .Method("OnFocused", &Entitie::OnFocused)
      .Method("OnReLeaved", &Entitie::OnReLeaved);
}

}  // namespace cb
