// Parked template copies: items, coins and pick-ups are copied from their templates and destroyed
// many times a minute. A copy destroyed whole keeps its objects and components (torn down: OnDisable
// and OnDestroy ran, the systems forgot it, its handles read empty) and the next copy of the same
// template is made from them instead of from new memory. Making a copy from a parked one does what
// CopyTree does, in the same order: each component is built anew in its old place and given the
// original's fields, so nothing of the old item's life is left.
//
// Copies made ready: a frame in which the rooms of a large world produce together asks hundreds of
// copies of one template while nothing is parked. Each template's largest burst is noted, and at the
// end of the frames after it a few copies a frame are built straight into the parked state (never
// woken, in no list), so the next such frame takes them as it takes destroyed ones.
#include <algorithm>

#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"

namespace cb {

void World::SetCopyPooling(bool on) {
  copyPooling_ = on;
  if (!on) copyPools_.clear();
}

std::size_t World::parkedCopies() const {
  std::size_t n = 0;
  for (const CopyPool& p : copyPools_) n += p.parked;
  return n;
}

bool World::SameShape(const GameObject& copy, const GameObject& original) {
  // As CopyTree copies: every child, every component not being destroyed.
  std::size_t i = 0;
  for (const auto& c : original.components_) {
    if (c->isDestroyed()) continue;
    if (i >= copy.components_.size() || &copy.components_[i]->Type() != &c->Type()) return false;
    ++i;
  }
  if (i != copy.components_.size()) return false;
  const auto& mine = copy.transform_.children_;
  const auto& theirs = original.transform_.children_;
  if (mine.size() != theirs.size()) return false;
  for (std::size_t k = 0; k < mine.size(); ++k)
    if (!SameShape(mine[k]->gameObject(), theirs[k]->gameObject())) return false;
  return true;
}

bool World::MayPark(const GameObject& g) const {
  if (!copyPooling_ || tearingDown_ || !g.copiedFrom_ || g.constructing_) return false;
  const auto* source = static_cast<const GameObject*>(Object::Resolve(g.copiedFrom_));
  if (!source || !source->isTemplate() || source->isDestroyed()) return false;
  // Nothing of it destroyed on its own beforehand (a component or child waiting for the frame's end).
  struct Clean {
    static bool Of(const GameObject& o) {
      if (o.dying_) return false;
      for (const auto& c : o.components_)
        if (c->destroyPending_ || c->dying_) return false;
      for (const Transform* t : o.transform_.children_)
        if (!Of(t->gameObject())) return false;
      return true;
    }
  };
  return Clean::Of(g) && SameShape(g, *source);
}

World::CopyPool* World::FindPool(Handle source) {
  for (CopyPool& p : copyPools_)
    if (p.source == source) return &p;
  return nullptr;
}

World::CopyPool& World::PoolOf(Handle source) {
  if (CopyPool* pool = FindPool(source)) return *pool;
  copyPools_.emplace_back();
  copyPools_.back().source = source;
  return copyPools_.back();
}

World::CopyPool* World::PoolWithRoom(const GameObject& g) {
  // Looked at again after the teardown's callbacks, which may have changed the copy or the template.
  const auto* source = static_cast<const GameObject*>(Object::Resolve(g.copiedFrom_));
  if (!copyPooling_ || !source || !source->isTemplate() || source->isDestroyed() || !SameShape(g, *source))
    return nullptr;
  // A transform still watched would report its moves to a log that believes it gone.
  struct Watched {
    static bool Any(const GameObject& o) {
      if (o.transform_.watched()) return true;
      for (const Transform* t : o.transform_.children_)
        if (Any(t->gameObject())) return true;
      return false;
    }
  };
  if (Watched::Any(g)) return nullptr;
  CopyPool& pool = PoolOf(g.copiedFrom_);
  // Room for twice the burst: copies on their way back after one burst are kept for the next rather
  // than freed while new ones are made ready.
  return pool.parked < std::min(MAX_READY_COPIES, std::max(MAX_PARKED_COPIES, 2 * pool.burst)) ? &pool : nullptr;
}

void World::Park(CopyPool& pool, GameObject& root, const std::vector<GameObject*>& order) {
  if (pool.parked == pool.copies.size()) pool.copies.emplace_back();
  ParkedCopy& parked = pool.copies[pool.parked++];
  parked.lived = true;
  ++pool.returned;
  for (GameObject* o : order) {  // children first, the root last
    if (o->constructing_) std::erase(constructed_, o);
    for (auto& c : o->components_) {
      ForgetStart(*c);
      Unlist(*c);
      c->RenewHandle();
    }
    ++structureVersion_;
    o->RenewHandle();
    // Children stay under their parent; the copy leaves its scene whole.
    if (o == &root) o->transform_.DetachFromParent();
    o->scene_ = templates_;
    CB_ASSERT(o->objectIndex_ < objects_.size() && objects_[o->objectIndex_].get() == o,
              "parked an object the world does not own");
    parked.objects.push_back(std::move(objects_[o->objectIndex_]));
    ++objectHoles_;
  }
  if (objectHoles_ * 2 > objects_.size()) CloseObjectHoles();
}

void World::MakeCopiesReady() {
  std::size_t budget = READY_COPIES_PER_FRAME + (objects_.size() - objectHoles_) / READY_COPY_OBJECTS;
  const std::size_t now = static_cast<std::size_t>(time_.frameCount) % BURST_FRAMES;
  for (CopyPool& pool : copyPools_) {
    if (pool.asked > 0 && !pool.copiedBefore) {  // what a first frame makes is made once
      pool.copiedBefore = true;
      pool.asked = 0;
    }
    const std::int64_t net = static_cast<std::int64_t>(pool.asked) - static_cast<std::int64_t>(pool.returned);
    pool.recentTotal += net - pool.recent[now];
    pool.recent[now] = net;
    pool.asked = 0;
    pool.returned = 0;
    if (pool.recentTotal > 0)
      pool.burst = std::max(pool.burst, std::min(static_cast<std::size_t>(pool.recentTotal), MAX_READY_COPIES));
    if (pool.parked >= pool.burst || budget == 0) continue;
    const auto* source = static_cast<const GameObject*>(Object::Resolve(pool.source));
    if (!source || !source->isTemplate() || source->isDestroyed()) continue;
    for (; budget > 0 && pool.parked < pool.burst; --budget) {
      if (pool.parked == pool.copies.size()) pool.copies.emplace_back();
      ParkedCopy& ready = pool.copies[pool.parked++];
      ready.lived = false;
      BuildReady(*source, nullptr, ready.objects);
    }
  }
}

void World::BuildReady(const GameObject& src, Transform* parent, std::vector<std::unique_ptr<GameObject>>& out) {
  // What CopyTree makes, less what Revive does again when the copy is taken: the objects' names and
  // the components' fields are copied here too, so their storage is taken now rather than then.
  auto made = std::make_unique<GameObject>(*this, *templates_, src.name_);
  GameObject& g = *made;
  g.tag_ = src.tag_;
  g.layer_ = src.layer_;
  g.activeSelf_ = src.activeSelf_;
  Transform& t = g.transform_;
  t.parent_ = parent;
  if (parent) parent->children_.push_back(&t);
  t.localPosition_ = src.transform_.localPosition_;
  t.localRotation_ = src.transform_.localRotation_;
  t.localScale_ = src.transform_.localScale_;
  t.dirty_ = true;
  g.components_.reserve(src.components_.size());
  for (const auto& from : src.components_) {
    if (from->isDestroyed()) continue;
    std::unique_ptr<Component> c = NewCopyOf(*from);
    c->gameObject_ = &g;
    c->world_ = this;
    g.components_.push_back(std::move(c));
  }
  t.children_.reserve(src.transform_.children_.size());
  for (const Transform* child : src.transform_.children_) BuildReady(child->gameObject(), &t, out);
  out.push_back(std::move(made));  // children first, the root last
}

void World::DropPool(Handle source) {
  std::erase_if(copyPools_, [source](const CopyPool& p) { return p.source == source; });
}

std::size_t World::NumberForRevival(GameObject& g, std::size_t next) {
  // Creation order: a parent before its children, depth first, as CopyTree makes them.
  g.objectIndex_ = next++;
  for (Transform* t : g.transform_.children_) next = NumberForRevival(t->gameObject(), next);
  return next;
}

GameObject* World::TakeParked(const GameObject& original, Handle source, Transform* parent, Scene* scene,
                              std::vector<CopiedHandle>& map, std::vector<Component*>& made) {
  CopyPool* pool = FindPool(source);
  if (!pool) return nullptr;
  while (pool->parked > 0) {
    ParkedCopy& parked = pool->copies[--pool->parked];
    GameObject& root = *parked.objects.back();
    if (!SameShape(root, original)) {  // a copy of a copy that gained or lost a part meanwhile
      parked.objects.clear();
      continue;
    }
    const std::size_t first = objects_.size();
    objects_.resize(NumberForRevival(root, first));
    for (auto& o : parked.objects) {
      const std::size_t at = o->objectIndex_;
      objects_[at] = std::move(o);
    }
    parked.objects.clear();
    Revive(root, original, parent, parent ? parent->gameObject().scene() : scene, parked.lived, map, made);
    return &root;
  }
  return nullptr;
}

void World::Revive(GameObject& g, const GameObject& src, Transform* parent, Scene* scene, bool lived,
                   std::vector<CopiedHandle>& map, std::vector<Component*>& made) {
  // As CreateObject and CopyTree make a new one. `scene` is given for the copy's root only: the
  // others are still under their parents.
  g.RenewHandle();
  Transform& t = g.transform_;
  g.scene_ = parent ? parent->gameObject().scene() : scene;
  if (scene) {
    t.parent_ = parent;
    if (parent) parent->children_.push_back(&t);
    else scene->roots_.push_back(&t);
    if (parent && parent->shownOnly_) ++shownOnlyVersion_;
  }
  t.shownOnly_ = 0;
  g.name_ = src.name_;
  g.tag_ = src.tag_;
  g.layer_ = src.layer_;
  g.activeSelf_ = src.activeSelf_;
  g.activeInHierarchy_ = false;
  g.destroyPending_ = false;
  g.dying_ = false;
  g.copiedFrom_ = {};
  g.constructing_ = true;
  constructed_.push_back(&g);
  t.localPosition_ = src.transform_.localPosition_;
  t.localRotation_ = src.transform_.localRotation_;
  t.localScale_ = src.transform_.localScale_;
  t.dirty_ = true;
  map.push_back({CopyKey(src.handle()), g.handle()});
  std::size_t i = 0;
  for (const auto& from : src.components_) {
    if (from->isDestroyed()) continue;
    Component& c = *g.components_[i++];
    const TypeInfo& type = from->Type();
    // A copy made ready holds components as new as CopyTree's: only the fields are given again.
    if (lived) type.Remake(c, *from);
    else type.CopyFields(*from, c);
    c.gameObject_ = &g;
    c.world_ = this;
    c.enabled_ = from->enabled();
    map.push_back({CopyKey(from->handle()), c.handle()});
    made.push_back(&c);
    Register(c);
  }
  ++structureVersion_;
  for (std::size_t k = 0; k < t.children_.size(); ++k)
    Revive(t.children_[k]->gameObject(), src.transform_.children_[k]->gameObject(), &t, nullptr, lived, map, made);
}

}  // namespace cb
