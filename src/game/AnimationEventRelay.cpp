/*
 * Turns method calls named in animation clips into events that other code or the scene can listen
 * to. Most methods invoke one event; OnEventsIndex picks an entry of EventsIndex by number, and
 * OnAnimationEnded invokes two events in turn.
 */
#include "game/AnimationEventRelay.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/scene/TypeInfo.h"

namespace cb {

CB_DEFINE_COMPONENT(AnimationEventRelay)

void AnimationEventRelay::Reflect(TypeBuilder<AnimationEventRelay>& t) {
  // Punch, IndexedEvent and AnimationEnded are not registered here, so they cannot be reached by
  // field name as the others can.
  t.Field("Event", &AnimationEventRelay::Event)
      .Field("Trigger1Event", &AnimationEventRelay::Trigger1Event)
      .Field("OnWalking", &AnimationEventRelay::OnWalking)
      .Field("OnRunning", &AnimationEventRelay::OnRunning)
      .Field("OnAnimationEnd", &AnimationEventRelay::OnAnimationEnd)
      .Field("EventsIndex", &AnimationEventRelay::EventsIndex)
      .Method("OnEventsIndex", &AnimationEventRelay::OnEventsIndex)
      .Method("OnPunch", &AnimationEventRelay::OnPunch)
      .Method("OnEvent", &AnimationEventRelay::OnEvent)
      .Method("Trigger1", &AnimationEventRelay::Trigger1)
      .Method("Walking", &AnimationEventRelay::Walking)
      .Method("Running", &AnimationEventRelay::Running)
      .Method("OnAnimationEnded", &AnimationEventRelay::OnAnimationEnded);
}

// With three entries, 0 to 2 are valid; 3 or -1 is logged and returns before either event, so
// IndexedEvent listeners never get a bad index.
void AnimationEventRelay::OnEventsIndex(int onEventsIndex) {
  // An index beyond the array is an authoring fault of the clip: report it with the object's name
  // rather than read past the array.
  if (onEventsIndex < 0 || onEventsIndex >= static_cast<int>(EventsIndex.size())) {
    Log::Error("AnimationEventRelay on '" + gameObject().name() + "': animation event index " +
               std::to_string(onEventsIndex) + " is outside EventsIndex (size " +
               std::to_string(EventsIndex.size()) + "); add the missing list in the scene");
    return;
  }
  // The cast must follow the range check, since a negative index would turn into a huge one. The
  // entry's own listeners run before those of IndexedEvent.
  EventsIndex[static_cast<std::size_t>(onEventsIndex)].Invoke();
  IndexedEvent.Invoke(onEventsIndex);
}

void AnimationEventRelay::OnPunch(int count) { Punch.Invoke(count); }
void AnimationEventRelay::OnEvent() { Event.Invoke(); }
void AnimationEventRelay::Trigger1() { Trigger1Event.Invoke(); }
void AnimationEventRelay::Walking() { OnWalking.Invoke(); }
void AnimationEventRelay::Running() { OnRunning.Invoke(); }

void AnimationEventRelay::OnAnimationEnded() {
  OnAnimationEnd.Invoke();
  AnimationEnded.Invoke();
}

}  // namespace cb
