// The single-instance pattern of the game's managers: `T::Instance` is the T that woke last, cleared when
// that one is destroyed and whenever a World is made. A class derives from SingleInstance<itself>, calls
// ClaimInstance() in Awake and ReleaseInstance() in OnDestroy.
#pragma once

#include "platform/core/Statics.h"

namespace cb {

template <class T>
class SingleInstance {
 public:
  static inline T* Instance = nullptr;

 protected:
  void ClaimInstance() {
    (void)resetRegistered_;  // using it makes sure the reset is registered
    Instance = static_cast<T*>(this);
  }
  // Only the current instance clears it: an older copy going away leaves the newer one in place.
  void ReleaseInstance() {
    if (Instance == static_cast<T*>(this)) Instance = nullptr;
  }

 private:
  static inline const bool resetRegistered_ = Statics::Register([] { Instance = nullptr; });
};

}  // namespace cb
