#include "platform/scene/World.h"

#include <algorithm>
#include <functional>
#include <unordered_map>

#include "platform/core/HeapHeadroom.h"
#include "platform/core/Statics.h"
#include "platform/scene/TypeInfo.h"
#include "platform/store/MemoryStore.h"

namespace cb {

namespace {
constexpr int MAX_FIXED_STEPS_PER_FRAME = 20;
}  // namespace

template <class F>
void World::ForEachSystem(F&& fn) {
  ++systemWalks_;
  for (std::size_t i = 0; i < systems_.size(); ++i) fn(*systems_[i]);
  if (--systemWalks_ == 0 && !addedSystems_.empty()) {
    std::vector<std::unique_ptr<System>> added;
    added.swap(addedSystems_);
    for (auto& s : added) InsertSystem(std::move(s));
  }
}

World::World(WorldConfig config)
    : random_(config.seed),
      store_(config.store ? std::move(config.store) : std::make_unique<MemoryStore>()),
      haptics_(config.haptics ? std::move(config.haptics) : std::make_unique<SilentHaptics>()),
      analytics_(config.analytics ? std::move(config.analytics) : std::make_unique<NullAnalytics>()),
      audio_(config.audio ? std::move(config.audio) : std::make_unique<SilentAudio>()),
      settings_(config.settings ? std::move(config.settings) : std::make_unique<SettingsFile>()),
      dataRoot_(config.dataRoot.empty() ? "data" : config.dataRoot) {
  Statics::ResetAll();
  scenes_.push_back(std::make_unique<Scene>(*this, "__templates", -1, false));
  templates_ = scenes_.back().get();
  activeScene_ = &CreateScene("Main");
  components_.reserve(1024);
  for (auto& list : passes_) list.reserve(256);
  pendingStart_.reserve(256);
  startBatch_.reserve(256);
  pendingDestroy_.reserve(64);
  destroyBatch_.reserve(64);
}

World::~World() {
  tearingDown_ = true;
  // Objects go first (their OnDisable/OnDestroy may still talk to systems), roots of every scene.
  for (auto& s : scenes_) {
    while (!s->roots_.empty()) DestroyNow(s->roots_.back()->gameObject());
  }
  copyPools_.clear();  // torn down when parked: only their memory is left
  systems_.clear();
  systemsById_.clear();
  Statics::ResetAll();
}

void World::SetStore(std::unique_ptr<Store> store) { store_ = store ? std::move(store) : std::make_unique<MemoryStore>(); }
void World::SetHaptics(std::unique_ptr<Haptics> h) { haptics_ = h ? std::move(h) : std::make_unique<SilentHaptics>(); }
void World::SetAudio(std::unique_ptr<AudioOutput> a) { audio_ = a ? std::move(a) : std::make_unique<SilentAudio>(); }

void World::SetSettings(std::unique_ptr<SettingsFile> s) {
  settings_ = s ? std::move(s) : std::make_unique<SettingsFile>();
}

void World::SetApplicationPaused(bool paused) {
  if (paused == applicationPaused_) return;
  applicationPaused_ = paused;
  onApplicationPause.Invoke(paused);
}

void World::SetAnalytics(std::unique_ptr<Analytics> a) {
  analytics_ = a ? std::move(a) : std::make_unique<NullAnalytics>();
}

// ---------------------------------------------------------------------------------------------
// Scenes

Scene& World::CreateScene(std::string name, int buildIndex) {
  scenes_.push_back(std::make_unique<Scene>(*this, std::move(name), buildIndex, true));
  return *scenes_.back();
}

Scene* World::FindScene(std::string_view name) const {
  for (const auto& s : scenes_)
    if (s->simulated() && s->name() == name && s->isLoaded()) return s.get();
  return nullptr;
}

void World::UnloadScene(Scene& scene) {
  CB_ASSERT(&scene != templates_, "the template store cannot be unloaded");
  scene.SetLoaded(false);
  for (Transform* root : scene.roots_) Destroy(root->gameObject());
  if (std::find(scenesToUnload_.begin(), scenesToUnload_.end(), &scene) == scenesToUnload_.end())
    scenesToUnload_.push_back(&scene);
  if (!inFrame_) FlushDestroyed();
}

// ---------------------------------------------------------------------------------------------
// Objects

GameObject& World::CreateObject(std::string name, Transform* parent, Scene* scene) {
  Scene* target = parent ? parent->gameObject().scene() : (scene ? scene : activeScene_);
  objects_.push_back(std::make_unique<GameObject>(*this, *target, std::move(name)));
  GameObject& g = *objects_.back();
  g.objectIndex_ = objects_.size() - 1;
  if (parent) {
    g.transform_.parent_ = parent;
    parent->children_.push_back(&g.transform_);
    if (parent->shownOnly_) ++shownOnlyVersion_;
  } else {
    target->roots_.push_back(&g.transform_);
  }
  if (constructionDepth_ > 0) {
    g.constructing_ = true;
    constructed_.push_back(&g);
  } else {
    g.RefreshActive();
  }
  return g;
}

void World::Register(Component& c) {
  ++structureVersion_;
  if (c.gameObject_->transform_.shownOnly_) ++shownOnlyVersion_;
  c.worldIndex_ = components_.size();
  components_.push_back(&c);
  const bool calls = Calls(c);
  for (int pass = 0; pass < 3; ++pass)
    if (c.callbacks_ & (1u << pass)) {
      c.passIndex_[pass] = static_cast<std::uint32_t>(passes_[pass].size());
      passes_[pass].push_back({&c, calls});
    }
}

bool World::Calls(const Component& c) {
  return c.live_ && c.started_ && !c.destroyPending_ && !c.objectGone_ && !c.idle_;
}

void World::Relist(Component& c) {
  const bool calls = Calls(c);
  for (int pass = 0; pass < 3; ++pass) {
    if (!(c.callbacks_ & (1u << pass))) continue;
    std::vector<PassEntry>& list = passes_[pass];
    const std::size_t at = c.passIndex_[pass];
    if (at < list.size() && list[at].component == &c) list[at].calls = calls;
  }
}

void World::Unlist(Component& c) {
  components_[c.worldIndex_] = nullptr;
  ++componentHoles_;
  for (int pass = 0; pass < 3; ++pass)
    if (c.callbacks_ & (1u << pass)) {
      passes_[pass][c.passIndex_[pass]] = PassEntry{};
      ++passHoles_[pass];
    }
}

void World::BeginConstruction() { ++constructionDepth_; }

void World::EndConstruction() {
  CB_ASSERT(constructionDepth_ > 0, "EndConstruction without BeginConstruction");
  if (--constructionDepth_ > 0) return;
  // The world's list, reused (the batch's list keeps its storage too); a batch that ends while these
  // objects wake takes a fresh one.
  std::vector<Handle> handles;
  handles.swap(wakeHandles_);
  handles.clear();
  for (GameObject* g : constructed_) {
    g->constructing_ = false;
    handles.push_back(g->handle());
  }
  constructed_.clear();
  // Creation order puts parents before children, so each object sees its parent's final state.
  ++wakingBatch_;
  for (Handle h : handles) {
    auto* g = static_cast<GameObject*>(Object::Resolve(h));  // an earlier Awake may have destroyed it
    if (!g) continue;
    g->activeInHierarchy_ = g->ShouldBeActive();
    for (std::size_t i = 0; i < g->components_.size(); ++i) Refresh(*g->components_[i]);
  }
  --wakingBatch_;
  handles.clear();
  wakeHandles_.swap(handles);
}

std::unique_ptr<Component> World::NewCopyOf(const Component& from) {
  const TypeInfo& type = from.Type();
  CB_ASSERT(type.cppType() == std::type_index(typeid(from)),
            "a component type without CB_COMPONENT/CB_DEFINE_COMPONENT cannot be copied");
  std::unique_ptr<Component> c = type.Create();
  CB_ASSERT(c != nullptr, "cannot copy a component of an abstract type");
  type.CopyFields(from, *c);
  return c;
}

void World::CopyTree(const GameObject& src, Transform* parent, Scene* scene, std::vector<CopiedHandle>& map,
                     std::vector<Component*>& made, GameObject*& out) {
  GameObject& g = CreateObject(src.name(), parent, scene);
  g.SetTag(src.tag());
  g.SetLayer(src.layer());
  if (!src.activeSelf()) g.SetActive(false);
  g.transform().SetLocalPosition(src.transform().localPosition());
  g.transform().SetLocalRotation(src.transform().localRotation());
  g.transform().SetLocalScale(src.transform().localScale());
  map.push_back({CopyKey(src.handle()), g.handle()});
  // The copy's lists are made at their size at once rather than grown part by part.
  g.components_.reserve(src.components_.size());
  g.transform_.children_.reserve(src.transform_.children_.size());
  for (const auto& comp : src.components()) {
    if (comp->isDestroyed()) continue;
    std::unique_ptr<Component> c = NewCopyOf(*comp);
    c->enabled_ = comp->enabled();
    map.push_back({CopyKey(comp->handle()), c->handle()});
    made.push_back(c.get());
    g.Attach(std::move(c));
  }
  out = &g;
  for (const Transform* child : src.transform().children()) {
    GameObject* ignored = nullptr;
    CopyTree(child->gameObject(), &g.transform(), nullptr, map, made, ignored);
  }
}

GameObject& World::Instantiate(const GameObject& original, Transform* parent) {
  return CopyOf(original, parent, inFrame_ && constructionDepth_ == 0);
}

GameObject& World::CopyOf(const GameObject& original, Transform* parent, bool counted) {
  BeginConstruction();
  // The lists are the world's, reused: a copy made while they are in use (none is, as nothing of the
  // game runs until the copy wakes below) would take fresh ones.
  std::vector<CopiedHandle> map;
  std::vector<Component*> made;
  map.swap(copyMap_);
  made.swap(copyMade_);
  map.clear();
  made.clear();
  Scene* scene = parent ? nullptr : activeScene_;
  // Copies of a template, and copies of such copies, are parked when destroyed and made from again.
  const Handle source = original.isTemplate() ? original.handle() : original.copiedFrom_;
  if (counted && source && copyPooling_) ++PoolOf(source).asked;  // the frame's burst, for copies made ready
  GameObject* root = source && copyPooling_ ? TakeParked(original, source, parent, scene, map, made) : nullptr;
  if (!root) CopyTree(original, parent, scene, map, made, root);
  root->copiedFrom_ = source;
  std::sort(map.begin(), map.end());
  const auto pointIntoCopy = [&map](Handle& h) {
    auto it = std::lower_bound(map.begin(), map.end(), CopiedHandle{CopyKey(h), {}});
    if (it != map.end() && it->from == CopyKey(h)) h = it->to;
  };
  const std::function<void(Handle&)> visit = pointIntoCopy;
  for (Component* c : made) {
    // Only the fields that can hold a handle; a plain reference is read and written in place, the
    // rest (lists, structs, action lists) walked.
    char* at = reinterpret_cast<char*>(c);
    for (const TypeInfo::PlacedField& f : c->Type().Places(*c).withHandles) {
      void* value = at + f.offset;
      const ValueKind kind = f.type->kind;
      if (kind == ValueKind::ObjectRef || kind == ValueKind::TransformRef || kind == ValueKind::ComponentRef) {
        const Handle before = f.type->getHandle(value);
        Handle h = before;
        pointIntoCopy(h);
        if (!(h == before)) f.type->setHandle(value, h);
      } else {
        VisitHandles(*f.type, value, visit);
      }
    }
  }
  map.swap(copyMap_);
  made.swap(copyMade_);
  EndConstruction();
  return *root;
}

GameObject& World::Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                               Transform* parent) {
  const bool counted = inFrame_ && constructionDepth_ == 0;
  BeginConstruction();
  GameObject& g = CopyOf(original, parent, counted);
  g.transform().SetPositionAndRotation(position, rotation);
  EndConstruction();
  return g;
}

