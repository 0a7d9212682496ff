// AnimationEventRelay: sits next to a character's animation controller and turns the named events of
// its clips into scene-bound action lists, a punch event with a hit count, and code listeners.
#pragma once

#include <vector>

#include "platform/core/Event.h"
#include "platform/scene/ActionList.h"
#include "platform/scene/Component.h"

namespace cb {

class AnimationEventRelay : public Component {
  CB_COMPONENT(AnimationEventRelay, Component)
 public:
  ::cb::Event<int> Punch;  // listeners added by code: the player character and hired fighters
  ActionList Event;
  ActionList Trigger1Event;
  ActionList OnWalking;
  ActionList OnRunning;
  ActionList OnAnimationEnd;
  std::vector<ActionList> EventsIndex;  // must cover every index the clips use

  // Code listeners that run after the scene-bound lists of the same moment.
  ::cb::Event<> AnimationEnded;  // with OnAnimationEnd
  ::cb::Event<int> IndexedEvent;  // with EventsIndex[i]; the argument is i

  // Called by animation events by name.
  void OnEventsIndex(int onEventsIndex);
  void OnPunch(int count);
  void OnEvent();
  void Trigger1();
  void Walking();
  void Running();
  void OnAnimationEnded();
};

}  // namespace cb
