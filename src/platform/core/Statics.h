// Game statics (`Instance` pointers, static lists and events) belong to one run. Each class registers a
// reset function; making a World runs them all so that nothing leaks from one world into the next.
#pragma once

namespace cb {

class Statics {
 public:
  using ResetFn = void (*)();
  static bool Register(ResetFn fn);  // returns true so it can initialise a static
  static void ResetAll();
};

}  // namespace cb

#define CB_STATICS_CAT2(a, b) a##b
#define CB_STATICS_CAT(a, b) CB_STATICS_CAT2(a, b)
// In a .cpp: CB_ON_WORLD_RESET([] { GameManager::OnGameReset.Clear(); GameManager::vibrates.clear(); });
#define CB_ON_WORLD_RESET(fn) \
  static const bool CB_STATICS_CAT(cb_world_reset_, __LINE__) = ::cb::Statics::Register(fn)
