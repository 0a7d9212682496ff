// Animator controllers from data: parameters, transitions, triggers, played states, clip events.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/anim/AnimTypes.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/anim/AnimatorSystem.h"
#include "platform/core/Log.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"

namespace cb {
namespace {

// Stands in for the game's component that the clips call by name.
class EventSink : public Component {
  CB_COMPONENT(EventSink, Component)
 public:
  // One entry is added for each OnPunch call, so the size counts the firings and the values show
  // which intParameter came with each.
  std::vector<int> punches;
  int ends = 0;
  Animator* playOnEnd = nullptr;  // an event handler that changes state
  void OnPunch(int count) { punches.push_back(count); }
  void OnAnimationEnded() {
    ++ends;
    // Runs inside the delivery of a clip event, so the state changes while the animator may still
    // have events of the old state to hand out.
    if (playOnEnd) playOnEnd->Play("Idle");
  }
};
CB_DEFINE_COMPONENT(EventSink)
void EventSink::Reflect(TypeBuilder<EventSink>& t) {
  // The "function" entries in the controller JSON name the handlers by these strings, so a renamed
  // string has to change there too.
  t.Method("OnPunch", &EventSink::OnPunch).Method("OnAnimationEnded", &EventSink::OnAnimationEnded);
}

// A fighter: idles, punches in a 0.1 s loop while "Punch" is set (hit at 0.05 s with a count of 2),
// is knocked back once by the "Busted" trigger from any state, then returns to idle at the clip's end.
const char* FIGHTER = R"({
  "parameters": [
    {"name": "Punch", "type": "bool"},
    {"name": "Busted", "type": "trigger"},
    {"name": "MovementSpeed", "type": "float", "default": 0},
    {"name": "AttackType", "type": "int", "default": 0}
  ],
  "defaultState": "Idle",
  "states": [
    {"name": "Idle", "length": 1, "loop": true, "transitions": [
      {"to": "Punching", "conditions": [{"parameter": "Punch", "mode": "If"}]},
      {"to": "Walk", "conditions": [{"parameter": "MovementSpeed", "mode": "Greater", "threshold": 0.1}]},
      {"to": "Kick", "conditions": [{"parameter": "AttackType", "mode": "Equals", "threshold": 2}]}
    ]},
    {"name": "Walk", "length": 1, "loop": true, "transitions": [
      {"to": "Idle", "conditions": [{"parameter": "MovementSpeed", "mode": "Less", "threshold": 0.1}]}
    ]},
    {"name": "Kick", "length": 0.3},
    {"name": "Punching", "length": 0.1, "loop": true,
     "events": [{"time": 0.05, "function": "OnPunch", "intParameter": 2}],
     "transitions": [{"to": "Idle", "conditions": [{"parameter": "Punch", "mode": "IfNot"}]}]},
    {"name": "Knocked", "length": 0.5,
     "events": [{"time": 0.5, "function": "OnAnimationEnded"}],
     "transitions": [{"to": "Idle", "hasExitTime": true, "exitTime": 1}]}
  ],
  "anyStateTransitions": [{"to": "Knocked", "conditions": [{"parameter": "Busted", "mode": "If"}]}]
})";

struct Fighter {
  World world;
  // The animator receives a bare pointer to this controller, so the fixture has to hold it for as
  // long as frames run.
  std::unique_ptr<AnimatorController> controller;
  GameObject* object = nullptr;
  Animator* animator = nullptr;
  EventSink* sink = nullptr;

  Fighter() {
    std::string error;
    controller = AnimatorController::Parse(FIGHTER, "animators/fighter.json", error);
    // EXPECT rather than ASSERT: a fatal gtest check returns from its function, which a
    // constructor does not allow.
    EXPECT_TRUE(controller) << error;
    object = &world.CreateObject("fighter");
    sink = object->AddComponent<EventSink>();
    animator = object->AddComponent<Animator>();
    animator->SetController(controller.get());
  }
  void Run(float seconds, float dt) {
    // Rounded, because the float quotient can fall just below a whole number and truncation would
    // then lose a frame. For example, 0.6 s in steps of 0.05 s must give 12 frames.
    const int frames = static_cast<int>(std::lround(seconds / dt));
    for (int i = 0; i < frames; ++i) world.Step(dt);
  }
};

TEST(Animator, EventFiresOncePerLoopPassAtAnyFrameRate) {
  for (float fps : {60.0f, 7.0f}) {
    Fighter f;
    f.animator->SetBool("Punch", true);
    // 1 s of a 0.1 s loop: ten hits, each with its count. At 7 fps one frame spans about 1.4 passes.
    f.Run(1.0f, 1.0f / fps);
    EXPECT_EQ(f.animator->currentStateName(), "Punching") << fps;
    // The hits lie at 0.05, 0.15 and so on up to 0.95 s. At 7 fps all ten arrive only if the first
    // frame, which also makes the transition out of Idle, plays its time in Punching. Were that
    // frame lost, 6/7 s (about 0.857 s) would remain and the last hit would be the ninth, at 0.85
    // s.
    EXPECT_EQ(f.sink->punches, std::vector<int>(10, 2)) << fps << " fps";
  }
}

