#include "items/ThrownBalls.h"

#include <algorithm>

#include "items/ItemPref.h"
#include "platform/core/Statics.h"

namespace cb {

std::vector<Ref<ItemPref>> ThrownBalls::list;
CB_ON_WORLD_RESET([] { ThrownBalls::list.clear(); });

void ThrownBalls::Add(ItemPref& ball) {
  // Balls gone from the yard (destroyed with their level) leave the list here, so it never grows.
  std::erase_if(list, [](const Ref<ItemPref>& r) { return !r; });
  if (std::find(list.begin(), list.end(), Ref<ItemPref>(&ball)) == list.end()) list.emplace_back(&ball);
}

void ThrownBalls::Forget(const ItemPref& ball) {
  std::erase_if(list, [&ball](const Ref<ItemPref>& r) { return r.Get() == &ball; });
}

}  // namespace cb
