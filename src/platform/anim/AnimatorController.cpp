/*
 * Turns controller JSON into an AnimatorController, or into a list of faults and no controller at
 * all. Load reads the text and hands it to Parse, which lets AnimatorControllerReader fill a fresh
 * controller and discards it if even one fault was noted. While reading, names become indexes into
 * `parameters_` and `states_`, so both lists must be filled before a transition or condition is
 * resolved. Because a faulty controller is not handed out, the reader may store half-valid entries
 * to keep indexes aligned and avoid follow-on faults.
 */
#include "platform/anim/AnimatorController.h"

#include <algorithm>

#include "platform/core/DataPath.h"
#include "platform/core/FaultText.h"
#include "platform/core/JsonReading.h"

namespace cb {

namespace {

constexpr const char* AN_INT = "a whole number from -2147483648 to 2147483647";

// Accepts "integer" as well as "int"; case must match, and `out` is left alone when nothing does.
bool ParseType(const std::string& s, AnimatorParameterType& out) {
  if (s == "float") out = AnimatorParameterType::Float;
  else if (s == "int" || s == "integer") out = AnimatorParameterType::Int;
  else if (s == "bool") out = AnimatorParameterType::Bool;
  else if (s == "trigger") out = AnimatorParameterType::Trigger;
  else return false;
  return true;
}

bool ParseMode(const std::string& s, AnimatorConditionMode& out) {
  static const std::pair<const char*, AnimatorConditionMode> MODES[] = {
      {"If", AnimatorConditionMode::If},           {"IfNot", AnimatorConditionMode::IfNot},
      {"Greater", AnimatorConditionMode::Greater}, {"Less", AnimatorConditionMode::Less},
      {"Equals", AnimatorConditionMode::Equals},   {"NotEqual", AnimatorConditionMode::NotEqual}};
  for (const auto& [name, mode] : MODES)
    if (s == name) {
      out = mode;
      return true;
    }
  return false;
}

}  // namespace

// Reads one controller file, collecting every fault with its place so a designer can fix them all
// in one go. Parameters come first and state names next, so transitions may name states further on.
class AnimatorControllerReader {
 public:
  // Both arguments are kept by reference, so the controller and the file name must outlive the
  // reader, as they do within Parse.
  AnimatorControllerReader(AnimatorController& c, const std::string& file) : c_(c), file_(file) {}

  void Read(const Json& root) {
    OnlyKeys(root, "", {"parameters", "states", "anyStateTransitions", "defaultState"});
    if (const Json* params = List(root, "", "parameters")) Parameters(*params);
    const Json* states = List(root, "", "states");
    if (!states || states->empty()) {
      // An empty list is reported whatever came before. With no usable list the message is added
      // only if there is no fault yet, because List has already reported a value of the wrong
      // type.
      if (errors.empty() || states) Fail("/states", "needs at least one state");
    } else {
      StateNames(*states);
      // StateNames has made all entries by now, so `states_` no longer grows and the reference
      // passed to State stays valid.
      for (std::size_t i = 0; i < states->size(); ++i) State((*states)[i], JsonPointer("/states", i), c_.states_[i]);
    }
    if (const Json* any = List(root, "", "anyStateTransitions"))
      Transitions(*any, "/anyStateTransitions", c_.anyState_, true);
    std::string def;
    // A missing or empty name is no fault and leaves `defaultState_` as the controller was made.
    if (Text(root, "", "defaultState", def, false) && !def.empty()) {
      c_.defaultState_ = c_.FindState(def);
      if (c_.defaultState_ < 0) Fail("/defaultState", "no state is named \"" + def + "\"");
    }
  }

  void Fail(const std::string& pointer, const std::string& what) { errors.push_back(FaultLine(file_, pointer, what)); }

  std::vector<std::string> errors;

