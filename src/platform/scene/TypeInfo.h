// Reflection: one registration per component type names the type, its base, its fields (by the names
// level designers write in scene files) and the methods that action lists and animation events may call.
// The scene loader, template copying and `cellblock check` all work from it.
//
// Sections: 1. value types  2. fields and methods  3. TypeInfo and the registry  4. builders
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/core/Curve.h"
#include "platform/core/Ease.h"
#include "platform/core/Math.h"
#include "platform/scene/ActionList.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/LayerMask.h"  // a field kind of its own
#include "platform/scene/Ref.h"

namespace cb {

class Component;
class GameObject;
class Transform;
class TypeInfo;
struct FieldInfo;

// ---------------------------------------------------------------------------------------------
// 1. Value types

enum class ValueKind {
  Int, Float, Bool, String, Vec2, Vec3, Vec4, Quat, Curve, Ease, LayerMask, Enum,
  ObjectRef,     // Ref<GameObject>
  TransformRef,  // Ref<Transform>
  ComponentRef,  // Ref<SomeComponent>; `target` names the component type
  ActionList,
  List,          // std::vector<E>
  Array,         // std::array<E, N>
  Struct,        // a plain struct with its own field list
};

struct ValueType {
  ValueKind kind = ValueKind::Int;
  std::string name;  // for messages: "int", "Ref<Items>", "List<LevelInfo>"
  void (*copy)(void* dst, const void* src) = nullptr;
  void (*swap)(void* a, void* b) = nullptr;

  // List and Array
  const ValueType* element = nullptr;
  std::size_t (*size)(const void* value) = nullptr;
  void (*resize)(void* value, std::size_t n) = nullptr;  // null for Array
  void* (*at)(void* value, std::size_t i) = nullptr;

  // ObjectRef, TransformRef, ComponentRef
  Handle (*getHandle)(const void* value) = nullptr;
  void (*setHandle)(void* value, Handle h) = nullptr;
  const TypeInfo& (*target)() = nullptr;  // ComponentRef only

  // Enum
  std::vector<std::pair<std::string, int>> enumValues;
  int (*getEnum)(const void* value) = nullptr;
  void (*setEnum)(void* value, int v) = nullptr;

  // Struct
  std::vector<FieldInfo> fields;
};

// Enums become choosable by name in scene files when they specialise EnumInfo:
//   template <> struct cb::EnumInfo<ForceMode> {
//     static constexpr bool defined = true;
//     static std::vector<std::pair<std::string, int>> Values() { return {{"Force", 0}, {"Impulse", 1}}; }
//   };
template <class E>
struct EnumInfo {
  static constexpr bool defined = false;
};

template <class T>
const ValueType& ValueTypeOf();

// ---------------------------------------------------------------------------------------------
// 2. Fields and methods

struct FieldInfo {
  std::string name;
  const ValueType* type = nullptr;
  // Address of the field inside its owner: a Component* for component fields, the struct for
  // struct fields.
  std::function<void*(void* owner)> address;
};

enum class ArgKind { None, Int, Float, Bool, String, Reference };
const char* ArgKindName(ArgKind k);

// What a reference argument must point at.
enum class RefKind { None, GameObject, Transform, Component };

struct MethodInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  RefKind refKind = RefKind::None;
  const TypeInfo* (*refTarget)() = nullptr;  // the component type for RefKind::Component
  std::function<void(Object* self, const Arg& arg)> invoke;
};

// What a component type's own scene check may ask and report (TypeBuilder::Check). The scene loader
// runs these checks on a scene file once every field is set, while nothing runs, so a type can
// check what its fields name outside the file (a scene to load, the scene it lives in).
class SceneCheck {
 public:
  virtual ~SceneCheck() = default;
  virtual const std::string& sceneName() const = 0;  // the build list's name of the file, else its stem
  virtual bool isBuildScene() const = 0;             // the file is a scene of the build list
  // Whether loading the scene `name` by name would find a file; `error` says where it looked.
  virtual bool SceneExists(std::string_view name, std::string& error) const = 0;
  // A fault at `field`, a JSON pointer below the component ("/Levels/2").
  virtual void Fault(std::string_view field, std::string message) = 0;
};
using ComponentCheck = void (*)(const Component& component, SceneCheck& check);

