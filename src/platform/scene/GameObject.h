// GameObject: a named, tagged object on a layer, with a transform and owned components. Objects are
// made and destroyed through the world; destruction takes effect at the end of the frame.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"

namespace cb {

class Scene;
class World;

class GameObject final : public Object {
 public:
  GameObject(World& world, Scene& scene, std::string name);
  ~GameObject() override;

  World& world() const { return *world_; }
  Scene* scene() const { return scene_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }  // 0..31
  void SetLayer(int layer);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  bool isDestroyed() const { return destroyPending_; }
  bool isTemplate() const;  // lives in the template store: never runs, only copied

  // Components.
  template <class T>
  T* AddComponent() {
    auto c = std::make_unique<T>();
    T* raw = c.get();
    static_cast<Component*>(raw)->callbacks_ = CallbacksOf<T>();
    Attach(std::move(c));
    return raw;
  }
  Component* AddComponent(const TypeInfo& type);  // null for an abstract type
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending_) return t;
    return nullptr;
  }
  // The same answer asked of the registered types: a walk up each component's type where a C++ cast
  // compares type names at every level of every component that is not one (a soap pick-up asking
  // for the body it does not have).
  Component* GetComponent(const TypeInfo& type) const;
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending_) out.push_back(t);
  }
  // This object first, then its descendants depth first; inactive objects only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (const Transform* child : transform_.children())
      if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return;
    GetComponents(out);
    for (const Transform* child : transform_.children())
      child->gameObject().GetComponentsInChildren(out, includeInactive);
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
      if (T* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Moves a root object (and its children) into another scene.
  void MoveToScene(Scene& scene, bool asRoot = true);

 private:
  friend class Transform;
  friend class World;
  void Attach(std::unique_ptr<Component> c);
  void OnHierarchyChanged();  // parent or scene changed: recompute the active state below
  void RefreshActive();       // recompute activeInHierarchy for this subtree and run callbacks
  bool ShouldBeActive() const;  // active itself, not being destroyed, simulated, and its parent active

  World* world_;
  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroyPending_ = false;
  bool dying_ = false;         // being torn down right now
  std::size_t objectIndex_ = 0;  // its place in the world's list of objects
  bool constructing_ = false;  // made inside a construction batch that has not ended
  Handle copiedFrom_;  // a template copy's root: the template object it was made from (its parked copies)
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}

}  // namespace cb
