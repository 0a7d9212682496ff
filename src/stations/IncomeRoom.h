// IncomeRoom: what both kinds of passive income room share: the produced pick-up, the period, the
// capacity, the progress bar and labels, the stack beside the room and the shown count that walks one
// per frame towards the real one. Not placed on its own: PassiveIncomeRoom and S_PassiveIncomeRoom are.
#pragma once

#include <climits>
#include <limits>

#include "game/Entitie.h"
#include "platform/core/Event.h"

namespace cb {

class ItemPref;
class StackerHandler;
class UIImage;
class UIText;

class IncomeRoom : public Entitie {
  CB_COMPONENT(IncomeRoom, Entitie)
 public:
  Ref<ItemPref> itemPref_currency;    // the pick-up template produced
  float generateRate = 5.0f;          // seconds of one production period
  int generateCount = 1;              // pick-ups per period
  int MaxCapacity = 50;               // most pick-ups on the stack
  Ref<UIImage> progressSlide;         // its fill shows the period's progress (a HUD image or world bar)
  Ref<UIText> progressText;           // whole percent followed by "%"
  Ref<UIText> CurrentCapText;         // the shown stack count
  Ref<StackerHandler> stackerHandler; // holds and lays out the produced pick-ups
  float generateTime = 0.0f;          // time into the current period
  int currentCapacity = 0;            // pick-ups now on the stack
  int currentCapacityRecord = 0;      // the shown count

  // Also past capacity (a stack laid out fuller than the room allows, or a capacity lowered since): such
  // a room makes nothing, so a character handed it would wait for its use to end for ever.
  bool isFull() const { return currentCapacity >= MaxCapacity; }

  // Pick-ups the room makes in `seconds`: whole periods times its count, up to its free capacity.
  int EarnedIn(double seconds) const;
  // Puts up to `count` pick-ups on the stack at once, no further than capacity (what the room made
  // while the game was closed); returns how many were made.
  int ProduceAway(int count);

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 protected:
  IncomeRoom() = default;
  void ShowProgress();
  void Produce();
  void WalkShownCount();
  int AddToStack(int count);

 private:
  EventHandle stackHandle_;
  int shownPercent_ = INT_MIN;  // the percent last written to progressText (it alone writes there)
  float shownFill_ = std::numeric_limits<float>::quiet_NaN();  // the fill last written to progressSlide, and the bar it went to
  Handle shownBar_;
};

}  // namespace cb