// ---------------------------------------------------------------------------------------------
// 3. TypeInfo and the registry

class TypeInfo {
 public:
  const std::string& name() const { return name_; }
  const TypeInfo* base() const { return base_; }
  bool IsA(const TypeInfo& other) const;   // this type or derived from it
  bool isAbstract() const { return !create_; }
  bool isGameObject() const { return isGameObject_; }  // the pseudo type that holds GameObject methods
  // An object holds at most one component of this type (or of types derived from it), such as its
  // one Rigidbody; scene files that add a second are refused.
  bool onePerObject() const { return onePerObject_; }
  std::type_index cppType() const { return cppType_; }

  // Fields and methods of this type and its bases (bases first).
  const FieldInfo* FindField(std::string_view name) const;
  const MethodInfo* FindMethod(std::string_view name) const;
  void ForEachField(const std::function<void(const FieldInfo&)>& fn) const;
  const std::vector<FieldInfo>& ownFields() const { return fields_; }
  const std::vector<MethodInfo>& ownMethods() const { return methods_; }

  std::unique_ptr<Component> Create() const;
  // Turns `c`, of exactly this type, into a new copy of `from` in the same place: its destructor runs,
  // a fresh component is built where it was (a new handle, no object) and `from`'s fields are copied
  // into it, as a copy made anew would be. The fields' storage (texts, lists, curves) is kept through
  // it, so the copy's fields need no new memory. Parked template copies are remade so.
  void Remake(Component& c, const Component& from) const;

  // The scene check of this type or of its nearest base that has one; null when none has.
  ComponentCheck check() const;

  // Copies every registered field from one component of this type to another.
  void CopyFields(const Component& from, Component& to) const;
  // Swaps every registered field of two components of this type.
  void SwapFields(Component& a, Component& b) const;

  // Every field of this type and its bases (bases first) by its place inside the component, and
  // apart those that can hold a handle (references, action lists, lists and structs of them): what
  // template copies copy and point at themselves, without a call per field to find it. Worked out on
  // first use from a component of this type, as a field's place is the same in every one.
  struct PlacedField {
    std::ptrdiff_t offset = 0;  // from the component's address (as a Component*)
    const ValueType* type = nullptr;
  };
  struct FieldPlaces {
    std::vector<PlacedField> all;
    std::vector<PlacedField> withHandles;
  };
  const FieldPlaces& Places(const Component& any) const;

 private:
  friend class TypeRegistry;
  template <class T>
  friend class TypeBuilder;
  std::string name_;
  const TypeInfo* base_ = nullptr;
  std::type_index cppType_ = typeid(void);
  Component* (*create_)() = nullptr;
  void (*remake_)(const TypeInfo&, Component&) = nullptr;
  bool isGameObject_ = false;
  bool onePerObject_ = false;
  ComponentCheck check_ = nullptr;
  std::vector<FieldInfo> fields_;
  std::vector<MethodInfo> methods_;
  mutable std::unique_ptr<FieldPlaces> places_;  // made by Places on first use
};

class TypeRegistry {
 public:
  static const TypeInfo* Find(std::string_view name);
  static const std::vector<const TypeInfo*>& All();  // in registration order
  static const TypeInfo& GameObjectType();             // methods callable on a GameObject target

  template <class T>
  static TypeInfo& Define(const char* name);

 private:
  static TypeInfo& NewType(const char* name);
};

// Visits every handle inside a value (refs, lists, structs, action lists) so template copies can be
// pointed at themselves.
void VisitHandles(const ValueType& type, void* value, const std::function<void(Handle&)>& fn);
void VisitComponentHandles(Component& c, const std::function<void(Handle&)>& fn);

