// The balls the rival has thrown that nobody has collected yet: the ball carrier's list of balls to
// fetch, shared by every carrier. A ball leaves it when anyone claims it as a pick-up.
#pragma once

#include <vector>

#include "platform/scene/Ref.h"

namespace cb {

class ItemPref;

struct ThrownBalls {
  static std::vector<Ref<ItemPref>> list;  // oldest first

  static void Add(ItemPref& ball);
  static void Forget(const ItemPref& ball);  // nothing when it is not listed
};

}  // namespace cb
