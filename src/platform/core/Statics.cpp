/*
 * Keeps reset functions in a function-local static, so static initialisers elsewhere can register
 * before this file's own run.
 */
#include "platform/core/Statics.h"

#include <vector>

namespace cb {

static std::vector<Statics::ResetFn>& Registered() {
  static std::vector<Statics::ResetFn> fns;
  return fns;
}

bool Statics::Register(ResetFn fn) {
  Registered().push_back(fn);
  return true;
}

void Statics::ResetAll() {
  for (ResetFn fn : Registered()) fn();
}

}  // namespace cb
