/*
 * Counts a hammer's uses down from UsePointHealth, filling the counter at the first use.
 */
#include "items/Hammer.h"

#include "game/Interfaces.h"
#include "platform/scene/TypeInfo.h"

namespace cb {

CB_DEFINE_COMPONENT(Hammer)

void Hammer::Reflect(TypeBuilder<Hammer>& t) {
  t.Field("UsePointHealth", &Hammer::UsePointHealth)
      .Field("currentHealthPoint", &Hammer::currentHealthPoint)
      .Field("IsInitiated", &Hammer::IsInitiated)
      .Method("Revive", &Hammer::Revive);
}

void Hammer::use(IHammerUse& user) {
  if (!IsInitiated) {
    IsInitiated = true;
    currentHealthPoint = UsePointHealth;
  }
  // Compares the count before the swing: with 10 points the tenth swing finds 1, leaves 0 and
  // breaks the hammer.
  const int before = currentHealthPoint--;
  if (before == 1) {
    gameObject().SetActive(false);
    user.BrokeHammer();
  }
}

}  // namespace cb