 private:
  // An entry's place in `parameters_` becomes the id that conditions and the Animator use. An
  // entry without a usable name or type is skipped, while one with only a bad default is still
  // stored, so conditions naming it raise no second fault.
  void Parameters(const Json& params) {
    for (std::size_t i = 0; i < params.size(); ++i) {
      const Json& p = params[i];
      const std::string at = JsonPointer("/parameters", i);
      if (!p.is_object()) {
        Fail(at, Expected("an object {name, type, default}", p));
        continue;
      }
      OnlyKeys(p, at, {"name", "type", "default"});
      AnimatorParameter param;
      std::string type;
      if (!Text(p, at, "name", param.name, true) || !Text(p, at, "type", type, true)) continue;
      if (!ParseType(type, param.type)) {
        Fail(at + "/type", "\"" + type + "\" is not one of float, int, bool, trigger");
        continue;
      }
      if (c_.FindParameter(param.name) >= 0) {
        Fail(at + "/name", "parameter \"" + param.name + "\" is declared twice");
        continue;
      }
      switch (param.type) {
        case AnimatorParameterType::Float: Number(p, at, "default", param.defaultFloat); break;
        case AnimatorParameterType::Int: Integer(p, at, "default", param.defaultInt); break;
        case AnimatorParameterType::Bool:
        case AnimatorParameterType::Trigger: Bool(p, at, "default", param.defaultBool); break;
      }
      c_.parameters_.push_back(std::move(param));
    }
  }

  // Adds one AnimatorState for each list entry, even a faulty one, because Read pairs `states[i]`
  // with `c_.states_[i]`. The duplicate check runs before the push, so a state is not compared
  // with itself.
  void StateNames(const Json& states) {
    for (std::size_t i = 0; i < states.size(); ++i) {
      const Json& s = states[i];
      const std::string at = JsonPointer("/states", i);
      AnimatorState state;
      if (!s.is_object()) Fail(at, Expected("an object {name, length, loop, ...}", s));
      else if (Text(s, at, "name", state.name, true) && c_.FindState(state.name) >= 0)
        Fail(at + "/name", "state \"" + state.name + "\" is declared twice");
      c_.states_.push_back(std::move(state));
    }
  }

  void State(const Json& s, const std::string& at, AnimatorState& state) {
    if (!s.is_object()) return;  // reported with the names
    OnlyKeys(s, at, {"name", "length", "loop", "speed", "events", "transitions"});
    // Length is read before the events, whose times are checked against it. Number returns true
    // for an absent key, so the default length is tested too.
    if (Number(s, at, "length", state.length) && !(state.length > 0.0f)) Fail(at + "/length", "must be more than 0 seconds");
    Bool(s, at, "loop", state.loop);
    if (Number(s, at, "speed", state.speed) && state.speed < 0.0f) Fail(at + "/speed", "must not be negative");
    if (const Json* events = List(s, at, "events")) Events(*events, at + "/events", state);
    if (const Json* trs = List(s, at, "transitions")) Transitions(*trs, at + "/transitions", state.transitions, false);
  }

