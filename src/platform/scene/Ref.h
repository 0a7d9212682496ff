// Ref<T>: a handle to a game object, a component or a transform that reads as empty once its target
// is destroyed. Keep a Ref, never a raw pointer, across frames; test it and skip when it is empty.
#pragma once

#include "platform/core/Assert.h"
#include "platform/scene/Object.h"

namespace cb {

class Transform;

template <class T>
struct RefAccess {
  static T* From(Object* o) { return static_cast<T*>(o); }
  static Object* To(T* p) { return p; }
};

// A transform lives inside its game object: its handle is the object's.
template <>
struct RefAccess<Transform> {
  static Transform* From(Object* o);
  static Object* To(Transform* t);
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : handle_(target ? RefAccess<T>::To(target)->handle() : Handle{}) {}
  template <class U>
    requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>)
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

  static Ref FromHandle(Handle h) {
    Ref r;
    r.handle_ = h;
    return r;
  }

  T* Get() const {
    Object* o = Object::Resolve(handle_);
    return o ? RefAccess<T>::From(o) : nullptr;
  }
  T* operator->() const {
    T* p = Get();
    CB_ASSERT(p != nullptr, "dereferenced an empty Ref; test it first");
    return p;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return Get() != nullptr; }

  Handle handle() const { return handle_; }
  void Reset() { handle_ = {}; }
  bool operator==(const Ref& o) const { return handle_ == o.handle_; }
  bool operator==(const T* p) const { return Get() == p; }

 private:
  Handle handle_;
};

}  // namespace cb
