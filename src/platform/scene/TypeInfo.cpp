/*
 * Describes component types at run time and works on components through those descriptions. Types
 * are entered in one registry through NewType, and lookups by name walk from a type towards its
 * base. Work on whole components (copying, swapping, visiting handles) goes through Places, which
 * measures the byte offset of each field once and then reuses it for other components of the type.
 * Calls by name find a MethodInfo and run its invoke with an Arg, while an ActionList holds
 * methods already found.
 */
#include "platform/scene/TypeInfo.h"

#include <map>

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace cb {

const char* ArgKindName(ArgKind k) {
  switch (k) {
    case ArgKind::None: return "none";
    case ArgKind::Int: return "integer";
    case ArgKind::Float: return "float";
    case ArgKind::Bool: return "bool";
    case ArgKind::String: return "text";
    case ArgKind::Reference: return "reference";
  }
  // Reached only by a value outside the kinds listed above.
  return "?";
}

// The count is taken once, so actions appended by a call wait for the next Invoke. The second
// bound covers a list that shrinks: with 3 actions, if the first leaves only 1, the loop ends at i
// = 1.
void ActionList::Invoke() const {
  const std::size_t n = actions.size();
  for (std::size_t i = 0; i < n && i < actions.size(); ++i) {
    const Action& a = actions[i];
    if (!a.method) continue;
    // Resolved just before its own call, after the earlier actions have run. A target that no
    // longer resolves is skipped and the rest still run.
    Object* target = Object::Resolve(a.target);
    if (!target) continue;
    const Arg arg = a.arg;       // the call may change this list
    const MethodInfo* m = a.method;
    m->invoke(target, arg);
  }
}

// True for the type itself too. Types are compared by address, so each must have a single
// TypeInfo.
bool TypeInfo::IsA(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->base_)
    if (t == &other) return true;
  return false;
}

// The most derived type is searched first, so its field hides a base field of the same name.
const FieldInfo* TypeInfo::FindField(std::string_view name) const {
  for (const TypeInfo* t = this; t; t = t->base_)
    for (const FieldInfo& f : t->fields_)
      if (f.name == name) return &f;
  return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view name) const {
  for (const TypeInfo* t = this; t; t = t->base_)
    for (const MethodInfo& m : t->methods_)
      if (m.name == name) return &m;
  return nullptr;
}

// Base fields come before derived ones, and a field hidden from FindField is still visited.
void TypeInfo::ForEachField(const std::function<void(const FieldInfo&)>& fn) const {
  if (base_) base_->ForEachField(fn);
  for (const FieldInfo& f : fields_) fn(f);
}

std::unique_ptr<Component> TypeInfo::Create() const {
  return create_ ? std::unique_ptr<Component>(create_()) : nullptr;
}

// Both components must be exactly this type: typeid gives the dynamic type, so a derived one is
// refused. The copy comes last so that the registered fields end with the values of `from`.
void TypeInfo::Remake(Component& c, const Component& from) const {
  CB_ASSERT(remake_ != nullptr, "cannot remake a component of an abstract type");
  CB_ASSERT(cppType_ == std::type_index(typeid(c)) && cppType_ == std::type_index(typeid(from)),
            "remade a component as another type");
  remake_(*this, c);
  CopyFields(from, c);
}

namespace {
// Judged from the type alone, not from a value: a list of structs with one object reference counts
// even while the list is empty.
bool HoldsHandles(const ValueType& type) {
  switch (type.kind) {
    case ValueKind::ObjectRef:
    case ValueKind::TransformRef:
    case ValueKind::ComponentRef:
    case ValueKind::ActionList: return true;
    case ValueKind::List:
    case ValueKind::Array: return HoldsHandles(*type.element);
    case ValueKind::Struct:
      for (const FieldInfo& f : type.fields)
        if (HoldsHandles(*f.type)) return true;
      return false;
    default: return false;
  }
}
char* Bytes(Component& c) { return reinterpret_cast<char*>(&c); }
const char* Bytes(const Component& c) { return reinterpret_cast<const char*>(&c); }
}  // namespace

// `any` serves only to measure distances and must be of this type. With a component at 1000 and
// its field at 1048 the offset is 48, so in another component at 5000 the field is at 5048.
const TypeInfo::FieldPlaces& TypeInfo::Places(const Component& any) const {
  if (places_) return *places_;
  auto places = std::make_unique<FieldPlaces>();
  // A field's address is the component's plus a fixed distance: a member of the registering class,
  // reached from its Component base.
  Component& c = const_cast<Component&>(any);
  ForEachField([&](const FieldInfo& f) {
    const PlacedField placed{static_cast<char*>(f.address(&c)) - Bytes(c), f.type};
    places->all.push_back(placed);
    if (HoldsHandles(*f.type)) places->withHandles.push_back(placed);
  });
  places_ = std::move(places);
  return *places_;
}

