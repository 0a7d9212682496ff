/*
 * Makes pick-ups for a room and keeps its displays in step with the stack. PassiveIncomeRoom
 * drives it each frame: it advances generateTime, then calls ShowProgress, Produce when a period
 * is over, and WalkShownCount. Produce and ProduceAway trim the amount to the free capacity before
 * AddToStack, which does not check capacity itself. After Start, currentCapacity follows the stack
 * only through the OnStackChanged listener held while the room is enabled.
 */
#include "stations/IncomeRoom.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "items/ItemPref.h"
#include "items/StackerHandler.h"
#include "platform/core/Log.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"

namespace cb {

CB_DEFINE_COMPONENT(IncomeRoom)

void IncomeRoom::Reflect(TypeBuilder<IncomeRoom>& t) {
  t.Field("itemPref_currency", &IncomeRoom::itemPref_currency)
      .Field("generateRate", &IncomeRoom::generateRate)
      .Field("generateCount", &IncomeRoom::generateCount)
      .Field("MaxCapacity", &IncomeRoom::MaxCapacity)
      .Field("progressSlide", &IncomeRoom::progressSlide)
      .Field("progressText", &IncomeRoom::progressText)
      .Field("CurrentCapText", &IncomeRoom::CurrentCapText)
      .Field("stackerHandler", &IncomeRoom::stackerHandler)
      .Field("generateTime", &IncomeRoom::generateTime)
      .Field("currentCapacity", &IncomeRoom::currentCapacity)
      .Field("currentCapacityRecord", &IncomeRoom::currentCapacityRecord);
}

void IncomeRoom::OnEnable() {
  if (StackerHandler* stack = stackerHandler.Get())
    stackHandle_ = stack->OnStackChanged.Add([this] {
      // Takes the stack's real size instead of counting up or down, so the number cannot drift.
      if (const StackerHandler* s = stackerHandler.Get()) currentCapacity = static_cast<int>(s->itemPrefs.size());
    });
}

void IncomeRoom::OnDisable() {
  if (StackerHandler* stack = stackerHandler.Get()) stack->OnStackChanged.Remove(stackHandle_);
  stackHandle_ = {};
}

void IncomeRoom::Start() {
  // The stack is normally empty here; one that already holds pick-ups is counted, not overfilled.
  currentCapacityRecord = 0;
  const StackerHandler* stack = stackerHandler.Get();
  currentCapacity = stack ? static_cast<int>(stack->itemPrefs.size()) : 0;
  if (UIText* label = CurrentCapText.Get()) label->SetText("0");
}

// Called every frame, full or not: the bar and the text are written only when what they show changes
// (a full room's stand still, so it touches neither).
void IncomeRoom::ShowProgress() {
  const float fraction = generateRate > 0.0f ? generateTime / generateRate : 0.0f;
  // shownFill_ starts as NaN, which differs from every value, so the first call writes. Comparing
  // the handle makes a newly assigned bar get its fill even when the fraction is unchanged.
  if (fraction != shownFill_ || progressSlide.handle() != shownBar_) {
    shownBar_ = progressSlide.handle();
    shownFill_ = fraction;
    if (UIImage* bar = progressSlide.Get()) bar->SetFillAmount(fraction);
  }
  // The cast drops the fraction: 1.24 s of a 5 s period is 24.8, shown as 24.
  const int percent = static_cast<int>(fraction * 100.0f);
  if (percent == shownPercent_) return;  // the text is made only when the whole percent changes
  if (UIText* label = progressText.Get()) {
    // Recorded only when a label exists, so one assigned later still gets its text.
    shownPercent_ = percent;
    char text[16];
    // One byte is kept back for the percent sign.
    char* end = std::to_chars(text, text + sizeof text - 1, percent).ptr;
    *end++ = '%';
    label->SetText(std::string(text, end));
  }
}

void IncomeRoom::Produce() {
  if (Log::InfoWanted()) {
    Log::Info("currentCapacity : " + std::to_string(currentCapacity));
    Log::Info("generatC : " + std::to_string(generateCount));
  }
  int n = generateCount;
  // With 48 on the stack, a count of 5 and a capacity of 50, n becomes 2. An overfull stack makes
  // n negative, which the next line stops.
  if (currentCapacity + n > MaxCapacity) n = MaxCapacity - currentCapacity;
  if (n <= 0) return;
  AddToStack(n);
}

int IncomeRoom::EarnedIn(double seconds) const {
  if (generateRate <= 0.0f || generateCount <= 0 || seconds <= 0.0) return 0;
  const double periods = std::floor(seconds / static_cast<double>(generateRate));
  const int roomLeft = std::max(0, MaxCapacity - currentCapacity);
  // Kept in double until it is capped, so a very long absence cannot overflow int. Example: 12 s
  // at a rate of 5 is 2 periods; a count of 3 makes 6, cut to 4 if only 4 places are free.
  const double made = periods * static_cast<double>(generateCount);
  return static_cast<int>(std::min(made, static_cast<double>(roomLeft)));
}

int IncomeRoom::ProduceAway(int count) {
  const int n = std::min(count, MaxCapacity - currentCapacity);
  return n > 0 ? AddToStack(n) : 0;
}

int IncomeRoom::AddToStack(int n) {
  const ItemPref* tmpl = itemPref_currency.Get();
  StackerHandler* stack = stackerHandler.Get();
  if (!tmpl || !stack) return 0;
  for (int i = 0; i < n; ++i) {
    ItemPref& made = world().Instantiate(*tmpl, stack->transform().position(), math::Identity());
    made.gameObject().SetActive(true);
    stack->AddItemPref(made);
  }
  return n;
}

void IncomeRoom::WalkShownCount() {
  if (currentCapacityRecord == currentCapacity) return;
  currentCapacityRecord += currentCapacity > currentCapacityRecord ? 1 : -1;
  if (UIText* label = CurrentCapText.Get()) label->SetText(std::to_string(currentCapacityRecord));
}

}  // namespace cb