// Calls `method` on every component of `object` that registered it; each reads the member of `arg`
// that its argument kind names (a method without an argument ignores it). Returns how many were called.
int SendMessage(GameObject& object, std::string_view method, const Arg& arg = {});

// ---------------------------------------------------------------------------------------------
// 4. Builders

namespace detail {
template <class T>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {};
template <class T>
struct IsArray : std::false_type {};
template <class E, std::size_t N>
struct IsArray<std::array<E, N>> : std::true_type {};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
  using Target = T;
};
template <class P>
struct RefTargetOf {
  using type = typename IsRef<P>::Target;
};
template <class P>
struct RefTargetOf<P*> {
  using type = P;
};
template <class T>
concept HasStructReflect = requires { &T::ReflectStruct; };

template <class A>
struct ArgTraits;
template <>
struct ArgTraits<void> {
  static constexpr ArgKind kind = ArgKind::None;
};
template <>
struct ArgTraits<int> {
  static constexpr ArgKind kind = ArgKind::Int;
  static int Get(const Arg& a) { return a.i; }
};
template <>
struct ArgTraits<float> {
  static constexpr ArgKind kind = ArgKind::Float;
  static float Get(const Arg& a) { return a.f; }
};
template <>
struct ArgTraits<bool> {
  static constexpr ArgKind kind = ArgKind::Bool;
  static bool Get(const Arg& a) { return a.b; }
};
template <>
struct ArgTraits<std::string> {
  static constexpr ArgKind kind = ArgKind::String;
  static const std::string& Get(const Arg& a) { return a.s; }
};
const TypeInfo* TypeOfComponent(const Object* o);
}  // namespace detail

template <class S>
class StructBuilder {
 public:
  explicit StructBuilder(ValueType& vt) : vt_(vt) {}
  template <class M, class C>
  StructBuilder& Field(const char* name, M C::*member) {
    static_assert(std::is_base_of_v<C, S>, "field of another struct");
    vt_.fields.push_back(FieldInfo{name, &ValueTypeOf<M>(), [member](void* o) -> void* {
                                     return &(static_cast<S*>(o)->*member);
                                   }});
    return *this;
  }

 private:
  ValueType& vt_;
};

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  TypeBuilder& OnePerObject() {
    info_.onePerObject_ = true;
    return *this;
  }

  template <class M, class C>
  TypeBuilder& Field(const char* name, M C::*member) {
    static_assert(std::is_base_of_v<C, T>, "field of an unrelated class");
    info_.fields_.push_back(FieldInfo{name, &ValueTypeOf<M>(), [member](void* o) -> void* {
                                        return &(static_cast<T*>(static_cast<Component*>(o))->*member);
                                      }});
    return *this;
  }

  // Methods with no argument, or one int, float, bool, text, or reference (GameObject*, Transform*,
  // a component pointer, or a Ref of one of these). The return value, if any, is dropped.
  // A check of the type's fields against the world outside its file, run when a scene is checked or
  // loaded: fn(const T&, SceneCheck&).
  TypeBuilder& Check(void (*fn)(const T&, SceneCheck&)) {
    static void (*stored)(const T&, SceneCheck&) = nullptr;
    stored = fn;
    info_.check_ = [](const Component& c, SceneCheck& sc) { stored(static_cast<const T&>(c), sc); };
    return *this;
  }

  template <class R, class C>
  TypeBuilder& Method(const char* name, R (C::*fn)()) {
    MethodInfo m;
    m.name = name;
    m.invoke = [fn](Object* self, const Arg&) { (Self(self)->*fn)(); };
    info_.methods_.push_back(std::move(m));
    return *this;
  }
  template <class R, class C, class A>
  TypeBuilder& Method(const char* name, R (C::*fn)(A)) {
    using P = std::remove_cvref_t<A>;
    MethodInfo m;
    m.name = name;
    if constexpr (std::is_pointer_v<P> || detail::IsRef<P>::value) {
      using Target = typename detail::RefTargetOf<P>::type;
      m.arg = ArgKind::Reference;
      if constexpr (std::is_same_v<Target, GameObject>) {
        m.refKind = RefKind::GameObject;
      } else if constexpr (std::is_same_v<Target, Transform>) {
        m.refKind = RefKind::Transform;
      } else {
        m.refKind = RefKind::Component;
        m.refTarget = []() -> const TypeInfo* { return &Target::StaticType(); };
      }
      m.invoke = [fn](Object* self, const Arg& a) {
        Target* target = nullptr;
        Object* o = Object::Resolve(a.ref);
        if constexpr (std::is_same_v<Target, Transform>) {
          if (auto* g = dynamic_cast<GameObject*>(o)) target = &g->transform();
        } else {
          target = dynamic_cast<Target*>(o);
        }
        if constexpr (std::is_pointer_v<P>) (Self(self)->*fn)(target);
        else (Self(self)->*fn)(Ref<Target>(target));
      };
    } else {
      m.arg = detail::ArgTraits<P>::kind;
      m.invoke = [fn](Object* self, const Arg& a) { (Self(self)->*fn)(detail::ArgTraits<P>::Get(a)); };
    }
    info_.methods_.push_back(std::move(m));
    return *this;
  }

 private:
  static T* Self(Object* o) {
    if constexpr (std::is_same_v<T, GameObject>) return static_cast<T*>(o);
    else return static_cast<T*>(static_cast<Component*>(o));
  }
  TypeInfo& info_;
};