Component* World::MatchingComponent(const Component& original, GameObject& copy) {
  // The copy has the same components in the same order as the object it was made from.
  const GameObject& src = original.gameObject();
  std::size_t index = 0;
  for (const auto& c : src.components()) {
    if (c->isDestroyed()) continue;
    if (c.get() == &original) break;
    ++index;
  }
  return index < copy.components().size() ? copy.components()[index].get() : nullptr;
}

void World::MarkDestroyed(GameObject& g) {
  g.destroyPending_ = true;
  for (auto& c : g.components_) {
    c->objectGone_ = true;
    Relist(*c);
  }
  for (Transform* c : g.transform().children()) MarkDestroyed(c->gameObject());
}

void World::Destroy(GameObject& g) {
  if (g.destroyPending_) return;
  MarkDestroyed(g);
  pendingDestroy_.push_back(g.handle());
}

void World::Destroy(Component& c) {
  if (c.destroyPending_) return;
  c.destroyPending_ = true;
  Relist(c);
  pendingDestroy_.push_back(c.handle());
}

void World::DestroyImmediate(GameObject& g) { DestroyNow(g); }
void World::DestroyImmediate(Component& c) { DestroyNow(c); }

void World::DestroyNow(GameObject& g) {
  if (g.dying_) return;
  const bool mayPark = MayPark(g);
  // The whole subtree stops first (OnDisable), then each object is torn down, children first.
  MarkDestroyed(g);
  g.RefreshActive();
  // The world's list, reused; a destroy inside this one's callbacks takes a fresh one.
  std::vector<GameObject*> order;
  order.swap(destroyOrder_);
  order.clear();
  struct Walk {
    static void Post(GameObject& o, std::vector<GameObject*>& out) {
      o.dying_ = true;
      for (Transform* c : o.transform().children()) Post(c->gameObject(), out);
      out.push_back(&o);
    }
  };
  Walk::Post(g, order);
  for (GameObject* o : order) {
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      c.destroyPending_ = true;
      Relist(c);
      if (c.awoken_) {
        c.awoken_ = false;
        c.OnDestroy();
      }
    }
    ForEachSystem([o](System& s) { s.OnDestroyObject(*o); });
  }
  if (CopyPool* pool = mayPark ? PoolWithRoom(g) : nullptr) {
    Park(*pool, g, order);
    order.clear();
    destroyOrder_.swap(order);
    return;
  }
  for (GameObject* o : order) {
    if (o->isTemplate() && !copyPools_.empty()) DropPool(o->handle());
    if (o->constructing_) std::erase(constructed_, o);
    for (auto& c : o->components_) {
      ForgetStart(*c);
      Unlist(*c);
    }
    ++structureVersion_;
    o->components_.clear();
    o->transform_.LeaveLogs();  // a listener may still watch it (a bare joint of a body)
    o->transform_.children_.clear();
    o->transform_.DetachFromParent();
    // Its place is left empty rather than closed up at once, which would make destroying many objects
    // cost the square of their number; the list closes up once half of it is empty. Never swapped
    // with the last: lookups by name go in creation order.
    CB_ASSERT(o->objectIndex_ < objects_.size() && objects_[o->objectIndex_].get() == o,
              "destroyed an object the world does not own");
    objects_[o->objectIndex_].reset();
    ++objectHoles_;
  }
  order.clear();
  destroyOrder_.swap(order);
  if (objectHoles_ * 2 > objects_.size()) CloseObjectHoles();
}