TEST(Animator, TriggerIsSpentByItsTransitionAndExitTimeReturnsToIdle) {
  Fighter f;
  f.Run(0.1f, 0.05f);
  f.animator->SetTrigger("Busted");
  // Reading the trigger leaves it set; the transition in the next step still needs it.
  EXPECT_TRUE(f.animator->GetTrigger("Busted"));
  f.world.Step(0.05f);
  // Idle lists no transition to Knocked, so this one must come from the any-state list.
  EXPECT_EQ(f.animator->currentStateName(), "Knocked");
  EXPECT_FALSE(f.animator->GetTrigger("Busted"));
  // The clip ends at 0.5 s: its end event fires once, then the exit-time transition takes it home
  // and, the trigger being spent, it stays there.
  f.Run(0.6f, 0.05f);
  // By now 0.65 s have passed since the trigger was used, more than the 0.5 s clip. The end event
  // and exit time 1 fall on the same moment, so a count of 1 also shows that leaving the state
  // does not swallow the event.
  EXPECT_EQ(f.sink->ends, 1);
  EXPECT_EQ(f.animator->currentStateName(), "Idle");
  // Twice the length of Knocked: a trigger still set would fire the any-state transition again and
  // raise the end count to 2.
  f.Run(1.0f, 0.05f);
  EXPECT_EQ(f.animator->currentStateName(), "Idle");
  EXPECT_EQ(f.sink->ends, 1);
}

TEST(Animator, ConditionsOnNumbersAndFlags) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*set)(Animator&);
    const char* expected;
  };
  // Each row changes one parameter and leaves the others at their defaults, so a single transition
  // at most can apply. The row at the threshold needs a strict comparison in float: 0.1f widened
  // to double is slightly more than 0.1 and would start Walk. In the wrong-type row, a true stored
  // as 1 would exceed 0.1 and also start Walk.
  const Case cases[] = {
      {"float above the threshold", [](Animator& a) { a.SetFloat("MovementSpeed", 0.5f); }, "Walk"},
      {"float at the threshold is not above", [](Animator& a) { a.SetFloat("MovementSpeed", 0.1f); }, "Idle"},
      {"int equal", [](Animator& a) { a.SetInteger("AttackType", 2); }, "Kick"},
      {"int not equal", [](Animator& a) { a.SetInteger("AttackType", 1); }, "Idle"},
      {"bool set", [](Animator& a) { a.SetBool("Punch", true); }, "Punching"},
      {"wrong type is ignored", [](Animator& a) { a.SetBool("MovementSpeed", true); }, "Idle"},
  };
  for (const Case& c : cases) {
    LogCapture log;
    Fighter f;
    c.set(*f.animator);
    // One frame must do: a transition is taken in the first step after its condition holds.
    f.world.Step(1.0f / 60.0f);
    EXPECT_EQ(f.animator->currentStateName(), c.expected) << c.what;
  }
}

TEST(Animator, PlayJumpsToANamedStateAndUnknownNamesWarnOnce) {
  // Opened before the Fighter is built, so the line count below also covers parsing and setting
  // the controller.
  LogCapture log;
  Fighter f;
  f.animator->Play("Kick");
  // No step has run yet: Play takes effect at once.
  EXPECT_TRUE(f.animator->IsInState("Kick"));
  f.Run(1.0f, 0.1f);
  EXPECT_TRUE(f.animator->IsInState("Kick"));  // no way out: it holds its last frame
  // Kick is 0.3 s long and does not loop, so after 1 s its time is held at 1 instead of running on
  // to about 3.3.
  EXPECT_FLOAT_EQ(f.animator->normalizedTime(), 1.0f);
  f.animator->Play("Dance");
  f.animator->SetTrigger("Jump");
  f.animator->SetTrigger("Jump");
  EXPECT_TRUE(f.animator->IsInState("Kick"));
  // One line for "Dance" and one for "Jump", although the unknown trigger was set twice.
  EXPECT_EQ(log.lines().size(), 2u);
  EXPECT_TRUE(log.Contains("\"Dance\" is not a state"));
  EXPECT_TRUE(log.Contains("\"Jump\" is not a parameter"));
}