template <class T>
TypeInfo& TypeRegistry::Define(const char* name) {
  TypeInfo& info = NewType(name);
  info.cppType_ = typeid(T);
  if constexpr (!std::is_same_v<T, Component>) info.base_ = &T::Super::StaticType();
  if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
    info.create_ = [] {
      Component* c = new T();
      c->callbacks_ = CallbacksOf<T>();
      return c;
    };
    info.remake_ = [](const TypeInfo& type, Component& c) {
      // The fields' values move to a spare component while `c` is built anew, then move back.
      alignas(T) unsigned char room[sizeof(T)];
      T* spare = ::new (static_cast<void*>(room)) T();
      T* old = static_cast<T*>(&c);
      type.SwapFields(*old, *spare);
      old->~T();
      T* fresh = ::new (static_cast<void*>(old)) T();
      static_cast<Component*>(fresh)->callbacks_ = CallbacksOf<T>();
      type.SwapFields(*fresh, *spare);
      spare->~T();
    };
  }
  TypeBuilder<T> builder(info);
  T::Reflect(builder);
  return info;
}

// ValueTypeOf<T>: one description per C++ type, made on first use.
namespace detail {
template <class T>
void CopyAssign(void* dst, const void* src) {
  *static_cast<T*>(dst) = *static_cast<const T*>(src);
}
template <class T>
void SwapValues(void* a, void* b) {
  using std::swap;
  swap(*static_cast<T*>(a), *static_cast<T*>(b));
}
template <class T>
ValueType MakeValueType();
const ValueType& BuiltinValueType(ValueKind kind);
}  // namespace detail