void World::CloseObjectHoles() {
  std::erase(objects_, nullptr);
  for (std::size_t i = 0; i < objects_.size(); ++i) objects_[i]->objectIndex_ = i;
  objectHoles_ = 0;
}

void World::DestroyNow(Component& c) {
  if (c.dying_) return;
  c.dying_ = true;
  c.destroyPending_ = true;
  Relist(c);
  if (c.live_) {
    c.live_ = false;
    c.OnDisable();
  }
  if (c.awoken_) {
    c.awoken_ = false;
    c.OnDestroy();
  }
  ForgetStart(c);
  Unlist(c);
  ++structureVersion_;
  auto& list = c.gameObject_->components_;
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
  if (it != list.end()) list.erase(it);
}

void World::ForgetStart(Component& c) {
  if (c.startQueued_) std::erase(pendingStart_, &c);
  // Inside RunStarts the running batch may still list it (a Start destroyed it at once).
  std::replace(startBatch_.begin(), startBatch_.end(), &c, static_cast<Component*>(nullptr));
}

void World::FlushDestroyed() {
  while (!pendingDestroy_.empty()) {
    // OnDestroy may destroy more: those go to the emptied list and make another round.
    destroyBatch_.clear();
    destroyBatch_.swap(pendingDestroy_);
    for (std::size_t i = 0; i < destroyBatch_.size(); ++i) {
      Object* o = Object::Resolve(destroyBatch_[i]);  // empty when already gone (with its parent, or at once)
      if (!o) continue;
      if (auto* g = dynamic_cast<GameObject*>(o)) DestroyNow(*g);
      else DestroyNow(*static_cast<Component*>(o));
    }
    destroyBatch_.clear();
  }
  if (!scenesToUnload_.empty()) {
    for (Scene* s : scenesToUnload_) {
      while (!s->roots_.empty()) DestroyNow(s->roots_.back()->gameObject());
      if (activeScene_ == s) activeScene_ = nullptr;
      std::erase_if(scenes_, [s](const auto& p) { return p.get() == s; });
    }
    scenesToUnload_.clear();
    if (!activeScene_) {
      for (auto& s : scenes_)
        if (s->simulated()) {
          activeScene_ = s.get();
          break;
        }
      if (!activeScene_) activeScene_ = &CreateScene("Main");
    }
  }
}

