/*
 * Keeps a game object's active state, components, layer and scene in step with the world. Changes
 * to the active flag, the hierarchy or a root's scene end in RefreshActive, which recomputes the
 * effective state from ShouldBeActive and carries it down the subtree. Until construction ends,
 * neither that walk nor Attach calls the world's Refresh.
 */
#include "platform/scene/GameObject.h"

#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"

namespace cb {

GameObject::GameObject(World& world, Scene& scene, std::string name)
    : world_(&world), scene_(&scene), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) {
  CB_ASSERT(layer >= 0 && layer < 32, "layer out of range 0..31");
  if (layer == layer_) return;
  layer_ = layer;
  // Only a live object's colliders can be in the physics world; one being built or asleep joins
  // with whatever layer it has by then.
  if (!constructing_ && activeInHierarchy_) ++world_->layerVersion_;
}

bool GameObject::isTemplate() const { return !scene_->simulated(); }

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  RefreshActive();
}

Component* GameObject::AddComponent(const TypeInfo& type) {
  std::unique_ptr<Component> c = type.Create();
  if (!c) return nullptr;
  Component* raw = c.get();
  Attach(std::move(c));
  return raw;
}

Component* GameObject::GetComponent(const TypeInfo& type) const {
  for (const auto& c : components_)
    if (!c->destroyPending_ && c->Type().IsA(type)) return c.get();
  return nullptr;
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  // Moving the unique_ptr hands over ownership but leaves the component where it is, so this
  // reference outlives the push_back below.
  Component& ref = *c;
  ref.gameObject_ = this;
  ref.world_ = world_;
  ref.objectGone_ = destroyPending_;
  components_.push_back(std::move(c));
  world_->Register(ref);
  if (!constructing_) world_->Refresh(ref);
}

bool GameObject::ShouldBeActive() const {
  const Transform* p = transform_.parent();
  return activeSelf_ && !destroyPending_ && scene_->simulated() && (!p || p->gameObject().activeInHierarchy_);
}

void GameObject::RefreshActive() {
  if (constructing_) return;
  const bool now = ShouldBeActive();
  const bool was = activeInHierarchy_;
  // Stored before the loops because a child's ShouldBeActive reads this flag from its parent. With
  // a parent going from true to false, a child with activeSelf_ true computes false.
  activeInHierarchy_ = now;
  // Index loops: callbacks may add components or children.
  for (std::size_t i = 0; i < components_.size(); ++i) world_->Refresh(*components_[i]);
  if (was && !now) world_->NotifyDeactivated(*this);
  for (std::size_t i = 0; i < transform_.children_.size(); ++i) transform_.children_[i]->gameObject().RefreshActive();
}

void GameObject::OnHierarchyChanged() {
  ++world_->structureVersion_;
  if (transform_.shownOnly_ || (transform_.parent_ && transform_.parent_->shownOnly_)) ++world_->shownOnlyVersion_;
  RefreshActive();
}

static void SetSceneRecursive(GameObject& g, Scene& s, void (*assign)(GameObject&, Scene&)) {
  assign(g, s);
  for (Transform* c : g.transform().children()) SetSceneRecursive(c->gameObject(), s, assign);
}

void GameObject::MoveToScene(Scene& scene, bool asRoot) {
  if (scene_ == &scene) return;
  if (asRoot) {
    if (transform_.parent_) transform_.SetParent(nullptr, true);
    // scene_ still names the old scene here; reassigning it first would search the wrong root list
    // and leave a stale entry behind.
    std::erase(scene_->roots_, &transform_);
    scene.roots_.push_back(&transform_);
  }
  // The lambda is written inside a member so it may set the private scene_, which the static
  // helper cannot.
  SetSceneRecursive(*this, scene, [](GameObject& g, Scene& s) { g.scene_ = &s; });
  // Runs last because ShouldBeActive asks the new scene whether it is simulated.
  if (asRoot) RefreshActive();
}

}  // namespace cb
