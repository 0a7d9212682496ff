/*
 * Pays the wallet when an object with the matching tag enters the trigger, then plays the effect
 * and switches the coin's object off.
 */
#include "coins/Coin.h"

#include "coins/CoinsManager.h"
#include "flow/GameManager.h"
#include "platform/physics/Collider.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"
#include "platform/visual/Camera.h"
#include "platform/visual/ParticleSystem.h"

namespace cb {

CB_DEFINE_COMPONENT(Coin)

void Coin::Reflect(TypeBuilder<Coin>& t) {
  t.Field("v_playerTag", &Coin::v_playerTag).Field("amount", &Coin::amount).Field("effect", &Coin::effect);
}

void Coin::OnTriggerEnter(Collider& other) {
  if (other.gameObject().tag() != v_playerTag) return;
  if (CoinsManager* wallet = CoinsManager::Instance) {
    const Camera* cam = Camera::main(world());
    // Without a camera the burst starts at the screen origin.
    const Vec3 at = cam ? cam->WorldToScreenPoint(transform().position()) : Vec3(0.0f);
    // The last argument leaves Direct off, so the wallet applies its multiplier to the amount.
    wallet->AddCoins(at, amount, false);
  }
  GameManager::VIB_Rigid_Instance();
  if (ParticleSystem* fx = effect.Get()) {
    fx->transform().SetParent(nullptr, true);  // keeps playing where it is while the coin is hidden
    fx->Play();
  }
  gameObject().SetActive(false);
}

}  // namespace cb
