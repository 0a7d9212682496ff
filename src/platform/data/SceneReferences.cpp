/*
 * Turns the text of a reference into the handle of an object or component. Resolve splits the text
 * into a path and an optional type name, finds the object through the ids of the given scope or
 * through the loader's prefab templates, and then checks it against what the caller wants. Ids
 * must be entered in the namespace, and child objects named with NameObject, before a reference to
 * them is resolved; otherwise it is reported as dangling. Faults go into the Diagnostics the
 * resolver was made with.
 */
#include "platform/data/SceneReferences.h"

#include <filesystem>

#include "platform/core/DataPath.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"

namespace cb {

namespace {

Component* FirstComponentOf(const GameObject& g, const TypeInfo& type) { return g.GetComponent(type); }

}  // namespace

Namespace& ReferenceResolver::NewNamespace(const std::string& label) {
  // Held by pointer so that the returned reference, and the Scope objects pointing at it, stay
  // valid when the vector grows.
  namespaces_.push_back(std::make_unique<Namespace>());
  namespaces_.back()->label = label;
  return *namespaces_.back();
}

// For "shop/door" the namespace's ids give the object "shop", and then its direct children are
// searched for one whose recorded id is "door". An empty first part starts at the scope's root.
// Returns null as soon as a step finds nothing.
GameObject* ReferenceResolver::FindPath(std::string_view path, const Scope& scope) const {
  std::size_t start = 0;
  GameObject* at = nullptr;
  std::size_t slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  if (first.empty()) {
    at = static_cast<GameObject*>(Object::Resolve(scope.Root()));
  } else {
    auto it = scope.ns->ids.find(std::string(first));
    if (it != scope.ns->ids.end()) at = static_cast<GameObject*>(Object::Resolve(it->second));
  }
  if (slash == std::string_view::npos) return at;
  start = slash + 1;
  while (at) {
    slash = path.find('/', start);
    const std::string_view seg = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    GameObject* next = nullptr;
    for (Transform* child : at->transform().children()) {
      // Children are matched by idOf_, which is not tied to one namespace, so a path can step into
      // objects whose ids are not in scope.ns. A child that was never named cannot match.
      auto it = idOf_.find(Key(child->gameObject().handle()));
      if (it != idOf_.end() && it->second == seg) {
        next = &child->gameObject();
        break;
      }
    }
    at = next;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return at;
}

bool ReferenceResolver::Resolve(const std::string& text, Want want, const TypeInfo* type, const Where& w,
                                const Scope& scope, Resolved& out) {
  if (text.empty()) {
    Report(w, "empty reference (use null for none)");
    return false;
  }
  const bool local = text[0] == '@';
  const std::string body = local ? text.substr(1) : text;
  // "@till/drawer:Lock" gives the path "till/drawer" and the type name "Lock". Without a colon,
  // substr takes the whole body as the path.
  const std::size_t colon = body.find(':');
  const std::string path = body.substr(0, colon);
  const std::string typeName = colon == std::string::npos ? "" : body.substr(colon + 1);
  GameObject* object = nullptr;
  if (local) {
    if (path.empty() && !scope.hasRoot && !scope.ns->root) {
      Report(w, "'@' alone means the prefab's root and only works inside a prefab file");
      return false;
    }
    object = FindPath(path, scope);
    if (!object) {
      Report(w, "dangling reference " + Quote("@" + path) + ": no object with that id in this file");
      return false;
    }
  } else {
    // A prefab named many times in a load (every pick-up, every bar) is checked on disk once.
    if (!goodTemplatePaths_.count(path)) {
      std::string file, error;
      if (!ResolveDataPath(impl_.world.dataRoot(), path, file, error)) {
        Report(w, "bad template path: " + error);
        return false;
      }
      // With an error_code, a file system error counts as "not a file" instead of throwing.
      std::error_code ec;
      if (!std::filesystem::is_regular_file(file, ec)) {
        Report(w, "no prefab file " + Quote(file) + " (references inside this file start with '@')");
        return false;
      }
      // Only paths that passed are remembered, so a bad path is reported at each place that uses
      // it.
      goodTemplatePaths_.insert(path);
    }
    object = impl_.LoadTemplate(path, diag_);
    if (!object) return false;  // its faults are listed under the prefab's own name
  }
  Component* comp = nullptr;
  if (colon != std::string::npos) {
    const TypeInfo* named = TypeRegistry::Find(typeName);
    if (!named || named->isGameObject()) {
      Report(w, "unknown component type " + Quote(typeName));
      return false;
    }
    comp = FirstComponentOf(*object, *named);
    if (!comp) {
      // Cuts off the colon and the type name for the message: "@till:Drawer" has 12 characters,
      // and 12 - 6 - 1 leaves "@till".
      Report(w, Quote(text.substr(0, text.size() - typeName.size() - 1)) + " has no " + typeName + " component");
      return false;
    }
  }
  out.object = object;
  out.component = comp;
  switch (want) {
    // A transform reference also yields the game object's handle, so both cases refuse a named
    // component.
    case Want::Object:
    case Want::Transform:
      if (comp) {
        Report(w, "expected an object reference, got the component reference " + Quote(text) + " (drop \":" +
                      typeName + "\")");
        return false;
      }
      out.handle = object->handle();
      return true;
    case Want::Component:
      // Without a required type, a named component is taken as it is, and otherwise the object
      // itself.
      if (!type) {
        out.handle = comp ? comp->handle() : object->handle();
        return true;
      }
      if (comp && !comp->Type().IsA(*type)) {
        Report(w, Quote(text) + " is a " + comp->Type().name() + ", not a " + type->name());
        return false;
      }
      // No type was written, so the first component of the required type is used; the plain "@id"
      // is enough for a component field.
      if (!comp) comp = FirstComponentOf(*object, *type);
      if (!comp) {
        Report(w, Quote(text) + " has no " + type->name() + " component");
        return false;
      }
      out.component = comp;
      out.handle = comp->handle();
      return true;
    case Want::ActionTarget:
      out.handle = comp ? comp->handle() : object->handle();
      return true;
  }
  return false;
}

}  // namespace cb
