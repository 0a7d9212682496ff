#include "platform/anim/AnimatorController.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>  // controller files

namespace cb {
namespace {

using nlohmann::json;

// A whole number that an int holds: larger ones would wrap silently in get<int>().
bool IsInt(const json& v) {
  if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max());
  if (!v.is_number_integer()) return false;
  const std::int64_t i = v.get<std::int64_t>();
  return i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max();
}
constexpr const char* NOT_AN_INT = "must be a whole number from -2147483648 to 2147483647";

// Collects faults with their place so a designer can fix them all in one go.
struct Reader {
  const std::string& file;
  std::vector<std::string> errors;

  void Fail(const std::string& pointer, const std::string& what) {
    errors.push_back(file + ": " + (pointer.empty() ? "/" : pointer) + ": " + what);
  }

  const json* Member(const json& obj, const std::string& at, const char* key, bool required) {
    auto it = obj.find(key);
    if (it == obj.end()) {
      if (required) Fail(at, std::string("missing \"") + key + "\"");
      return nullptr;
    }
    return &*it;
  }

  bool Number(const json& obj, const std::string& at, const char* key, float& out, bool required = false) {
    const json* v = Member(obj, at, key, required);
    if (!v) return !required;
    if (!v->is_number()) {
      Fail(at + "/" + key, "must be a number");
      return false;
    }
    out = v->get<float>();
    return true;
  }

  bool Integer(const json& obj, const std::string& at, const char* key, int& out) {
    const json* v = Member(obj, at, key, false);
    if (!v) return true;
    if (!IsInt(*v)) {
      Fail(at + "/" + key, NOT_AN_INT);
      return false;
    }
    out = v->get<int>();
    return true;
  }

  bool Bool(const json& obj, const std::string& at, const char* key, bool& out) {
    const json* v = Member(obj, at, key, false);
    if (!v) return true;
    if (!v->is_boolean()) {
      Fail(at + "/" + key, "must be true or false");
      return false;
    }
    out = v->get<bool>();
    return true;
  }

  bool Text(const json& obj, const std::string& at, const char* key, std::string& out, bool required) {
    const json* v = Member(obj, at, key, required);
    if (!v) return !required;
    if (!v->is_string() || (required && v->get<std::string>().empty())) {
      Fail(at + "/" + key, "must be a non-empty text");
      return false;
    }
    out = v->get<std::string>();
    return true;
  }

  // A misspelt key would otherwise be dropped without a word.
  void OnlyKeys(const json& obj, const std::string& at, std::initializer_list<const char*> known) {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
      bool ok = false;
      for (const char* k : known) ok = ok || it.key() == k;
      if (!ok) Fail(at + "/" + it.key(), "unknown key");
    }
  }

  const json* Array(const json& obj, const std::string& at, const char* key) {
    const json* v = Member(obj, at, key, false);
    if (v && !v->is_array()) {
      Fail(at + "/" + key, "must be a list");
      return nullptr;
    }
    return v;
  }
};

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
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = file + ": cannot be read (missing or not a file)";
    return nullptr;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return Parse(ss.str(), file, error);
}

