// Action lists: callbacks bound in scene data ({target, method, args}) and run by code at marked
// moments (paid, opened, loaded...). A target that was destroyed is skipped.
#pragma once

#include <string>
#include <vector>

#include "platform/scene/Object.h"

namespace cb {

struct MethodInfo;

// One argument of a bound call. Which member counts depends on the method's argument kind.
struct Arg {
  int i = 0;
  float f = 0.0f;
  bool b = false;
  std::string s;
  Handle ref;  // an object, transform (its object's handle) or component
};

struct Action {
  Handle target;  // a component, or a game object for the GameObject methods
  const MethodInfo* method = nullptr;
  Arg arg;
};

class ActionList {
 public:
  void Invoke() const;  // runs every action in order; actions added while running wait for next time
  bool empty() const { return actions.empty(); }
  std::size_t size() const { return actions.size(); }
  void Add(Action a) { actions.push_back(std::move(a)); }
  void Clear() { actions.clear(); }

  std::vector<Action> actions;
};

}  // namespace cb
