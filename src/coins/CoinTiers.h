// How a burst of coins is shown: a large amount flies as fewer coins of a higher value, so one burst
// stays within the sprite pool.
#pragma once

namespace cb {

struct CoinTier {
  int value = 0;  // coins each sprite is worth
  int count = 0;  // sprites the burst shows
  int remainder(int amount) const { return amount - value * count; }
};

// 1..200 in ones, 201..2000 in tens, 2001..20000 in hundreds, above that in thousands; nothing for 0
// or less.
constexpr CoinTier CoinTierFor(int amount) {
  if (amount <= 0) return {};
  const int value = amount > 20000 ? 1000 : amount > 2000 ? 100 : amount > 200 ? 10 : 1;
  return {value, amount / value};
}

}  // namespace cb