std::unique_ptr<AnimatorController> AnimatorController::Parse(std::string_view text, const std::string& file,
                                                              std::string& error) {
  json root;
  try {
    root = json::parse(text.begin(), text.end());
  } catch (const json::parse_error& e) {
    error = file + ": byte " + std::to_string(e.byte) + ": not valid JSON (" + e.what() + ")";
    return nullptr;
  }
  Reader r{file, {}};
  auto c = std::make_unique<AnimatorController>();
  c->file_ = file;
  if (!root.is_object()) {
    error = file + ": /: must be an object with \"parameters\" and \"states\"";
    return nullptr;
  }

  r.OnlyKeys(root, "", {"parameters", "states", "anyStateTransitions", "defaultState"});

  // Parameters.
  if (const json* params = r.Array(root, "", "parameters")) {
    for (std::size_t i = 0; i < params->size(); ++i) {
      const json& p = (*params)[i];
      const std::string at = "/parameters/" + std::to_string(i);
      if (!p.is_object()) {
        r.Fail(at, "must be an object {name, type, default}");
        continue;
      }
      r.OnlyKeys(p, at, {"name", "type", "default"});
      AnimatorParameter param;
      std::string type;
      if (!r.Text(p, at, "name", param.name, true) || !r.Text(p, at, "type", type, true)) continue;
      if (!ParseType(type, param.type)) {
        r.Fail(at + "/type", "\"" + type + "\" is not one of float, int, bool, trigger");
        continue;
      }
      if (c->FindParameter(param.name) >= 0) {
        r.Fail(at + "/name", "parameter \"" + param.name + "\" is declared twice");
        continue;
      }
      if (const json* d = r.Member(p, at, "default", false)) {
        const std::string dat = at + "/default";
        switch (param.type) {
          case AnimatorParameterType::Float:
            if (d->is_number()) param.defaultFloat = d->get<float>();
            else r.Fail(dat, "must be a number");
            break;
          case AnimatorParameterType::Int:
            if (IsInt(*d)) param.defaultInt = d->get<int>();
            else r.Fail(dat, NOT_AN_INT);
            break;
          case AnimatorParameterType::Bool:
          case AnimatorParameterType::Trigger:
            if (d->is_boolean()) param.defaultBool = d->get<bool>();
            else r.Fail(dat, "must be true or false");
            break;
        }
      }
      c->parameters_.push_back(std::move(param));
    }
  }

  // States: names first, so transitions may point forward.
  const json* states = r.Array(root, "", "states");
  if (!states || states->empty()) {
    if (r.errors.empty() || states) r.Fail("/states", "needs at least one state");
  } else {
    for (std::size_t i = 0; i < states->size(); ++i) {
      const json& s = (*states)[i];
      const std::string at = "/states/" + std::to_string(i);
      AnimatorState state;
      if (!s.is_object()) r.Fail(at, "must be an object {name, length, loop, ...}");
      else if (r.Text(s, at, "name", state.name, true) && c->FindState(state.name) >= 0)
        r.Fail(at + "/name", "state \"" + state.name + "\" is declared twice");
      c->states_.push_back(std::move(state));
    }
  }

  auto readTransitions = [&](const json& list, const std::string& at, std::vector<AnimatorTransition>& out,
                             bool fromAny) {
    for (std::size_t i = 0; i < list.size(); ++i) {
      const json& t = list[i];
      const std::string tat = at + "/" + std::to_string(i);
      if (!t.is_object()) {
        r.Fail(tat, "must be an object {to, conditions, hasExitTime, exitTime}");
        continue;
      }
      if (fromAny) r.OnlyKeys(t, tat, {"to", "conditions", "hasExitTime", "exitTime", "canTransitionToSelf"});
      else r.OnlyKeys(t, tat, {"to", "conditions", "hasExitTime", "exitTime"});
      AnimatorTransition tr;
      std::string to;
      if (!r.Text(t, tat, "to", to, true)) continue;
      tr.to = c->FindState(to);
      if (tr.to < 0) r.Fail(tat + "/to", "no state is named \"" + to + "\"");
      r.Bool(t, tat, "hasExitTime", tr.hasExitTime);
      r.Number(t, tat, "exitTime", tr.exitTime);
      if (tr.exitTime < 0.0f) r.Fail(tat + "/exitTime", "must not be negative");
      if (fromAny) r.Bool(t, tat, "canTransitionToSelf", tr.canTransitionToSelf);
      if (const json* conds = r.Array(t, tat, "conditions")) {
        for (std::size_t k = 0; k < conds->size(); ++k) {
          const json& cj = (*conds)[k];
          const std::string cat = tat + "/conditions/" + std::to_string(k);
          if (!cj.is_object()) {
            r.Fail(cat, "must be an object {parameter, mode, threshold}");
            continue;
          }
          r.OnlyKeys(cj, cat, {"parameter", "mode", "threshold"});
          AnimatorCondition cond;
          std::string name, mode = "If";
          if (!r.Text(cj, cat, "parameter", name, true)) continue;
          cond.parameter = c->FindParameter(name);
          if (cond.parameter < 0) {
            r.Fail(cat + "/parameter", "no parameter is named \"" + name + "\"");
            continue;
          }
          r.Text(cj, cat, "mode", mode, false);
          if (!ParseMode(mode, cond.mode)) {
            r.Fail(cat + "/mode", "\"" + mode + "\" is not one of If, IfNot, Greater, Less, Equals, NotEqual");
            continue;
          }
          r.Number(cj, cat, "threshold", cond.threshold);
          const AnimatorParameterType type = c->parameters_[static_cast<std::size_t>(cond.parameter)].type;
          const bool flag = type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
          const bool flagMode = cond.mode == AnimatorConditionMode::If || cond.mode == AnimatorConditionMode::IfNot;
          if (flag != flagMode)
            r.Fail(cat + "/mode", flag ? "a bool or trigger is tested with If or IfNot"
                                       : "a number is tested with Greater, Less, Equals or NotEqual");
          if (type == AnimatorParameterType::Float &&
              (cond.mode == AnimatorConditionMode::Equals || cond.mode == AnimatorConditionMode::NotEqual))
            r.Fail(cat + "/mode", "a float is tested with Greater or Less");
          tr.conditions.push_back(cond);
        }
      }
      if (tr.conditions.empty() && !tr.hasExitTime)
        r.Fail(tat, "needs a condition or an exit time, or it would fire at once every frame");
      out.push_back(std::move(tr));
    }
  };

  if (states) {
    for (std::size_t i = 0; i < states->size() && i < c->states_.size(); ++i) {
      const json& s = (*states)[i];
      if (!s.is_object()) continue;
      const std::string at = "/states/" + std::to_string(i);
      AnimatorState& state = c->states_[i];
      r.OnlyKeys(s, at, {"name", "length", "loop", "speed", "events", "transitions"});
      if (r.Number(s, at, "length", state.length) && !(state.length > 0.0f))
        r.Fail(at + "/length", "must be more than 0 seconds");
      r.Bool(s, at, "loop", state.loop);
      if (r.Number(s, at, "speed", state.speed) && state.speed < 0.0f)
        r.Fail(at + "/speed", "must not be negative");
      if (const json* events = r.Array(s, at, "events")) {
        for (std::size_t k = 0; k < events->size(); ++k) {
          const json& e = (*events)[k];
          const std::string eat = at + "/events/" + std::to_string(k);
          if (!e.is_object()) {
            r.Fail(eat, "must be an object {time, function, intParameter}");
            continue;
          }
          r.OnlyKeys(e, eat, {"time", "function", "intParameter", "floatParameter", "stringParameter"});
          AnimationEvent ev;
          if (!r.Number(e, eat, "time", ev.time, true) || !r.Text(e, eat, "function", ev.function, true)) continue;
          if (ev.time < 0.0f || ev.time > state.length)
            r.Fail(eat + "/time", "must lie within the clip, 0 to " + std::to_string(state.length) + " s");
          r.Integer(e, eat, "intParameter", ev.arg.i);
          r.Number(e, eat, "floatParameter", ev.arg.f);
          r.Text(e, eat, "stringParameter", ev.arg.s, false);
          ev.arg.b = ev.arg.i != 0;
          state.events.push_back(std::move(ev));
        }
        std::stable_sort(state.events.begin(), state.events.end(),
                         [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
      }
      if (const json* trs = r.Array(s, at, "transitions")) readTransitions(*trs, at + "/transitions", state.transitions, false);
    }
  }
  if (const json* any = r.Array(root, "", "anyStateTransitions"))
    readTransitions(*any, "/anyStateTransitions", c->anyState_, true);

  std::string def;
  if (r.Text(root, "", "defaultState", def, false) && !def.empty()) {
    c->defaultState_ = c->FindState(def);
    if (c->defaultState_ < 0) r.Fail("/defaultState", "no state is named \"" + def + "\"");
  }

  if (!r.errors.empty()) {
    error.clear();
    for (const std::string& e : r.errors) error += (error.empty() ? "" : "\n") + e;
    return nullptr;
  }
  return c;
}

}  // namespace cb
