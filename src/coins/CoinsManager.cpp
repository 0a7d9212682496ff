/*
 * Keeps the coin balance and shows changes to it as bursts of pooled sprites. An earning goes into
 * pending_ and is saved at once, waits for the start delay, and LaunchAdd then moves it into _c as
 * the sprites land; a spending debits _c as each sprite leaves. The saved value is _c + pending_
 * throughout, so pending_ has to drop before the matching Credit, or the save would count those
 * coins twice. AddCoins and RemoveCoins without a position skip the sprites and change the balance
 * directly.
 */
#include "coins/CoinsManager.h"

#include <memory>
#include <string>

#include "coins/CoinTiers.h"
#include "flow/GameManager.h"
#include "flow/GameSounds.h"
#include "game/Items.h"
#include "platform/core/Log.h"
#include "platform/core/Statics.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"
#include "platform/store/Store.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIText.h"

namespace cb {

CB_DEFINE_COMPONENT(CoinsManager)

void CoinsManager::Reflect(TypeBuilder<CoinsManager>& t) {
  // AddCoins and RemoveCoins are overloaded, so the casts are needed to pick the one-argument
  // versions.
  t.Field("t_coinsText", &CoinsManager::t_coinsText)
      .Field("p_CoinPrefab", &CoinsManager::p_CoinPrefab)
      .Field("t_Target", &CoinsManager::t_Target)
      .Field("t_bottom", &CoinsManager::t_bottom)
      .Field("maxCoins", &CoinsManager::maxCoins)
      .Field("v_StartScale", &CoinsManager::v_StartScale)
      .Field("v_startAnimDelay", &CoinsManager::v_startAnimDelay)
      .Field("v_AnimationDurationExplosion", &CoinsManager::v_AnimationDurationExplosion)
      .Field("v_AnimationDuration", &CoinsManager::v_AnimationDuration)
      .Field("v_spreadStart", &CoinsManager::v_spreadStart)
      .Field("v_spread", &CoinsManager::v_spread)
      .Field("e_EaseType", &CoinsManager::e_EaseType)
      .Field("v_JumpPower", &CoinsManager::v_JumpPower)
      .Field("v_NumsJump", &CoinsManager::v_NumsJump)
      .Field("targetPosition", &CoinsManager::targetPosition)
      .Field("LevelCoins", &CoinsManager::LevelCoins)
      .Field("Multiplie", &CoinsManager::Multiplie)
      .Field("coinsMultUpgradeItemID", &CoinsManager::coinsMultUpgradeItemID)
      .Field("walletItem", &CoinsManager::walletItem)
      .Method("AddCoins", static_cast<void (CoinsManager::*)(int)>(&CoinsManager::AddCoins))
      .Method("RemoveCoins", static_cast<void (CoinsManager::*)(int)>(&CoinsManager::RemoveCoins))
      .Method("Reset", &CoinsManager::Reset);
}

namespace {
Vec2 Flat(const Vec3& p) { return Vec2(p.x, p.y); }
}  // namespace

void CoinsManager::Awake() {
  ClaimInstance();
  if (const RectTransform* target = t_Target.Get()) targetPosition = Vec3(target->screenPosition(), 0.0f);
  _c = world().store().GetInt(GameManager::COINSKEY, 0);
  ShowBalance();
  PrepareCoins();
}

void CoinsManager::OnDestroy() {
  ReleaseInstance();
}

bool CoinsManager::PaysFor(int itemKind) const {
  const Items* item = walletItem.Get();
  return item && item->ID == itemKind;
}

// Without a prefab the pool stays empty; bursts then show nothing and settle their whole amount at
// once.
void CoinsManager::PrepareCoins() {
  coinsQueue.clear();
  const RectTransform* prefab = p_CoinPrefab.Get();
  if (!prefab) return;
  for (int i = 0; i < POOL_SIZE; ++i) {
    RectTransform& coin = world().Instantiate(*prefab, &transform());
    coin.gameObject().SetActive(false);
    coinsQueue.emplace_back(&coin);
  }
}

void CoinsManager::ShowBalance() {
  if (UIText* label = t_coinsText.Get()) label->SetText(std::to_string(_c));
}

// The saved value also counts coins still flying into the counter, so quitting during a burst keeps
// what was earned.
void CoinsManager::SetBalance(int value, bool announce) {
  _c = value;
  world().store().SetInt(GameManager::COINSKEY, _c + pending_);
  // Listeners run after the balance is set and saved but before the label is redrawn.
  if (announce) onCoinsUpdated.Invoke();
  ShowBalance();
}

void CoinsManager::Credit(int amount) { SetBalance(_c + amount, true); }

// Direct skips the multiplier: with Multiplie 2, an amount of 5 credits 10, or 5 when Direct is
// set. LevelCoins grows now, while the shown balance grows as coins land.
void CoinsManager::AddCoins(const Vec3& FromPosition, int amount, bool Direct) {
  const int credited = Direct ? amount : amount * Multiplie;
  if (Log::InfoWanted()) Log::Info("from" + std::to_string(amount));
  if (credited <= 0) return;
  LevelCoins += credited;
  AnimatedCoutrine(FromPosition, credited);
}

// Saves and shows the new balance at once but does not invoke onCoinsUpdated.
void CoinsManager::AddCoins(int amount) {
  const int credited = amount * Multiplie;
  LevelCoins += credited;
  SetBalance(_c + credited, false);
}

// Takes the amount without capping it: 8 from a balance of 5 leaves -3, so the balance has to be
// checked beforehand.
void CoinsManager::RemoveCoins(int amount) { SetBalance(_c - amount, true); }

// Caps the amount at the balance. When that leaves nothing to take, it returns without running the
// callback.
void CoinsManager::RemoveCoins(const Vec3& toPosition, int amount, std::function<void()> onCallBack) {
  if (amount > _c) amount = _c;
  if (amount <= 0) return;
  AnimatedCoutrineRemove(toPosition, amount, std::move(onCallBack));
}

// Credits the balance as well as showing the coins, but applies no multiplier and leaves
// LevelCoins alone.
void CoinsManager::Animate(const Vec3& FromPosition, int amount) {
  if (amount <= 0) return;
  AnimatedCoutrine(FromPosition, amount);
}

// First half of a two-step earning: the coins are saved now and shown later. With Multiplie 3, a
// promise of 10 puts 30 into pending_ and the store while the counter stays put. The result has to
// be handed to AddPromisedCoins, whose burst takes it out of pending_ again.
int CoinsManager::PromiseCoins(int amount) {
  const int credited = amount * Multiplie;
  if (credited <= 0) return 0;
  pending_ += credited;
  world().store().SetInt(GameManager::COINSKEY, _c + pending_);
  return credited;
}

// credited must be the value PromiseCoins returned, since it already includes the multiplier;
// amount is used for the log only.
void CoinsManager::AddPromisedCoins(const Vec3& FromPosition, int amount, int credited) {
  if (Log::InfoWanted()) Log::Info("from" + std::to_string(amount));
  if (credited <= 0) return;
  LevelCoins += credited;
  AnimatedCoutrine(FromPosition, credited, /*promised=*/true);
}

// Takes the next living sprite from the pool, or returns null when none is left. One random draw
// serves both axes, so sprites start scattered along a diagonal.
RectTransform* CoinsManager::Launch(const Vec3& at) {
  while (!coinsQueue.empty()) {
    RectTransform* coin = coinsQueue.front().Get();
    coinsQueue.pop_front();
    if (!coin) continue;  // a sprite destroyed by the level: the pool just shrinks
    coin->gameObject().SetActive(true);
    coin->transform().SetLocalScale(v_StartScale);
    const float r = world().random().Range(-v_spreadStart, v_spreadStart);
    coin->SetScreenPosition(Flat(at) + Vec2(r, r));
    return coin;
  }
  return nullptr;
}

void CoinsManager::Return(RectTransform& sprite) {
  sprite.gameObject().SetActive(false);
  coinsQueue.emplace_back(&sprite);
}

void CoinsManager::AnimatedCoutrine(Vec3 from, int amount, bool promised) {
  if (!promised) {  // a promise is in the saved balance already
    // Counted before the delay, so quitting while the burst is still waiting keeps the coins.
    pending_ += amount;
    world().store().SetInt(GameManager::COINSKEY, _c + pending_);
  }
  if (v_startAnimDelay > 0.0f) {
    Ref<CoinsManager> self(this);
    Tweens::DelayedCall(world(), v_startAnimDelay, [self, from, amount] {
      if (CoinsManager* m = self.Get()) m->LaunchAdd(from, amount);
    });
  } else {
    LaunchAdd(from, amount);
  }
}

// Each shown coin credits its value on arrival. What the tiers leave over and what the pool cannot
// show is credited at once, so a burst always credits exactly its amount.
void CoinsManager::LaunchAdd(Vec3 from, int amount) {
  const CoinTier tier = CoinTierFor(amount);
  const RectTransform* bottom = t_bottom.Get();
  const Vec2 landing = bottom ? bottom->screenPosition() : Flat(from);
  Ref<CoinsManager> self(this);
  int shown = 0;
  for (int i = 0; i < tier.count; ++i) {
    RectTransform* coin = Launch(from);
    if (!coin) break;
    ++shown;
    Ref<RectTransform> sprite(coin);
    const Vec2 hopTo = landing + Vec2(world().random().Range(-v_spread, v_spread),
                                      world().random().Range(-v_spread, v_spread));
    const float height = world().random().Range(v_JumpPower.x, v_JumpPower.y);
    const int hops = static_cast<int>(world().random().Range(v_NumsJump.x, v_NumsJump.y));
    const float duration = world().random().Range(v_AnimationDurationExplosion.x, v_AnimationDurationExplosion.y);
    const int value = tier.value;
    Tweens::AnchorJump(*coin, coin->ScreenToAnchoredPosition(hopTo), height, hops, duration)
        .OnComplete([self, sprite, value] {
          CoinsManager* m = self.Get();
          RectTransform* c = sprite.Get();
          if (!m) return;
          // The sprite vanished before its second leg: the value is still paid, just without the
          // flight.
          if (!c) {
            m->pending_ -= value;
            m->Credit(value);
            return;
          }
          const float d = m->world().random().Range(m->v_AnimationDuration.x, m->v_AnimationDuration.y);
          const RectTransform* target = m->t_Target.Get();
          const Vec2 to = target ? target->screenPosition() : c->screenPosition();
          Tweens::Scale(c->transform(), Vec3(1.0f), d).SetEase(m->e_EaseType);
          Tweens::AnchorMove(*c, c->ScreenToAnchoredPosition(to), d)
              .SetEase(m->e_EaseType)
              .OnComplete([self, sprite, value] {
                CoinsManager* m2 = self.Get();
                if (!m2) return;
                // Returned before the credit, so a listener that starts another burst can already
                // use this sprite.
                if (RectTransform* c2 = sprite.Get()) m2->Return(*c2);
                m2->pending_ -= value;
                m2->Credit(value);
                sounds::Play(m2->world(), Sfx::Coin);
              });
        });
  }
  // For 2345 the tier is 23 sprites worth 100 each. With all of them shown, 45 is credited here;
  // if the pool ran dry after 10, it is 2345 - 1000 = 1345.
  const int unshown = amount - shown * tier.value;
  if (unshown > 0) {
    pending_ -= unshown;
    Credit(unshown);
  }
}

void CoinsManager::AnimatedCoutrineRemove(Vec3 to, int amount, std::function<void()> onCallBack) {
  const Vec3 start = t_Target ? Vec3(t_Target->screenPosition(), 0.0f) : to;
  if (v_startAnimDelay > 0.0f) {
    Ref<CoinsManager> self(this);
    // mutable lets the stored callback be moved on rather than copied.
    Tweens::DelayedCall(world(), v_startAnimDelay, [self, start, to, amount, cb = std::move(onCallBack)]() mutable {
      if (CoinsManager* m = self.Get()) m->LaunchRemove(start, to, amount, std::move(cb));
    });
  } else {
    LaunchRemove(start, to, amount, std::move(onCallBack));
  }
}

// Every coin debits its value as it leaves; what the tiers leave over and what the pool cannot show is
// debited at once with them. The callback runs when the last coin that was shown arrives, or at once
// when none could be shown.
void CoinsManager::LaunchRemove(Vec3 start, Vec3 to, int amount, std::function<void()> onCallBack) {
  const CoinTier tier = CoinTierFor(amount);
  // Shared by the completions of one burst, it outlives this call and counts the sprites still in
  // the air.
  struct Burst {
    int flying = 0;
    std::function<void()> done;
  };
  auto burst = std::make_shared<Burst>();
  burst->done = std::move(onCallBack);
  Ref<CoinsManager> self(this);
  int shown = 0;
  for (int i = 0; i < tier.count; ++i) {
    RectTransform* coin = Launch(start);
    if (!coin) break;
    ++shown;
    ++burst->flying;
    // Debited and saved at departure, so quitting during the flight does not give the coins back.
    Credit(-tier.value);
    Ref<RectTransform> sprite(coin);
    const float d = world().random().Range(v_AnimationDuration.x, v_AnimationDuration.y);
    Tweens::Scale(coin->transform(), Vec3(1.0f), d).SetEase(e_EaseType);
    Tweens::AnchorMove(*coin, coin->ScreenToAnchoredPosition(Flat(to)), d)
        .SetEase(e_EaseType)
        .OnComplete([self, sprite, burst] {
          if (CoinsManager* m = self.Get())
            if (RectTransform* c = sprite.Get()) m->Return(*c);
          // Outside the checks above, so the callback still runs when the manager or the sprite is
          // gone.
          if (--burst->flying == 0 && burst->done) burst->done();
        });
  }
  // For 205 the tier is 20 sprites of 10, and the last 5 are debited here without a sprite.
  const int unshown = amount - shown * tier.value;
  if (unshown > 0) Credit(-unshown);
  if (shown == 0 && burst->done) burst->done();
}

}  // namespace cb