TEST(Animator, HandlerThatChangesStateStopsTheOldStatesEvents) {
  // Two events at the same moment: the first handler leaves the state, so the second must not fire.
  const char* json = R"({"parameters": [], "states": [
    {"name": "Idle", "length": 1, "loop": true},
    {"name": "Swing", "length": 0.2, "loop": true, "events": [
      {"time": 0.1, "function": "OnAnimationEnded"}, {"time": 0.1, "function": "OnPunch", "intParameter": 1}]}]})";
  std::string error;
  auto c = AnimatorController::Parse(json, "swing.json", error);
  // Fatal here, since the animator below would otherwise be given a null controller.
  ASSERT_TRUE(c) << error;
  World world;
  GameObject& g = world.CreateObject("digger");
  auto* sink = g.AddComponent<EventSink>();
  auto* a = g.AddComponent<Animator>();
  a->SetController(c.get());
  sink->playOnEnd = a;
  a->Play("Swing");
  // The 0.333 s frame holds the event times 0.1 and 0.3 s. If the old state's events went on after
  // the handler's Play, both handlers would run twice.
  world.Step(1.0f / 3.0f);  // spans two passes of Swing; the first event ends it
  EXPECT_EQ(sink->ends, 1);
  EXPECT_TRUE(sink->punches.empty());
  EXPECT_TRUE(a->IsInState("Idle"));
}

TEST(Animator, BadControllerFilesNameTheFileAndPlace) {
  struct Case {
    const char* what;
    // A std::string carries its own length, so the NUL row keeps the bytes behind the NUL. A const
    // char* would stop before it and leave a sound controller of 27 characters.
    std::string json;
    const char* expected;
  };
  // The paths count list entries from 0. The number rows hold values that a careless conversion
  // would hide: 4294967297 is 2^32 + 1 and would wrap to 1 in a 32-bit int, and 1e39 would become
  // infinity in a float.
  const Case cases[] = {
      {"not JSON", "{\"states\": [", "bad.json: /: invalid JSON: parse error at line 1, column 13"},
      {"no states", R"({"parameters": []})", "bad.json: /states: needs at least one state"},
      {"unknown target", R"({"states": [{"name": "A", "transitions": [{"to": "B", "hasExitTime": true}]}]})",
       "bad.json: /states/0/transitions/0/to: no state is named \"B\""},
      {"unknown parameter",
       R"({"states": [{"name": "A", "transitions": [{"to": "A", "conditions": [{"parameter": "X"}]}]}]})",
       "bad.json: /states/0/transitions/0/conditions/0/parameter: no parameter is named \"X\""},
      {"event outside its clip", R"({"states": [{"name": "A", "length": 0.5, "events": [{"time": 2, "function": "F"}]}]})",
       "bad.json: /states/0/events/0/time: must lie within the clip"},
      {"zero length", R"({"states": [{"name": "A", "length": 0}]})", "bad.json: /states/0/length: must be more than 0"},
      {"bad parameter type", R"({"parameters": [{"name": "P", "type": "vector"}], "states": [{"name": "A"}]})",
       "bad.json: /parameters/0/type: \"vector\" is not one of"},
      {"transition that would always fire", R"({"states": [{"name": "A", "transitions": [{"to": "A"}]}]})",
       "bad.json: /states/0/transitions/0: needs a condition or an exit time"},
      {"bool tested as a number",
       R"({"parameters": [{"name": "B", "type": "bool"}], "states": [{"name": "A", "transitions": [
         {"to": "A", "conditions": [{"parameter": "B", "mode": "Greater"}]}]}]})",
       "bad.json: /states/0/transitions/0/conditions/0/mode: a bool or trigger is tested with If or IfNot"},
      {"misspelt key", R"({"states": [{"name": "A", "lenght": 2}]})", "bad.json: /states/0/lenght: unknown key"},
      {"event number past an int",
       R"({"states": [{"name": "A", "events": [{"time": 0, "function": "F", "intParameter": 4294967297}]}]})",
       "bad.json: /states/0/events/0/intParameter: expected a whole number from -2147483648 to 2147483647, got an integer"},
      {"default past an int", R"({"parameters": [{"name": "N", "type": "int", "default": -3000000000}],
         "states": [{"name": "A"}]})",
       "bad.json: /parameters/0/default: expected a whole number from -2147483648 to 2147483647, got an integer"},
      {"length past a float", R"({"states": [{"name": "A", "length": 1e39}]})",
       "bad.json: /states/0/length: expected a number a float holds (at most 3.4e38), got a number"},
      {"NUL byte", std::string("{\"states\": [{\"name\": \"A\"}]}\0 junk", 31),
       "bad.json: /: invalid JSON: a NUL byte at line 1, column 28"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(AnimatorController::Parse(c.json, "bad.json", error), nullptr) << c.what;
    // Searched for as a part, because a message may go on after the expected text, such as with
    // the list of allowed parameter types.
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": " << error;
  }
}

