/*
 * Turns the type registry into markdown. ListTypes sorts the types by name and writes one section
 * for each, calling DescribeValueType for the fields and DescribeArg for the method arguments.
 * DescribeValueType calls itself for nested types, so a list of structs comes out as a single
 * line.
 */
#include "app/TypeListing.h"

#include <algorithm>

#include "platform/scene/TypeInfo.h"

namespace cb::app {

// A list of a struct with an integer `n` and a text `s` reads "list of {n: integer, s: text}".
// List and Array need a non-null element, and each struct field a non-null type, since they are
// dereferenced unchecked.
std::string DescribeValueType(const ValueType& t) {
  switch (t.kind) {
    case ValueKind::Int: return "integer";
    case ValueKind::Float: return "number";
    case ValueKind::Bool: return "true/false";
    case ValueKind::String: return "text";
    case ValueKind::Vec2: return "[x, y]";
    case ValueKind::Vec3: return "[x, y, z]";
    case ValueKind::Vec4: return "colour";
    case ValueKind::Quat: return "rotation [x, y, z] degrees";
    case ValueKind::Curve: return "curve";
    case ValueKind::Ease: return "easing";
    case ValueKind::LayerMask: return "layer mask";
    case ValueKind::Enum: {
      std::string out = "one of ";
      for (std::size_t i = 0; i < t.enumValues.size(); ++i) out += (i ? " | " : "") + t.enumValues[i].first;
      return out;
    }
    case ValueKind::ObjectRef: return "object reference";
    case ValueKind::TransformRef: return "transform reference";
    case ValueKind::ComponentRef: return t.target ? t.target().name() + " reference" : "component reference";
    case ValueKind::ActionList: return "action list";
    case ValueKind::List: return "list of " + DescribeValueType(*t.element);
    case ValueKind::Array: return "list of at most N " + DescribeValueType(*t.element);
    case ValueKind::Struct: {
      std::string out = "{";
      for (std::size_t i = 0; i < t.fields.size(); ++i)
        out += (i ? ", " : "") + t.fields[i].name + ": " + DescribeValueType(*t.fields[i].type);
      return out + "}";
    }
  }
  // Reached just for a kind without a case above; leaving out `default` lets the compiler warn
  // about a new one.
  return "?";
}

namespace {
std::string DescribeArg(const MethodInfo& m) {
  // No argument gives an empty text, so the method prints as "Name()".
  if (m.arg != ArgKind::Reference) return m.arg == ArgKind::None ? "" : ArgKindName(m.arg);
  switch (m.refKind) {
    case RefKind::GameObject: return "object";
    case RefKind::Transform: return "transform";
    case RefKind::Component: return m.refTarget ? m.refTarget()->name() : "component";
    case RefKind::None: break;
  }
  return "reference";
}
}  // namespace

std::string ListTypes() {
  std::vector<const TypeInfo*> types = TypeRegistry::All();
  std::sort(types.begin(), types.end(), [](const TypeInfo* a, const TypeInfo* b) { return a->name() < b->name(); });
  std::string out;
  for (const TypeInfo* t : types) {
    // The common root gets no section, and below it isn't named as a base.
    if (t->name() == "Component") continue;
    out += "### " + t->name();
    if (t->base() && t->base()->name() != "Component") out += " (a " + t->base()->name() + ")";
    if (t->isAbstract() && !t->isGameObject()) out += " (base only)";
    out += "\n\n";
    bool any = false;
    t->ForEachField([&](const FieldInfo& f) {
      out += "- `" + f.name + "`: " + DescribeValueType(*f.type) + "\n";
      any = true;
    });
    std::string methods;
    // Walks from the type up through its bases, so its own methods come first and inherited ones
    // follow, those of Component included.
    for (const TypeInfo* k = t; k; k = k->base())
      for (const MethodInfo& m : k->ownMethods()) methods += (methods.empty() ? "" : ", ") + m.name + "(" + DescribeArg(m) + ")";
    if (!methods.empty()) {
      out += "- methods: " + methods + "\n";
      any = true;
    }
    // Printed when the section has neither fields nor methods; a type with methods alone doesn't
    // get this line.
    if (!any) out += "- no fields\n";
    out += "\n";
  }
  return out;
}

}  // namespace cb::app
