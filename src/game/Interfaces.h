// The small interfaces of interactive objects: receiving an item, a ball through the hoop, holding a
// hammer, receiving a score; and what the player character and the flow need of characters and rooms
// in the folders above them: a prisoner to punch, an officer to release, a room that earns while the
// game is closed.
#pragma once

namespace cb {

class Entitie;
class Items;

class IReceiver {
 public:
  virtual ~IReceiver() = default;
  virtual void Receiver(Items* item) = 0;  // an item (flying or picked up) has arrived
};

class IBasketGoal {
 public:
  virtual ~IBasketGoal() = default;
  virtual void Goal() = 0;  // a ball went through the hoop
};

class IHammerUse {
 public:
  virtual ~IHammerUse() = default;
  virtual void PickHammer() = 0;
  virtual void BrokeHammer() = 0;
};

class ScoreReciever {
 public:
  virtual ~ScoreReciever() = default;
  virtual void OnRecieveScore(int score) = 0;
};

// A character the player grabs and punches for soap (the wandering prisoner).
class IPunchable {
 public:
  virtual ~IPunchable() = default;
  // Whether the player punches this one at all; a kind that is not is focused like any entity.
  virtual bool PunchedByThePlayer() const = 0;
  // Grab (`active`) or let go; `from` holds him and `receiver` gets the soap that bursts out.
  virtual bool SetIsPunched(bool active, Entitie* from, IReceiver* receiver) = 0;
  virtual void GetPuniched(float strongnes) = 0;  // one punch of that strength
  virtual bool WalkingOff() const = 0;  // broke free a moment ago: grabbed, but not punched
};

// An officer who busted the player character: he stands by until the character's retry.
class IOfficer {
 public:
  virtual ~IOfficer() = default;
  virtual void WalkOn() = 0;  // the busted character retries: back to the patrol
};

// Something that makes pick-ups while the game is closed (a passive income room).
class IAwayEarner {
 public:
  virtual ~IAwayEarner() = default;
  // Makes at once what `seconds` away give it, within its capacity; returns how many.
  virtual int EarnAway(double seconds) = 0;
};

}  // namespace cb
