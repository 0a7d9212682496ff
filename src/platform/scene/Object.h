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

  // The live object behind a handle, or null once it was destroyed.
  static Object* Resolve(Handle h);

 protected:
  // Gives this object a new handle in the same slot: every handle to it taken before reads empty, as
  // if it had been destroyed. For objects the world keeps and hands out again (parked template copies).
  void RenewHandle();

 private:
  Handle handle_;
};

}  // namespace cb