  void Events(const Json& events, const std::string& at, AnimatorState& state) {
    for (std::size_t k = 0; k < events.size(); ++k) {
      const Json& e = events[k];
      const std::string eat = JsonPointer(at, k);
      if (!e.is_object()) {
        Fail(eat, Expected("an object {time, function, intParameter}", e));
        continue;
      }
      OnlyKeys(e, eat, {"time", "function", "intParameter", "floatParameter", "stringParameter"});
      AnimationEvent ev;
      if (!Number(e, eat, "time", ev.time, true) || !Text(e, eat, "function", ev.function, true)) continue;
      if (ev.time < 0.0f || ev.time > state.length)
        Fail(eat + "/time", "must lie within the clip, 0 to " + std::to_string(state.length) + " s");
      Integer(e, eat, "intParameter", ev.arg.i);
      Number(e, eat, "floatParameter", ev.arg.f);
      Text(e, eat, "stringParameter", ev.arg.s, false);
      // The bool argument has no key of its own and follows `intParameter`: 3 gives true, 0 gives
      // false.
      ev.arg.b = ev.arg.i != 0;
      state.events.push_back(std::move(ev));
    }
    // Animator::Advance stops at the first event past its time window, so it needs this order. The
    // stable sort keeps events of equal time in file order.
    std::stable_sort(state.events.begin(), state.events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  }

  // Reads both kinds of transition list; `canTransitionToSelf` is accepted only in the any-state
  // one and is an unknown key elsewhere. `out` keeps the file's order, which matters because the
  // Animator takes the first transition that passes.
  void Transitions(const Json& list, const std::string& at, std::vector<AnimatorTransition>& out, bool fromAny) {
    for (std::size_t i = 0; i < list.size(); ++i) {
      const Json& t = list[i];
      const std::string tat = JsonPointer(at, i);
      if (!t.is_object()) {
        Fail(tat, Expected("an object {to, conditions, hasExitTime, exitTime}", t));
        continue;
      }
      if (fromAny) OnlyKeys(t, tat, {"to", "conditions", "hasExitTime", "exitTime", "canTransitionToSelf"});
      else OnlyKeys(t, tat, {"to", "conditions", "hasExitTime", "exitTime"});
      AnimatorTransition tr;
      std::string to;
      if (!Text(t, tat, "to", to, true)) continue;
      tr.to = c_.FindState(to);
      // The -1 is still stored, but the fault noted here keeps it from reaching an Animator, which
      // uses `to` as an index without a check.
      if (tr.to < 0) Fail(tat + "/to", "no state is named \"" + to + "\"");
      Bool(t, tat, "hasExitTime", tr.hasExitTime);
      Number(t, tat, "exitTime", tr.exitTime);
      if (tr.exitTime < 0.0f) Fail(tat + "/exitTime", "must not be negative");
      if (fromAny) Bool(t, tat, "canTransitionToSelf", tr.canTransitionToSelf);
      if (const Json* conds = List(t, tat, "conditions")) Conditions(*conds, tat + "/conditions", tr);
      // An `exitTime` alone does not count: without `hasExitTime` the Animator ignores it.
      if (tr.conditions.empty() && !tr.hasExitTime)
        Fail(tat, "needs a condition or an exit time, or it would fire at once every frame");
      out.push_back(std::move(tr));
    }
  }

  void Conditions(const Json& conds, const std::string& at, AnimatorTransition& tr) {
    for (std::size_t k = 0; k < conds.size(); ++k) {
      const Json& cj = conds[k];
      const std::string cat = JsonPointer(at, k);
      if (!cj.is_object()) {
        Fail(cat, Expected("an object {parameter, mode, threshold}", cj));
        continue;
      }
      OnlyKeys(cj, cat, {"parameter", "mode", "threshold"});
      AnimatorCondition cond;
      // Without a mode the test is If, so naming a bool parameter alone makes a full condition;
      // for a number the same entry fails the mode check below.
      std::string name, mode = "If";
      if (!Text(cj, cat, "parameter", name, true)) continue;
      cond.parameter = c_.FindParameter(name);
      if (cond.parameter < 0) {
        Fail(cat + "/parameter", "no parameter is named \"" + name + "\"");
        continue;
      }
      Text(cj, cat, "mode", mode, false);
      if (!ParseMode(mode, cond.mode)) {
        Fail(cat + "/mode", "\"" + mode + "\" is not one of If, IfNot, Greater, Less, Equals, NotEqual");
        continue;
      }
      Number(cj, cat, "threshold", cond.threshold);
      const AnimatorParameterType type = c_.parameters_[static_cast<std::size_t>(cond.parameter)].type;
      const bool flag = type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
      const bool flagMode = cond.mode == AnimatorConditionMode::If || cond.mode == AnimatorConditionMode::IfNot;
      // Animator::Holds picks the value slot mostly by mode, so a mismatch would read a slot that
      // is not the parameter's own. An int with If is therefore a fault, and so is a trigger with
      // Equals.
      if (flag != flagMode)
        Fail(cat + "/mode", flag ? "a bool or trigger is tested with If or IfNot"
                                 : "a number is tested with Greater, Less, Equals or NotEqual");
      // Holds tests Equals and NotEqual on the int slot, which a float parameter does not use.
      if (type == AnimatorParameterType::Float &&
          (cond.mode == AnimatorConditionMode::Equals || cond.mode == AnimatorConditionMode::NotEqual))
        Fail(cat + "/mode", "a float is tested with Greater or Less");
      tr.conditions.push_back(cond);
    }
  }

  // The value of `key` in `obj`, or null (a fault when `required`).
  const Json* Member(const Json& obj, const std::string& at, const char* key, bool required) {
    auto it = obj.find(key);
    if (it == obj.end()) {
      if (required) Fail(at, std::string("missing \"") + key + "\"");
      return nullptr;
    }
    return &*it;
  }

  // True means `out` is usable: either read, or left at the caller's default when an optional key
  // is absent. False means a fault is already noted, so callers skip their range check and do not
  // report the same value twice.
  bool Number(const Json& obj, const std::string& at, const char* key, float& out, bool required = false) {
    const Json* v = Member(obj, at, key, required);
    if (!v) return !required;
    if (ReadFloat(*v, out)) return true;
    Fail(JsonPointer(at, key), Expected(v->is_number() ? "a number a float holds (at most 3.4e38)" : "a number", *v));
    return false;
  }

  bool Integer(const Json& obj, const std::string& at, const char* key, int& out) {
    const Json* v = Member(obj, at, key, false);
    if (!v) return true;
    if (ReadInt(*v, out)) return true;
    Fail(JsonPointer(at, key), Expected(AN_INT, *v));
    return false;
  }

  bool Bool(const Json& obj, const std::string& at, const char* key, bool& out) {
    const Json* v = Member(obj, at, key, false);
    if (!v) return true;
    if (!v->is_boolean()) {
      Fail(JsonPointer(at, key), Expected("true or false", *v));
      return false;
    }
    out = v->get<bool>();
    return true;
  }

  // An empty text is a fault only when `required`. An optional one is copied as it is, so an empty
  // `mode` replaces the default "If" and is then refused by ParseMode.
  bool Text(const Json& obj, const std::string& at, const char* key, std::string& out, bool required) {
    const Json* v = Member(obj, at, key, required);
    if (!v) return !required;
    if (!v->is_string() || (required && v->get_ref<const std::string&>().empty())) {
      Fail(JsonPointer(at, key), Expected("a non-empty text", *v));
      return false;
    }
    out = v->get<std::string>();
    return true;
  }

  // A misspelt key would otherwise be dropped without a word.
  void OnlyKeys(const Json& obj, const std::string& at, std::initializer_list<const char*> known) {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
      bool ok = false;
      for (const char* k : known) ok = ok || it.key() == k;
      if (!ok) Fail(JsonPointer(at, it.key()), "unknown key " + Quote(it.key()));
    }
  }