// Offsets measured on `a` are applied to `b` as well, so both must be of this type.
void TypeInfo::SwapFields(Component& a, Component& b) const {
  for (const PlacedField& f : Places(a).all) f.type->swap(Bytes(a) + f.offset, Bytes(b) + f.offset);
}

// The nearest check wins alone; one further up the bases is not returned beside it.
ComponentCheck TypeInfo::check() const {
  for (const TypeInfo* t = this; t; t = t->base_)
    if (t->check_) return t->check_;
  return nullptr;
}

// Each value is copied by its own type's function, not as raw bytes, so texts and lists are
// assigned properly. Members that are not registered keep what `to` had.
void TypeInfo::CopyFields(const Component& from, Component& to) const {
  for (const PlacedField& f : Places(from).all) f.type->copy(Bytes(to) + f.offset, Bytes(from) + f.offset);
}

namespace {
struct Registry {
  // Held by pointer so that a TypeInfo stays at its address as the vector grows; the two indexes
  // below point at them.
  std::vector<std::unique_ptr<TypeInfo>> owned;
  std::vector<const TypeInfo*> all;
  // The transparent comparison lets Find search with a string_view without building a string.
  std::map<std::string, const TypeInfo*, std::less<>> byName;
};
Registry& Reg() {
  // Made on first use, so types can register during static initialisation in whatever order that
  // runs.
  static Registry r;
  return r;
}
}  // namespace

// The new type is listed at once with only its name set; the caller fills in the rest.
TypeInfo& TypeRegistry::NewType(const char* name) {
  Registry& r = Reg();
  CB_ASSERT(r.byName.find(name) == r.byName.end(), "component type registered twice");
  r.owned.push_back(std::make_unique<TypeInfo>());
  TypeInfo& t = *r.owned.back();
  t.name_ = name;
  r.all.push_back(&t);
  r.byName.emplace(name, &t);
  return t;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
  const Registry& r = Reg();
  auto it = r.byName.find(name);
  return it == r.byName.end() ? nullptr : it->second;
}

const std::vector<const TypeInfo*>& TypeRegistry::All() { return Reg().all; }

namespace {
void GameObjectSetActive(GameObject& g, bool v) { g.SetActive(v); }
}  // namespace

// Registered on the first call, not at startup; the static keeps later calls from registering it
// again.
const TypeInfo& TypeRegistry::GameObjectType() {
  static const TypeInfo& info = [] () -> const TypeInfo& {
    TypeInfo& t = NewType("GameObject");
    t.isGameObject_ = true;
    t.cppType_ = typeid(GameObject);
    MethodInfo m;
    m.name = "SetActive";
    m.arg = ArgKind::Bool;
    // The cast is unchecked, so the caller must pass a game object.
    m.invoke = [](Object* self, const Arg& a) { GameObjectSetActive(*static_cast<GameObject*>(self), a.b); };
    t.methods_.push_back(std::move(m));
    return t;
  }();
  return info;
}

const TypeInfo& Component::StaticType() {
  static const TypeInfo& info = TypeRegistry::Define<Component>("Component");
  return info;
}
const TypeInfo& Component::Type() const { return StaticType(); }
void Component::Reflect(TypeBuilder<Component>&) {}

