// The four small interfaces of interactive objects: receiving an item, a ball through the hoop, holding
// a hammer, and receiving a score.
#pragma once

namespace cb {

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

}  // namespace cb
