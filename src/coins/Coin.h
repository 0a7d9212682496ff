// Coin: a coin lying in the world. The first object of the collecting tag to touch it earns its amount
// with a coin burst from where it lies on screen; the coin hides and leaves its effect playing.
#pragma once

#include <string>

#include "platform/scene/Component.h"

namespace cb {

class ParticleSystem;

class Coin : public Component {
  CB_COMPONENT(Coin, Component)
 public:
  std::string v_playerTag = "GoodGuy";  // tag of the object that collects it
  int amount = 1;
  Ref<ParticleSystem> effect;           // played where the coin was; stays when the coin hides

  void OnTriggerEnter(Collider& other) override;
};

}  // namespace cb
