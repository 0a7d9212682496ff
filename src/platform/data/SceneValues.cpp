/*
 * Reads JSON values into memory as a type description directs. ValueReader::Read picks the case by
 * kind, writes through an untyped address and calls itself for list elements and struct fields;
 * references go to the resolver and action lists to Actions, which uses Argument to come back to
 * Read for plain argument values. A fault is reported at the JSON pointer of the value at fault
 * and makes the result false. Lists, structs and action lists carry on after a fault, so that one
 * pass finds more than the first, and the target may then be partly written.
 */
#include "platform/data/SceneValues.h"

#include <cmath>
#include <limits>

#include "platform/data/BuildSettings.h"
#include "platform/scene/ActionList.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace cb {

namespace {

// Needs exactly N numbers, so [1, 2] is no Vec3. The numbers are collected in a local first, which
// leaves `out` untouched on failure.
template <int N>
bool ReadVec(const Json& v, glm::vec<N, float, glm::defaultp>& out) {
  if (!v.is_array() || v.size() != N) return false;
  glm::vec<N, float, glm::defaultp> r;
  for (int i = 0; i < N; ++i)
    if (!ReadFloat(v[static_cast<std::size_t>(i)], r[i])) return false;
  out = r;
  return true;
}

// Returns -1 for a character that is no hex digit; callers must test for it before using the
// value.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Tries the four-number array first, then the text forms "#rrggbb" and "#rrggbbaa". `out` is
// written only when the whole value is sound.
bool ReadColour(const Json& v, Vec4& out) {
  if (ReadVec<4>(v, out)) return true;
  if (!v.is_string()) return false;
  const std::string& s = v.get_ref<const std::string&>();
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
  // Alpha starts at 1 and keeps that value when the text has only six digits.
  float c[4] = {0, 0, 0, 1};
  // Each turn reads two digits. A text of 7 characters gives three turns and one of 9 gives four.
  // "#ff8000" becomes 255/255 = 1, 128/255 = about 0.5 and 0, with alpha 1.
  for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i) {
    const int hi = HexDigit(s[1 + i * 2]), lo = HexDigit(s[2 + i * 2]);
    if (hi < 0 || lo < 0) return false;
    c[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  out = Vec4(c[0], c[1], c[2], c[3]);
  return true;
}

// Goes from the type up through its bases, so the messages also list inherited methods, with the
// type's own first.
std::string MethodList(const TypeInfo& t) {
  std::string out;
  for (const TypeInfo* k = &t; k; k = k->base())
    for (const MethodInfo& m : k->ownMethods()) out += (out.empty() ? "" : ", ") + m.name;
  return out.empty() ? "none" : out;
}

Want WantOf(RefKind k) {
  return k == RefKind::GameObject ? Want::Object : k == RefKind::Transform ? Want::Transform : Want::Component;
}

}  // namespace

bool ReadVec2(const Json& v, Vec2& out) { return ReadVec<2>(v, out); }
bool ReadVec3(const Json& v, Vec3& out) { return ReadVec<3>(v, out); }

// Always returns false, so a caller can report and leave in one statement.
bool ValueReader::Fail(const Where& w, const std::string& expected, const Json& v) {
  Report(w, Expected(expected, v));
  return false;
}

// `addr` must point to an object of the very type that `t` describes, since the casts below are
// not checked. A false result means that the fault has already been reported.
bool ValueReader::Read(const ValueType& t, void* addr, const Json& v, const Where& w, const Scope& scope) {
  switch (t.kind) {
    case ValueKind::Int: {
      if (ReadInt(v, *static_cast<int*>(addr))) return true;
      // Chooses the message only: 3000000000 is whole but too large for 32 bits, while 2.5 is no
      // integer at all. The isfinite test is needed because floor of infinity equals infinity and
      // would pass as whole.
      const bool whole = v.is_number_integer() || (v.is_number_float() && std::isfinite(v.get<double>()) &&
                                                   std::floor(v.get<double>()) == v.get<double>());
      return Fail(w, whole ? "an integer in the 32-bit range" : "an integer", v);
    }
    case ValueKind::Float:
      if (ReadFloat(v, *static_cast<float*>(addr))) return true;
      // A number can still fail here when it is too large for a float, such as 1e39.
      return Fail(w, v.is_number() ? "a number a float holds (at most 3.4e38)" : "a number", v);
    case ValueKind::Bool:
      if (!v.is_boolean()) return Fail(w, "true or false", v);
      *static_cast<bool*>(addr) = v.get<bool>();
      return true;
    case ValueKind::String:
      if (!v.is_string()) return Fail(w, "text", v);
      *static_cast<std::string*>(addr) = v.get<std::string>();
      return true;
    case ValueKind::Vec2:
      if (!ReadVec<2>(v, *static_cast<Vec2*>(addr))) return Fail(w, "[x, y]", v);
      return true;
    case ValueKind::Vec3:
      if (!ReadVec<3>(v, *static_cast<Vec3*>(addr))) return Fail(w, "[x, y, z]", v);
      return true;
    case ValueKind::Vec4:
      if (!ReadColour(v, *static_cast<Vec4*>(addr))) return Fail(w, "a colour \"#rrggbb\" or [r, g, b, a]", v);
      return true;
    case ValueKind::Quat: {
      Vec3 deg;
      if (!ReadVec<3>(v, deg)) return Fail(w, "Euler angles [x, y, z] in degrees", v);
      *static_cast<Quat*>(addr) = math::Euler(deg);
      return true;
    }
    case ValueKind::Curve: {
      Curve& curve = *static_cast<Curve*>(addr);
      if (v.is_string()) {
        if (!Curve::FromName(v.get<std::string>(), curve)) {
          Report(w, "unknown curve " + Quote(v.get<std::string>()) +
                        " (linear, easeInOut, easeIn, easeOut, one, zero, or a list of keys)");
          return false;
        }
        return true;
      }
      if (!v.is_array()) return Fail(w, "a curve name or a list of [time, value, inSlope, outSlope] keys", v);
      // Keys are gathered aside and put into the curve only when the whole list is sound. Unlike a
      // list field, reading stops at the first bad key.
      std::vector<CurveKey> keys;
      for (std::size_t i = 0; i < v.size(); ++i) {
        const Json& k = v[i];
        CurveKey key;
        // The size is tested first, so the indexing stays inside the key. A key of two numbers
        // such as [0, 1] keeps the default slopes of CurveKey.
        const bool ok = k.is_array() && (k.size() == 2 || k.size() == 4) && ReadFloat(k[0], key.time) &&
                        ReadFloat(k[1], key.value) &&
                        (k.size() == 2 || (ReadFloat(k[2], key.inSlope) && ReadFloat(k[3], key.outSlope)));
        if (!ok) {
          const std::string kp = JsonPointer(w.ptr, i);
          return Fail(Where{w.label, kp}, "a key [time, value] or [time, value, inSlope, outSlope]", k);
        }
        keys.push_back(key);
      }
      curve = Curve(std::move(keys));
      return true;
    }
    case ValueKind::Ease:
      if (!v.is_string()) return Fail(w, "an easing name such as \"OutQuad\"", v);
      if (!EaseFromName(v.get<std::string>(), *static_cast<Ease*>(addr))) {
        Report(w, "unknown easing " + Quote(v.get<std::string>()) + " (Linear, InSine, OutQuad, InOutBack, ...)");
        return false;
      }
      return true;
    case ValueKind::LayerMask: {
      LayerMask mask;
      if (v.is_string() && v.get<std::string>() == "Everything") mask = LayerMask::Everything();
      else if (v.is_string() && v.get<std::string>() == "Nothing") mask = LayerMask{};
      else if (!v.is_array()) return Fail(w, "a list of layer names", v);
      else {
        for (std::size_t i = 0; i < v.size(); ++i) {
          // Entries that are not text get -1 as well, so a single test catches both faults and the
          // messages are told apart below.
          const int layer = v[i].is_string() ? build_.LayerIndex(v[i].get<std::string>()) : -1;
          if (layer < 0) {
            const std::string lp = JsonPointer(w.ptr, i);
            if (!v[i].is_string()) return Fail(Where{w.label, lp}, "a layer name", v[i]);
            Report(Where{w.label, lp},
                   "unknown layer " + Quote(v[i].get<std::string>()) + " (layers are listed in build.json)");
            return false;
          }
          // Each layer sets its own bit: layers 0 and 3 give 1 | 8 = 9. Naming a layer twice
          // changes nothing.
          mask.value |= 1u << layer;
        }
      }
      *static_cast<LayerMask*>(addr) = mask;
      return true;
    }
    case ValueKind::Enum: {
      // Built before the value is checked because both fault messages list the choices.
      std::string names;
      for (const auto& [name, value] : t.enumValues) names += (names.empty() ? "" : ", ") + name;
      if (!v.is_string()) return Fail(w, "one of " + names, v);
      for (const auto& [name, value] : t.enumValues) {
        if (name == v.get<std::string>()) {
          // The concrete enum type is not known here, so the description's own setter does the
          // writing.
          t.setEnum(addr, value);
          return true;
        }
      }
      Report(w, "unknown choice " + Quote(v.get<std::string>()) + " (one of " + names + ")");
      return false;
    }
    case ValueKind::ObjectRef:
    case ValueKind::TransformRef:
    case ValueKind::ComponentRef: {
      // Null is a valid value: it writes an empty handle, which also clears a reference the field
      // held before.
      if (v.is_null()) {
        t.setHandle(addr, Handle{});
        return true;
      }
      if (!v.is_string()) return Fail(w, "a reference \"@id\", \"@id:Type\" or a prefab path", v);
      const Want want = t.kind == ValueKind::ObjectRef      ? Want::Object
                        : t.kind == ValueKind::TransformRef ? Want::Transform
                                                            : Want::Component;
      Resolved r;
      // Only a component reference has a target type to pass on; for the other two kinds
      // t.target() is not called.
      if (!refs_.Resolve(v.get<std::string>(), want, t.kind == ValueKind::ComponentRef ? &t.target() : nullptr, w,
                         scope, r))
        return false;
      t.setHandle(addr, r.handle);
      return true;
    }
    case ValueKind::ActionList:
      return Actions(*static_cast<ActionList*>(addr), v, w, scope);
    case ValueKind::List:
    case ValueKind::Array: {
      if (!v.is_array()) return Fail(w, "a list", v);
      // A fixed array takes a shorter list, and its remaining entries keep their values. A longer
      // one is refused before anything is written.
      if (t.kind == ValueKind::Array && v.size() > t.size(addr))
        return Fail(w, "a list of at most " + std::to_string(t.size(addr)) + " entries", v);
      // The list must have its final size before the loop asks for the addresses of its elements.
      if (t.kind == ValueKind::List) t.resize(addr, v.size());
      bool ok = true;
      for (std::size_t i = 0; i < v.size(); ++i) {
        const std::string ep = JsonPointer(w.ptr, i);
        // Read stands to the left of &&, so it still runs after an earlier element has failed; the
        // other way round, later faults would go unreported.
        ok = Read(*t.element, t.at(addr, i), v[i], Where{w.label, ep}, scope) && ok;
      }
      return ok;
    }
    case ValueKind::Struct: {
      if (!v.is_object()) return Fail(w, "an object of fields", v);
      bool ok = true;
      // Goes by the keys in the file, not by the fields of the type: a field that is not mentioned
      // keeps the value it had.
      for (auto it = v.begin(); it != v.end(); ++it) {
        if (IsNote(it.key())) continue;
        const std::string fp = JsonPointer(w.ptr, it.key());
        const FieldInfo* f = nullptr;
        for (const FieldInfo& sf : t.fields)
          if (sf.name == it.key()) f = &sf;
        // An unknown key fails the struct, but the remaining keys are still read for their own
        // faults.
        if (!f) {
          std::string names;
          for (const FieldInfo& sf : t.fields) names += (names.empty() ? "" : ", ") + sf.name;
          Report(Where{w.label, fp}, "no field " + Quote(it.key()) + " here (fields: " + names + ")");
          ok = false;
          continue;
        }
        ok = Read(*f->type, f->address(addr), it.value(), Where{w.label, fp}, scope) && ok;
      }
      return ok;
    }
  }
  return false;
}

// Fills the one member of `arg` that belongs to the method's argument kind. Plain values pass
// through Read, so they follow the same rules and give the same messages as fields.
bool ValueReader::Argument(const MethodInfo& m, Arg& arg, const Json& v, const Where& w, const Scope& scope) {
  switch (m.arg) {
    case ArgKind::Int: return Read(ValueTypeOf<int>(), &arg.i, v, w, scope);
    case ArgKind::Float: return Read(ValueTypeOf<float>(), &arg.f, v, w, scope);
    case ArgKind::Bool: return Read(ValueTypeOf<bool>(), &arg.b, v, w, scope);
    case ArgKind::String: return Read(ValueTypeOf<std::string>(), &arg.s, v, w, scope);
    case ArgKind::Reference: {
      // As a reference field: null for none, else "@id", "@id:Type" or a prefab path.
      if (v.is_null()) return true;
      if (!v.is_string()) return Fail(w, "a reference \"@id\", \"@id:Type\" or a prefab path", v);
      // Without a target type the resolver accepts a component of whatever type, or the object
      // itself.
      const TypeInfo* type = m.refKind == RefKind::Component && m.refTarget ? m.refTarget() : nullptr;
      Resolved r;
      if (!refs_.Resolve(v.get<std::string>(), WantOf(m.refKind), type, w, scope, r)) return false;
      arg.ref = r.handle;
      return true;
    }
    case ArgKind::None: return true;
  }
  return false;
}

bool ValueReader::Actions(ActionList& list, const Json& v, const Where& w, const Scope& scope) {
  if (!v.is_array()) return Fail(w, "a list of actions {\"target\", \"method\", \"args\"}", v);
  // Cleared only once the value is known to be a list. The written actions replace the old ones
  // rather than adding to them, and an empty list leaves no actions.
  list.Clear();
  bool ok = true;
  for (std::size_t i = 0; i < v.size(); ++i) {
    const Json& a = v[i];
    const std::string ap = JsonPointer(w.ptr, i);
    if (!a.is_object() || !a.contains("target") || !a.contains("method")) {
      Report(Where{w.label, ap}, "an action is {\"target\": \"@id:Type\", \"method\": \"Name\", \"args\": [...]}");
      ok = false;
      continue;
    }
    // `bad` marks this action only, whereas `ok` stands for the whole list. An unknown key does
    // not end the work on the action, so faults in its target, method and arguments are found in
    // the same pass.
    bool bad = false;
    for (auto it = a.begin(); it != a.end(); ++it) {
      if (it.key() != "target" && it.key() != "method" && it.key() != "args" && !IsNote(it.key())) {
        const std::string kp = JsonPointer(ap, it.key());
        Report(Where{w.label, kp}, "unknown key " + Quote(it.key()) + " in an action");
        bad = true;
      }
    }
    // The pointers need names of their own because Where holds references to its strings; a
    // temporary would be gone before the message is made.
    const std::string tp = JsonPointer(ap, "target"), mp = JsonPointer(ap, "method"), gp = JsonPointer(ap, "args");
    const Where tw{w.label, tp}, mw{w.label, mp}, gw{w.label, gp};
    if (!a["target"].is_string()) {
      Fail(tw, "a reference \"@id\" or \"@id:Type\"", a["target"]);
      ok = false;
      continue;
    }
    if (!a["method"].is_string()) {
      Fail(mw, "a method name", a["method"]);
      ok = false;
      continue;
    }
    const std::string target = a["target"].get<std::string>(), method = a["method"].get<std::string>();
    Resolved r;
    if (!refs_.Resolve(target, Want::ActionTarget, nullptr, tw, scope, r)) {
      ok = false;
      continue;
    }
    // A reference that names a component is searched in that component's type only, so other
    // components of the object are not considered.
    const MethodInfo* m = nullptr;
    Handle targetHandle;
    if (r.component) {
      m = r.component->Type().FindMethod(method);
      targetHandle = r.component->handle();
      if (!m) {
        Report(mw, Quote(r.component->Type().name()) + " has no method " + Quote(method) + " (it has: " +
                       MethodList(r.component->Type()) + ")");
        ok = false;
        continue;
      }
    } else {
      // With a plain object, its own methods come first and then those of its components in order.
      // If "@door" is given with a method that only its second component has, the target becomes
      // that component, not the object.
      m = TypeRegistry::GameObjectType().FindMethod(method);
      targetHandle = r.object->handle();
      // The test of `m` ends the search at the first component that has the method, so a later one
      // with the same method is reached only by writing its type.
      for (std::size_t k = 0; !m && k < r.object->components().size(); ++k) {
        Component* c = r.object->components()[k].get();
        if ((m = c->Type().FindMethod(method))) targetHandle = c->handle();
      }
      if (!m) {
        Report(mw, "neither " + Quote(target) + " nor its components have a method " + Quote(method));
        ok = false;
        continue;
      }
    }
    const Json* arg = nullptr;
    std::size_t argCount = 0;
    if (a.contains("args")) {
      if (!a["args"].is_array()) {
        Fail(gw, "a list of arguments", a["args"]);
        ok = false;
        continue;
      }
      argCount = a["args"].size();
      // Points into the JSON being read, so `v` must outlive the use of `arg` below.
      if (argCount > 0) arg = &a["args"][0];
    }
    // A method takes one argument or none, and the count must match exactly. Leaving out "args" is
    // the same as an empty list, while two entries for a one-argument method are refused with "got
    // 2".
    const std::size_t wanted = m->arg == ArgKind::None ? 0 : 1;
    if (argCount != wanted) {
      Report(gw, Quote(method) +
                     (wanted == 0 ? " takes no argument" : std::string(" takes one ") + ArgKindName(m->arg) + " argument") +
                     ", got " + std::to_string(argCount));
      ok = false;
      continue;
    }
    Action action;
    action.target = targetHandle;
    action.method = m;
    if (arg) {
      const std::string argPtr = JsonPointer(gp, 0);
      if (!Argument(*m, action.arg, *arg, Where{w.label, argPtr}, scope)) bad = true;
    }
    // The action is added only when all of its parts are sound; a faulty one is dropped and the
    // loop goes on to the next.
    if (bad) {
      ok = false;
      continue;
    }
    list.Add(std::move(action));
  }
  return ok;
}

}  // namespace cb
