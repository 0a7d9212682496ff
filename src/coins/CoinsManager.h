// CoinsManager: the player's saved coin balance and its counter on the HUD. Earnings and spendings are
// shown as bursts of coin sprites in screen space: earned coins pop out at a screen point, hop to the
// landing area and fly into the counter, the balance growing as each arrives; spent coins leave the
// counter (the balance dropping as each leaves) and fly to a screen point. The 200 sprites are made
// once and recycled.
#pragma once

#include <deque>
#include <functional>

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/SingleInstance.h"
#include "platform/tween/Easing.h"

namespace cb {

class Items;
class RectTransform;
class UIText;

class CoinsManager : public Component, public SingleInstance<CoinsManager> {
  CB_COMPONENT(CoinsManager, Component)
 public:
  static constexpr int POOL_SIZE = 200;  // sprites made at creation; never more in the air

  Event<> onCoinsUpdated;                  // after the balance changed (bursts and RemoveCoins)
  Ref<UIText> t_coinsText;                 // the balance in decimal
  Ref<RectTransform> p_CoinPrefab;         // one coin sprite (a HUD node)
  Ref<RectTransform> t_Target;             // the counter's icon: where coins arrive and leave from
  Ref<RectTransform> t_bottom;             // centre of the landing area of the pop-out hops
  int maxCoins = 200;                      // not consulted: the pool always holds POOL_SIZE
  std::deque<Ref<RectTransform>> coinsQueue;  // idle sprites, oldest first
  Vec3 v_StartScale{2.0f};                 // scale of a coin when launched
  float v_startAnimDelay = 0.0f;           // seconds before a burst starts
  Vec2 v_AnimationDurationExplosion{1.0f, 2.0f};  // (min, max) seconds of the pop-out hops
  Vec2 v_AnimationDuration{1.0f, 2.0f};    // (min, max) seconds of the flight into or out of the counter
  float v_spreadStart = 1.8f;              // screen points of scatter around the launch point
  float v_spread = 1.8f;                   // screen points of scatter around the landing point
  Ease e_EaseType = Ease::InOutBack;       // the counter flights and the scale-down
  Vec2 v_JumpPower{10.0f, 20.0f};          // (min, max) hop height, screen points
  Vec2 v_NumsJump{5.0f, 8.0f};             // (min, max) hop count (integer part taken)
  Vec3 targetPosition{0.0f};               // t_Target's screen point at creation; not used afterwards
  int LevelCoins = 0;                      // earned in this level (after the multiplier)
  int Multiplie = 1;                       // multiplier of earnings that are not direct
  int coinsMultUpgradeItemID = 300;        // not read by the game
  // Optional: the item that stands for wallet coins at stations. A station asking the player for this
  // item's kind is paid from the balance instead of the carried stack (see Player::GetSoap).
  Ref<Items> walletItem;

  int Coins() const { return _c; }
  bool PaysFor(int itemKind) const;  // `itemKind` is the wallet item's kind

  // Earns with a burst from `FromPosition` (screen point); `Direct` skips the multiplier.
  void AddCoins(const Vec3& FromPosition, int amount, bool Direct);
  void AddCoins(int amount);     // at once, multiplied, no event
  void RemoveCoins(int amount);  // at once; may go below zero
  // Spends (at most the balance) with a burst from the counter to `toPosition` (screen point);
  // `onCallBack` runs once the last coin has arrived.
  void RemoveCoins(const Vec3& toPosition, int amount, std::function<void()> onCallBack);
  void Animate(const Vec3& FromPosition, int amount);  // the add burst alone: no multiplier, no LevelCoins
  // Earnings booked before they are shown (a trade whose goods are still in the air): PromiseCoins
  // saves `amount` (multiplied) with the balance at once and returns what it credits; the matching
  // AddPromisedCoins later shows that credit as an ordinary burst.
  int PromiseCoins(int amount);
  void AddPromisedCoins(const Vec3& FromPosition, int amount, int credited);
  void Reset() { LevelCoins = 0; }

  int idleSprites() const { return static_cast<int>(coinsQueue.size()); }

  void Awake() override;
  void OnDestroy() override;

 private:
  void PrepareCoins();
  void AnimatedCoutrine(Vec3 from, int amount, bool promised = false);
  void AnimatedCoutrineRemove(Vec3 to, int amount, std::function<void()> onCallBack);
  void LaunchAdd(Vec3 from, int amount);
  void LaunchRemove(Vec3 start, Vec3 to, int amount, std::function<void()> onCallBack);
  RectTransform* Launch(const Vec3& at);  // the oldest idle sprite, shown at `at` plus scatter; null when none
  void Return(RectTransform& sprite);
  void Credit(int amount);  // balance + amount: saved, announced, shown
  void SetBalance(int value, bool announce);
  void ShowBalance();

  int _c = 0;        // the balance shown
  int pending_ = 0;  // earned coins still flying into the counter (saved with the balance)
};

}  // namespace cb