  const Json* List(const Json& obj, const std::string& at, const char* key) {
    const Json* v = Member(obj, at, key, false);
    // Null stands both for an absent list, which is allowed, and for a value of the wrong type,
    // which is noted as a fault; callers skip the list in either case.
    if (v && !v->is_array()) {
      Fail(JsonPointer(at, key), Expected("a list", *v));
      return nullptr;
    }
    return v;
  }

  AnimatorController& c_;
  const std::string& file_;
};

// The result is an index into `parameters_`, so it has meaning only for this controller. The scan
// compares names one by one, which is why a caller that sets a value each frame should keep the
// id.
int AnimatorController::FindParameter(std::string_view name) const {
  for (std::size_t i = 0; i < parameters_.size(); ++i)
    if (parameters_[i].name == name) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindState(std::string_view name) const {
  for (std::size_t i = 0; i < states_.size(); ++i)
    if (states_[i].name == name) return static_cast<int>(i);
  return -1;
}

std::unique_ptr<AnimatorController> AnimatorController::Load(const std::string& path, const std::string& file,
                                                             std::string& error) {
  std::string text;
  // `path` is where the file is opened; `file` is only the name shown in faults and kept in the
  // controller.
  if (!ReadTextFile(path, text)) {
    error = FaultLine(file, "", "cannot be read (missing or not a file)");
    return nullptr;
  }
  return Parse(text, file, error);
}

std::unique_ptr<AnimatorController> AnimatorController::Parse(std::string_view text, const std::string& file,
                                                              std::string& error) {
  Json root;
  std::string pointer, message;
  if (!ReadJson(text, root, pointer, message)) {
    error = FaultLine(file, pointer, message);
    return nullptr;
  }
  auto c = std::make_unique<AnimatorController>();
  c->file_ = file;
  AnimatorControllerReader reader(*c, file);
  if (!root.is_object()) reader.Fail("", Expected("an object with \"parameters\" and \"states\"", root));
  else reader.Read(root);
  if (!reader.errors.empty()) {
    error.clear();
    // Faults are joined one to a line, in the order they were found; on success `error` is left
    // untouched.
    for (const std::string& e : reader.errors) error += (error.empty() ? "" : "\n") + e;
    return nullptr;
  }
  return c;
}

}  // namespace cb