// Each list closes up once a quarter of it is empty, not every frame something went: closing up
// writes every later component's place into it, and a frame that destroys one pick-up would touch
// every component of the world.
void World::CompactComponents() {
  if (componentHoles_ * 4 > components_.size()) {
    std::size_t w = 0;
    for (std::size_t r = 0; r < components_.size(); ++r) {
      if (Component* c = components_[r]) {
        c->worldIndex_ = w;
        components_[w++] = c;
      }
    }
    components_.resize(w);
    componentHoles_ = 0;
  }
  for (int pass = 0; pass < 3; ++pass) {
    std::vector<PassEntry>& list = passes_[pass];
    if (passHoles_[pass] * 4 <= list.size()) continue;
    std::size_t kept = 0;
    for (std::size_t r = 0; r < list.size(); ++r)
      if (Component* c = list[r].component) {
        c->passIndex_[pass] = static_cast<std::uint32_t>(kept);
        list[kept++] = list[r];
      }
    list.resize(kept);
    passHoles_[pass] = 0;
  }
}

GameObject* World::FindObject(std::string_view name) const {
  for (const auto& o : objects_)
    if (o && !o->destroyPending_ && !o->isTemplate() && o->name() == name) return o.get();
  return nullptr;
}

std::size_t World::objectCount() const {
  std::size_t n = 0;
  for (const auto& o : objects_) n += o && !o->isTemplate() ? 1 : 0;
  return n;
}