template <class T>
const ValueType& ValueTypeOf() {
  if constexpr (std::is_same_v<T, int>) return detail::BuiltinValueType(ValueKind::Int);
  else if constexpr (std::is_same_v<T, float>) return detail::BuiltinValueType(ValueKind::Float);
  else if constexpr (std::is_same_v<T, bool>) return detail::BuiltinValueType(ValueKind::Bool);
  else if constexpr (std::is_same_v<T, std::string>) return detail::BuiltinValueType(ValueKind::String);
  else if constexpr (std::is_same_v<T, Vec2>) return detail::BuiltinValueType(ValueKind::Vec2);
  else if constexpr (std::is_same_v<T, Vec3>) return detail::BuiltinValueType(ValueKind::Vec3);
  else if constexpr (std::is_same_v<T, Vec4>) return detail::BuiltinValueType(ValueKind::Vec4);
  else if constexpr (std::is_same_v<T, Quat>) return detail::BuiltinValueType(ValueKind::Quat);
  else if constexpr (std::is_same_v<T, Curve>) return detail::BuiltinValueType(ValueKind::Curve);
  else if constexpr (std::is_same_v<T, Ease>) return detail::BuiltinValueType(ValueKind::Ease);
  else if constexpr (std::is_same_v<T, LayerMask>) return detail::BuiltinValueType(ValueKind::LayerMask);
  else if constexpr (std::is_same_v<T, ActionList>) return detail::BuiltinValueType(ValueKind::ActionList);
  else if constexpr (std::is_same_v<T, Ref<GameObject>>) return detail::BuiltinValueType(ValueKind::ObjectRef);
  else if constexpr (std::is_same_v<T, Ref<Transform>>) return detail::BuiltinValueType(ValueKind::TransformRef);
  else {
    static const ValueType vt = detail::MakeValueType<T>();
    return vt;
  }
}

namespace detail {
template <class T>
ValueType MakeValueType() {
  ValueType vt;
  vt.copy = &CopyAssign<T>;
  vt.swap = &SwapValues<T>;
  if constexpr (IsRef<T>::value) {
    using Target = typename IsRef<T>::Target;
    vt.kind = ValueKind::ComponentRef;
    vt.target = [] () -> const TypeInfo& { return Target::StaticType(); };
    vt.getHandle = [](const void* v) { return static_cast<const T*>(v)->handle(); };
    vt.setHandle = [](void* v, Handle h) { *static_cast<T*>(v) = T::FromHandle(h); };
    vt.name = "Ref<component>";
  } else if constexpr (IsVector<T>::value) {
    using E = typename T::value_type;
    vt.kind = ValueKind::List;
    vt.element = &ValueTypeOf<E>();
    vt.size = [](const void* v) { return static_cast<const T*>(v)->size(); };
    vt.resize = [](void* v, std::size_t n) { static_cast<T*>(v)->resize(n); };
    vt.at = [](void* v, std::size_t i) -> void* { return &(*static_cast<T*>(v))[i]; };
    vt.name = "List<" + vt.element->name + ">";
  } else if constexpr (IsArray<T>::value) {
    using E = typename T::value_type;
    vt.kind = ValueKind::Array;
    vt.element = &ValueTypeOf<E>();
    vt.size = [](const void* v) { return static_cast<const T*>(v)->size(); };
    vt.at = [](void* v, std::size_t i) -> void* { return &(*static_cast<T*>(v))[i]; };
    vt.name = "Array<" + vt.element->name + ">";
  } else if constexpr (std::is_enum_v<T>) {
    static_assert(EnumInfo<T>::defined, "specialise cb::EnumInfo for this enum to use it as a field");
    vt.kind = ValueKind::Enum;
    vt.enumValues = EnumInfo<T>::Values();
    vt.getEnum = [](const void* v) { return static_cast<int>(*static_cast<const T*>(v)); };
    vt.setEnum = [](void* v, int x) { *static_cast<T*>(v) = static_cast<T>(x); };
    vt.name = "enum";
  } else if constexpr (HasStructReflect<T>) {
    vt.kind = ValueKind::Struct;
    vt.name = "struct";
    StructBuilder<T> b(vt);
    T::ReflectStruct(b);
  } else {
    static_assert(sizeof(T) == 0, "this field type cannot be reflected");
  }
  return vt;
}
}  // namespace detail

}  // namespace cb

// In a .cpp: the registry entry of a component type declared with CB_COMPONENT.
#define CB_DEFINE_COMPONENT(Class)                                               \
  const ::cb::TypeInfo& Class::StaticType() {                                    \
    static const ::cb::TypeInfo& info = ::cb::TypeRegistry::Define<Class>(#Class); \
    return info;                                                                 \
  }