namespace detail {

// Null both for a null pointer and for an object that is not a component.
const TypeInfo* TypeOfComponent(const Object* o) {
  auto* c = dynamic_cast<const Component*>(o);
  return c ? &c->Type() : nullptr;
}

template <class T>
static ValueType Builtin(ValueKind kind, const char* name) {
  ValueType vt;
  vt.kind = kind;
  vt.name = name;
  vt.copy = &CopyAssign<T>;
  vt.swap = &SwapValues<T>;
  return vt;
}

// The indexes in the switch must follow the order of this table. An entry inserted before Curve
// would move Curve from 8 to 9, the place returned for Ease.
const ValueType& BuiltinValueType(ValueKind kind) {
  static const ValueType types[] = {
      Builtin<int>(ValueKind::Int, "integer"),
      Builtin<float>(ValueKind::Float, "number"),
      Builtin<bool>(ValueKind::Bool, "bool"),
      Builtin<std::string>(ValueKind::String, "text"),
      Builtin<Vec2>(ValueKind::Vec2, "vector2"),
      Builtin<Vec3>(ValueKind::Vec3, "vector3"),
      Builtin<Vec4>(ValueKind::Vec4, "vector4/colour"),
      Builtin<Quat>(ValueKind::Quat, "rotation"),
      Builtin<Curve>(ValueKind::Curve, "curve"),
      Builtin<Ease>(ValueKind::Ease, "easing"),
      Builtin<LayerMask>(ValueKind::LayerMask, "layer mask"),
      [] {
        ValueType vt = Builtin<Ref<GameObject>>(ValueKind::ObjectRef, "object reference");
        vt.getHandle = [](const void* v) { return static_cast<const Ref<GameObject>*>(v)->handle(); };
        vt.setHandle = [](void* v, Handle h) { *static_cast<Ref<GameObject>*>(v) = Ref<GameObject>::FromHandle(h); };
        return vt;
      }(),
      [] {
        ValueType vt = Builtin<Ref<Transform>>(ValueKind::TransformRef, "transform reference");
        vt.getHandle = [](const void* v) { return static_cast<const Ref<Transform>*>(v)->handle(); };
        vt.setHandle = [](void* v, Handle h) { *static_cast<Ref<Transform>*>(v) = Ref<Transform>::FromHandle(h); };
        return vt;
      }(),
      Builtin<ActionList>(ValueKind::ActionList, "action list"),
  };
  switch (kind) {
    case ValueKind::Int: return types[0];
    case ValueKind::Float: return types[1];
    case ValueKind::Bool: return types[2];
    case ValueKind::String: return types[3];
    case ValueKind::Vec2: return types[4];
    case ValueKind::Vec3: return types[5];
    case ValueKind::Vec4: return types[6];
    case ValueKind::Quat: return types[7];
    case ValueKind::Curve: return types[8];
    case ValueKind::Ease: return types[9];
    case ValueKind::LayerMask: return types[10];
    case ValueKind::ObjectRef: return types[11];
    case ValueKind::TransformRef: return types[12];
    case ValueKind::ActionList: return types[13];
    default: break;
  }
  CB_ASSERT(false, "not a built-in value kind");
}

}  // namespace detail

// `fn` gets each handle by reference and may replace it, which is how references are pointed
// elsewhere.
void VisitHandles(const ValueType& type, void* value, const std::function<void(Handle&)>& fn) {
  switch (type.kind) {
    case ValueKind::ObjectRef:
    case ValueKind::TransformRef:
    case ValueKind::ComponentRef: {
      Handle h = type.getHandle(value);
      const Handle before = h;
      fn(h);
      // The handle was read out as a copy, so a change has to be written back; an unchanged one
      // causes no write.
      if (!(h == before)) type.setHandle(value, h);
      break;
    }
    case ValueKind::ActionList:
      for (Action& a : static_cast<ActionList*>(value)->actions) {
        fn(a.target);
        // An empty argument reference is passed over, while the target above is visited even when
        // empty.
        if (a.arg.ref) fn(a.arg.ref);
      }
      break;
    case ValueKind::List:
    case ValueKind::Array: {
      // The length is read once, so `fn` must not resize the list being visited.
      const std::size_t n = type.size(value);
      for (std::size_t i = 0; i < n; ++i) VisitHandles(*type.element, type.at(value, i), fn);
      break;
    }
    case ValueKind::Struct:
      for (const FieldInfo& f : type.fields) VisitHandles(*f.type, f.address(value), fn);
      break;
    default: break;
  }
}

void VisitComponentHandles(Component& c, const std::function<void(Handle&)>& fn) {
  // Fields that cannot hold a handle are skipped: they would visit nothing.
  char* at = reinterpret_cast<char*>(&c);
  for (const TypeInfo::PlacedField& f : c.Type().Places(c).withHandles) VisitHandles(*f.type, at + f.offset, fn);
}

// Returns how many components were called, at most one method on each. The size is read again
// every turn, so a component added at the end by a call gets the message too.
int SendMessage(GameObject& object, std::string_view method, const Arg& arg) {
  int called = 0;
  // Index loop: a call may add components.
  for (std::size_t i = 0; i < object.components().size(); ++i) {
    Component* c = object.components()[i].get();
    if (c->isDestroyed()) continue;
    const MethodInfo* m = c->Type().FindMethod(method);
    if (!m) continue;
    m->invoke(c, arg);
    ++called;
  }
  return called;
}

}  // namespace cb