// ---------------------------------------------------------------------------------------------
// Lifecycle

void World::Refresh(Component& c) {
  GameObject& g = *c.gameObject_;
  if (g.constructing_ || c.dying_) return;
  if (g.activeInHierarchy_ && !c.awoken_ && !c.destroyPending_) {
    c.awoken_ = true;
    c.Awake();
  }
  const bool want = g.activeInHierarchy_ && c.enabled_ && c.awoken_ && !c.destroyPending_;
  if (want && !c.live_) {
    c.live_ = true;
    Relist(c);
    c.OnEnable();
    if (!c.started_) QueueStart(c);
  } else if (!want && c.live_) {
    c.live_ = false;
    Relist(c);
    c.OnDisable();
  }
}

void World::NotifyDeactivated(GameObject& g) {
  ForEachSystem([&g](System& s) { s.OnDeactivateObject(g); });
}

void World::QueueStart(Component& c) {
  if (c.startQueued_) return;
  c.startQueued_ = true;
  pendingStart_.push_back(&c);
}

void World::RunStarts() {
  startBatch_.clear();
  startBatch_.swap(pendingStart_);
  for (Component* c : startBatch_) c->startQueued_ = false;
  for (std::size_t i = 0; i < startBatch_.size(); ++i) {
    Component* c = startBatch_[i];
    if (!c) continue;
    // A Start earlier in this batch may have destroyed it: skip entries the world no longer lists.
    if (c->worldIndex_ >= components_.size() || components_[c->worldIndex_] != c) continue;
    if (c->live_ && !c->started_ && !c->destroyPending_) {
      c->started_ = true;
      Relist(*c);
      c->Start();
    }
  }
  startBatch_.clear();
}

