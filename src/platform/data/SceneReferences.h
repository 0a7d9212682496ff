// References written in scene and prefab files: "@id/child:Type" to an object (or its component)
// written in the same file or placement, "@" for a prefab's root, or a data-relative prefab path
// ("prefabs/soap.json:Items") for a template. Each file, and each placement of a prefab, has ids of
// its own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/data/SceneLoaderImpl.h"

namespace cb {

class Component;
class GameObject;
class TypeInfo;

// The ids written in one file (for a placed prefab: that placement). "@" is `root` inside a prefab.
struct Namespace {
  std::string label;
  std::unordered_map<std::string, Handle> ids;
  std::unordered_map<std::string, std::string> idPointer;  // where each id was written
  Handle root;
};

// How "@..." resolves at one place: the file's ids, and what "@" alone means there.
struct Scope {
  Namespace* ns = nullptr;
  bool hasRoot = false;  // "@" means `root` (a set key), else ns->root
  Handle root;
  Handle Root() const { return hasRoot ? root : ns->root; }
};

// A place in a file, for messages.
struct Where {
  const std::string& label;
  const std::string& ptr;
};

// What a reference must name.
enum class Want { Object, Transform, Component, ActionTarget };

struct Resolved {
  Handle handle;
  GameObject* object = nullptr;
  Component* component = nullptr;
};

class ReferenceResolver {
 public:
  ReferenceResolver(SceneLoader::Impl& impl, Diagnostics& diag) : impl_(impl), diag_(diag) {}

  Namespace& NewNamespace(const std::string& label);
  // Records an object's id so "@parent/child" paths can walk down to it.
  void NameObject(Handle object, const std::string& id) { idOf_[Key(object)] = id; }

  // Resolves `text` at `w`; on a fault reports it there and returns false. With Want::Component,
  // `type` (when given) is the component type the reference must reach.
  bool Resolve(const std::string& text, Want want, const TypeInfo* type, const Where& w, const Scope& scope,
               Resolved& out);

 private:
  static std::uint64_t Key(Handle h) { return (static_cast<std::uint64_t>(h.slot) << 32) | h.generation; }
  GameObject* FindPath(std::string_view path, const Scope& scope) const;
  void Report(const Where& w, std::string message) { diag_.Add(w.label, w.ptr, std::move(message)); }

  SceneLoader::Impl& impl_;
  Diagnostics& diag_;
  std::vector<std::unique_ptr<Namespace>> namespaces_;
  std::unordered_map<std::uint64_t, std::string> idOf_;  // each object's id in its own file
  std::unordered_set<std::string> goodTemplatePaths_;      // template paths already found sound in this load
};

}  // namespace cb
