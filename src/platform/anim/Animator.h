// Animator: plays a character's animator controller. The game sets parameters (floats, ints, bools,
// triggers) and the controller's transitions pick the state; clip events call the named method on this
// object's components, once per pass of their time, even when a long frame steps over several passes.
// Stepped by the AnimatorSystem after Update.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimatorController.h"
#include "platform/scene/TypeInfo.h"

namespace cb {

class Animator : public Component {
  CB_COMPONENT(Animator, Component)
 public:
  float speed = 1.0f;         // multiplies every state's speed
  bool unscaledTime = false;  // runs on real time (menus while the game is slowed)

  void OnEnable() override;
  void OnDisable() override;

  // The controller file under the data folder, as "animators/player.json" (the scene field
  // "controller"); empty: inert. It is read on first use, so a file named after the component was
  // made still counts; naming another file later starts its default state.
  const std::string& controllerFile() const { return controllerFile_; }
  void SetControllerFile(std::string file);
  // Uses a controller made in code instead of the file; the default state starts again.
  void SetController(const AnimatorController* c);
  const AnimatorController* runtimeController();  // loads the file on first use; null when it is bad

  // -- Parameters. An unknown name (or the wrong type) logs one warning per name and is ignored.
  // For parameters set every frame, look the id up once and use the id forms.
  int ParameterId(std::string_view name);  // -1 when absent
  void SetFloat(std::string_view name, float value) { SetFloat(Id(name, AnimatorParameterType::Float), value); }
  void SetInteger(std::string_view name, int value) { SetInteger(Id(name, AnimatorParameterType::Int), value); }
  void SetBool(std::string_view name, bool value) { SetBool(Id(name, AnimatorParameterType::Bool), value); }
  void SetTrigger(std::string_view name) { SetTrigger(Id(name, AnimatorParameterType::Trigger)); }
  void ResetTrigger(std::string_view name) { ResetTrigger(Id(name, AnimatorParameterType::Trigger)); }
  float GetFloat(std::string_view name) { return GetFloat(Id(name, AnimatorParameterType::Float)); }
  int GetInteger(std::string_view name) { return GetInteger(Id(name, AnimatorParameterType::Int)); }
  bool GetBool(std::string_view name) { return GetBool(Id(name, AnimatorParameterType::Bool)); }
  bool GetTrigger(std::string_view name) { return GetBool(Id(name, AnimatorParameterType::Trigger)); }
  void SetFloat(int id, float value);
  void SetInteger(int id, int value);
  void SetBool(int id, bool value);
  void SetTrigger(int id);
  void ResetTrigger(int id);
  float GetFloat(int id) const;
  int GetInteger(int id) const;
  bool GetBool(int id) const;  // bools and triggers

  // -- States
  // Jumps to a state now, at a fraction of its clip. An unknown name logs a warning and changes nothing.
  void Play(std::string_view state, float normalizedTime = 0.0f);
  const std::string& currentStateName() const;  // empty without a controller
  bool IsInState(std::string_view state) const { return currentStateName() == state; }
  // Clip passes since the state began (2.5: half way through the third pass; held at 1 when not looping).
  float normalizedTime() const;
  float stateTime() const { return static_cast<float>(time_); }  // seconds into the state (scaled by speeds)

  // One animation step of `dt` seconds: transitions, then time and events. The system calls it.
  void Step(float dt);

 private:
  int Id(std::string_view name, AnimatorParameterType type);
  // True once a controller is loaded and its default state entered; every call but the first is
  // one test of `ready_`.
  bool Ready() { return ready_ || Prepare(); }
  bool Prepare();
  void Enter(int state, float normalizedTime);
  bool Holds(const AnimatorCondition& c) const;
  bool TryTransitions();
  void Advance(float dt);
  void Warn(std::string_view name, const char* what);
  // Adapters for action lists and scene wiring (one text argument).
  void SetTriggerByName(const std::string& name) { SetTrigger(name); }
  void ResetTriggerByName(const std::string& name) { ResetTrigger(name); }
  void PlayByName(const std::string& name) { Play(name); }

  struct Value {
    float f = 0.0f;
    int i = 0;
    bool b = false;
  };
  std::string controllerFile_;
  const AnimatorController* controller_ = nullptr;
  bool fromCode_ = false;
  bool fileRead_ = false;  // controller_ is the one controllerFile_ names (null for none or a bad file)
  bool ready_ = false;     // controller_ set and its parameters and state made
  bool registered_ = false;
  std::vector<Value> values_;
  int state_ = -1;
  double time_ = 0.0;          // seconds into the current state, all passes counted
  bool freshState_ = false;    // the next step is the state's first: events at its start time fire
  unsigned stateSerial_ = 0;   // grows at every state change, so an event handler's Play is noticed
  std::vector<std::string> warned_;
};

}  // namespace cb