// ---------------------------------------------------------------------------------------------
// Frame

void World::RunComponents(int pass, void (Component::*callback)()) {
  // Components made during the pass are past `n`: they start next frame. Destroyed ones read null.
  // The entry alone says whether to call: the pass reads no component it passes over. The memory of
  // a component a few places on is asked for ahead, so it arrives while the ones before it run.
  constexpr std::size_t AHEAD = 4;
  const std::vector<PassEntry>& list = passes_[pass];
  const std::size_t n = list.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (i + AHEAD < n && list[i + AHEAD].calls) __builtin_prefetch(list[i + AHEAD].component);
    if (list[i].calls) (list[i].component->*callback)();
  }
}

void World::Step(float realSeconds) {
  CB_ASSERT(!inFrame_, "World::Step called from inside a frame");
  inFrame_ = true;
  time_.BeginFrame(realSeconds);
  haptics_->BeginFrame(time_.frameCount);

  // 1. Start for components that became active since the last frame.
  RunStarts();

  // 2. Physics steps: FixedUpdate on every running component, then each system (physics simulates
  //    and delivers trigger and contact callbacks).
  fixedAccumulator_ += time_.deltaTime;
  const double fixed = time_.fixedDeltaTime;
  int steps = 0;
  while (fixedAccumulator_ + 1e-6 >= fixed && steps < MAX_FIXED_STEPS_PER_FRAME) {
    time_.inFixedStep = true;
    RunComponents(0, &Component::FixedUpdate);
    ForEachSystem([this](System& s) { s.FixedStep(time_.fixedDeltaTime); });
    time_.inFixedStep = false;
    fixedAccumulator_ -= fixed;
    ++steps;
  }
  if (fixedAccumulator_ < 0.0) fixedAccumulator_ = 0.0;
  if (steps == MAX_FIXED_STEPS_PER_FRAME && fixedAccumulator_ > fixed) fixedAccumulator_ = 0.0;

  // 3. Input: queued finger events reach their listeners.
  touch_.Process(time_.unscaledTime);
  ForEachSystem([](System& s) { s.Input(); });
  ForEachSystem([this](System& s) { s.PreUpdate(time_.deltaTime); });

  // 4. Update.
  RunComponents(1, &Component::Update);

  // 5. Tweens, delayed calls, animators and the other per-frame systems.
  ForEachSystem([this](System& s) { s.AfterUpdate(time_.deltaTime); });

  // 6. LateUpdate.
  RunComponents(2, &Component::LateUpdate);

  // 7. End-of-frame destruction.
  FlushDestroyed();
  CompactComponents();
  ForEachSystem([](System& s) { s.EndFrame(); });

  // 8. The frame's saved values become durable together: a kill sees this whole frame or none of it.
  store_->EndFrame();
  heap_.AfterFrame();  // the heap's new top made resident for the frames to come

  // 9. Template copies made ready for the next frames' bursts, within a small budget; nothing of the
  //    game runs, and nothing it can see changes.
  if (copyPooling_) MakeCopiesReady();

  ++time_.frameCount;
  inFrame_ = false;
}

// ---------------------------------------------------------------------------------------------
// Systems

std::size_t World::NextSystemId() {
  static std::size_t next = 0;
  return next++;
}

System& World::AddSystem(std::size_t id, std::unique_ptr<System> system) {
  if (systemsById_.size() <= id) systemsById_.resize(id + 1, nullptr);
  System& s = *system;
  systemsById_[id] = &s;
  // Inserting into the list being walked would shift the others: one could run twice, one not at all.
  if (systemWalks_ > 0) addedSystems_.push_back(std::move(system));
  else InsertSystem(std::move(system));
  return s;
}

void World::InsertSystem(std::unique_ptr<System> system) {
  auto it = std::upper_bound(systems_.begin(), systems_.end(), system->Order(),
                             [](int order, const auto& p) { return order < p->Order(); });
  systems_.insert(it, std::move(system));
}

}  // namespace cb
