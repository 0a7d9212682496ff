// AnimatorController: a character's animation logic as data (a JSON file under data/animators/):
// parameters with their types and defaults, states with a clip of a length (looping or not) and the
// animation events on it, and transitions on parameter conditions, from a state or from any state.
// Controllers are shared: every Animator that names the same file reads one copy.
//
// The file, every key but the names optional:
//   { "parameters": [ {"name": "Punch", "type": "bool", "default": false} ],   // float, int, bool, trigger
//     "defaultState": "Idle",                                                    // else the first state
//     "states": [ { "name": "Idle", "length": 1.0, "loop": true, "speed": 1,
//                   "events": [ {"time": 0.4, "function": "OnPunch", "intParameter": 2} ],
//                   "transitions": [ {"to": "Punch", "conditions": [{"parameter": "Punch", "mode": "If"}],
//                                     "hasExitTime": false, "exitTime": 1} ] } ],
//     "anyStateTransitions": [ {"to": "Busted", "conditions": [{"parameter": "Busted", "mode": "If"}],
//                               "canTransitionToSelf": false} ] }
// Condition modes: If / IfNot (bools, triggers), Greater / Less (numbers), Equals / NotEqual (ints);
// "threshold" is the number compared with. Events also take "floatParameter" and "stringParameter".
// Each step at most one transition fires: any-state ones first, then the state's own, in file order; a
// trigger in a fired transition's conditions is reset. States switch at once (no cross-fades).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/ActionList.h"

namespace cb {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultFloat = 0.0f;
  int defaultInt = 0;
  bool defaultBool = false;
};

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
  int parameter = 0;  // index into the controller's parameters
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  float threshold = 0.0f;
};

struct AnimatorTransition {
  int to = 0;  // state index
  std::vector<AnimatorCondition> conditions;  // all must hold
  bool hasExitTime = false;
  float exitTime = 1.0f;             // in clip lengths since the state began (1: the end of one pass)
  bool canTransitionToSelf = false;  // any-state transitions only
};

// A moment of a clip that calls `function` on every component of the animator's object that has it.
struct AnimationEvent {
  float time = 0.0f;  // seconds into the clip
  std::string function;
  Arg arg;  // intParameter, floatParameter, stringParameter
  mutable bool warned = false;  // "no receiver" logged once
};

struct AnimatorState {
  std::string name;
  float length = 1.0f;  // seconds of one pass of the clip
  bool loop = false;
  float speed = 1.0f;
  std::vector<AnimationEvent> events;  // by time
  std::vector<AnimatorTransition> transitions;
};

class AnimatorController {
 public:
  // Reads a controller; on any fault returns null and sets `error` to lines of
  // "file: /json/pointer: what is wrong". `file` is only used in messages.
  static std::unique_ptr<AnimatorController> Parse(std::string_view json, const std::string& file,
                                                   std::string& error);
  static std::unique_ptr<AnimatorController> Load(const std::string& path, const std::string& file,
                                                  std::string& error);

  int FindParameter(std::string_view name) const;  // -1 when absent
  int FindState(std::string_view name) const;      // -1 when absent

  const std::string& file() const { return file_; }
  const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
  const std::vector<AnimatorState>& states() const { return states_; }
  const std::vector<AnimatorTransition>& anyStateTransitions() const { return anyState_; }
  int defaultState() const { return defaultState_; }

 private:
  friend class AnimatorControllerReader;  // fills a controller from its file

  std::string file_;
  std::vector<AnimatorParameter> parameters_;
  std::vector<AnimatorState> states_;
  std::vector<AnimatorTransition> anyState_;
  int defaultState_ = 0;
};

}  // namespace cb
