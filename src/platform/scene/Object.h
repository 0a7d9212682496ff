// Base of everything a handle can point at (game objects and components). Each live object holds a
// slot in one handle table; a slot's generation grows when its object dies, so old handles read empty.
#pragma once

#include <cstdint>

namespace cb {

struct Handle {
  std::uint32_t slot = 0;  // 0 is never used: a default handle is empty
  std::uint32_t generation = 0;
  bool operator==(const Handle&) const = default;
  explicit operator bool() const { return slot != 0; }
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  Handle handle() const { return handle_; }

  // The live object behind a handle, or null once it was destroyed. Inline: every Ref read comes
  // through here, many times a frame.
  static Object* Resolve(Handle h) {
    if (h.slot >= slotCount_) return nullptr;  // also the empty handle: slot 0 never matches
    const Slot& s = slots_[h.slot];
    return s.generation == h.generation ? s.object : nullptr;
  }

 protected:
  // Gives this object a new handle in the same slot: every handle to it taken before reads empty, as
  // if it had been destroyed. For objects the world keeps and hands out again (parked template copies).
  void RenewHandle();

 private:
  friend struct HandleTable;
  struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
  };
  // The handle table's slots as Resolve reads them, kept by the table (Object.cpp) whenever it grows.
  // Slot 0 stands for the empty handle and never holds an object, so its generation (1) never matches
  // an empty handle's (0).
  static inline const Slot* slots_ = nullptr;
  static inline std::uint32_t slotCount_ = 0;

  Handle handle_;
};

}  // namespace cb