TEST(Animator, LoadsItsControllerFileFromTheDataFolderOrLogsWhyNot) {
  const std::filesystem::path root = std::filesystem::temp_directory_path() / "cb_anim_test";
  std::filesystem::create_directories(root / "animators");
  // The temporary stream closes at the end of the statement, so the file is complete before an
  // animator reads it.
  std::ofstream(root / "animators" / "fighter.json") << FIGHTER;
  std::ofstream(root / "animators" / "broken.json") << "{\"states\": 3}";

  LogCapture log;
  WorldConfig config;
  config.dataRoot = root.string();
  World world(std::move(config));
  // A link inside the data folder to a sound controller outside it is refused like a path with "..".
  const std::filesystem::path outside = std::filesystem::temp_directory_path() / "cb_anim_test_outside.json";
  std::ofstream(outside) << FIGHTER;
  // A link left behind by an interrupted run would make create_symlink throw.
  std::filesystem::remove(root / "animators" / "link.json");
  std::filesystem::create_symlink(outside, root / "animators" / "link.json");
  const char* files[] = {"animators/fighter.json", "animators/broken.json", "animators/missing.json",
                         "../outside.json", "animators/link.json"};
  Animator* animators[5] = {};
  for (int i = 0; i < 5; ++i) {
    GameObject& g = world.CreateObject("a");
    g.AddComponent<EventSink>();
    auto* a = g.AddComponent<Animator>();
    a->SetControllerFile(files[i]);
    animators[i] = a;
  }
  // A second animator on the broken file: the fault is reported once.
  world.CreateObject("b").AddComponent<Animator>()->SetControllerFile("animators/broken.json");
  // Ten steps, so a fault reported again on each update would show in the count for broken.json.
  for (int i = 0; i < 10; ++i) world.Step(0.1f);

  EXPECT_TRUE(animators[0]->IsInState("Idle"));
  ASSERT_NE(animators[0]->runtimeController(), nullptr);
  EXPECT_EQ(animators[1]->runtimeController(), nullptr);
  EXPECT_EQ(animators[1]->currentStateName(), "");
  animators[1]->SetTrigger("Busted");  // harmless without a controller
  EXPECT_EQ(log.Count("animators/broken.json: /states: expected a list, got an integer"), 1);
  EXPECT_TRUE(log.Contains("animators/missing.json: /: cannot be read"));
  EXPECT_TRUE(log.Contains("../outside.json: /: '../outside.json' leaves the data folder ('..' is not allowed)"));
  EXPECT_TRUE(log.Contains("animators/link.json: /: 'animators/link.json' resolves outside the data folder"));
  EXPECT_EQ(animators[4]->runtimeController(), nullptr);
  // Five from the loop and one on "b": animators whose file failed to load are counted as well.
  EXPECT_EQ(world.GetSystem<AnimatorSystem>().animatorCount(), 6u);

  // Naming another file after the first is in use plays the new one from its default state; naming
  // none leaves the animator inert.
  animators[0]->SetBool("Punch", true);
  world.Step(0.1f);
  ASSERT_FALSE(animators[0]->IsInState("Idle"));
  // This animator's first file was broken; a sound one named later must still load.
  animators[1]->SetControllerFile("animators/fighter.json");
  animators[0]->SetControllerFile("animators/fighter.json");
  EXPECT_TRUE(animators[0]->IsInState("Punching")) << "the same file again changes nothing";
  animators[0]->SetControllerFile("");
  world.Step(0.1f);
  // Both animators named the same file, yet Punch was set on the other one: parameter values
  // belong to the animator, not to the controller.
  EXPECT_TRUE(animators[1]->IsInState("Idle"));
  EXPECT_EQ(animators[0]->runtimeController(), nullptr);
  EXPECT_EQ(animators[0]->currentStateName(), "");
  // remove_all deletes the link itself and not its target, so the outside file needs its own
  // removal.
  std::filesystem::remove_all(root);
  std::filesystem::remove(outside);
}

TEST(Animator, DisabledAnimatorStandsStillAndRegistrationIsComplete) {
  Fighter f;
  f.animator->SetBool("Punch", true);
  f.animator->SetEnabled(false);
  // Enabled, this second would bring ten hits.
  f.Run(1.0f, 0.1f);
  EXPECT_TRUE(f.sink->punches.empty());
  f.animator->SetEnabled(true);
  f.Run(0.2f, 0.1f);  // hits at 0.05 and 0.15 s into the punch
  // Exactly two: Punch kept its value while the animator was disabled, and the second spent
  // standing still is not made up.
  EXPECT_EQ(f.sink->punches.size(), 2u);

  RegisterAnimTypes();
  const TypeInfo* t = TypeRegistry::Find("Animator");
  ASSERT_NE(t, nullptr);
  EXPECT_NE(t->FindField("controller"), nullptr);
  for (const char* m : {"SetTrigger", "ResetTrigger", "Play"}) EXPECT_NE(t->FindMethod(m), nullptr) << m;
}

}  // namespace
}  // namespace cb
