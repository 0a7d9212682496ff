// PaymentLoop: the timed, item-by-item draw from the player's carried stack into a station while the
// player stands in the station's zone. Lock stations own one; traders, upgrade fields, hired workers and
// the ball rack reuse it with their own differences: when a draw is allowed, how many items one draw
// takes, and what they do after a successful draw and when the flight lands.
#pragma once

#include <functional>

#include "platform/core/Event.h"
#include "platform/scene/Ref.h"

namespace cb {

class Entitie;
class Items;
class TriggerArea;

class PaymentLoop {
 public:
  enum class Result {
    Idle,     // no draw was due this frame
    Refused,  // a draw was due and the player could not pay (too few items, a show point on screen)
    Drawn,    // the player paid: a flight towards the station is under way
  };

  // Follows the zone: entering or leaving restarts `paidTime`; entering sets `isPaiding`, leaving
  // clears it. Binding takes the zone's present state too, so a station switched off while the player
  // came or went neither keeps drawing from a player who left nor ignores one who stands there. The
  // two references must outlive the binding (they are the station's own fields).
  void Bind(TriggerArea* zone, float& paidTime, bool& isPaiding);
  void Unbind();

  // One frame of the loop. While `mayDraw`, `paidTime` gathers frame time; once it reaches `rate` it
  // restarts from 0 (overshoot dropped) and the player is asked for `count` items of `currency`'s
  // kind, flown to `station`, with `onLanded` run when the whole flight has landed.
  static Result Step(Entitie& station, float& paidTime, bool mayDraw, float rate, int count, Items* currency,
                     std::function<void()> onLanded = {});

 private:
  Ref<TriggerArea> zone_;
  EventHandle enterHandle_;
  EventHandle exitHandle_;
};

}  // namespace cb
