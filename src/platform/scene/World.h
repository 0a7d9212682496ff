// World: everything of one run (scenes, objects, systems, time, random, store, services) and the
// frame loop. Tests make a fresh World each; making one resets the game's statics.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/HeapHeadroom.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/System.h"
#include "platform/services/Analytics.h"
#include "platform/services/Audio.h"
#include "platform/services/Haptics.h"
#include "platform/services/TouchInput.h"
#include "platform/store/SettingsFile.h"
#include "platform/store/Store.h"

namespace cb {

struct WorldConfig {
  std::uint64_t seed = 1;
  std::unique_ptr<Store> store;          // null: a fresh in-memory store
  std::unique_ptr<Haptics> haptics;      // null: silent
  std::unique_ptr<Analytics> analytics;  // null: nothing is sent
  std::unique_ptr<AudioOutput> audio;    // null: silent, and no sound is ever rendered
  std::unique_ptr<SettingsFile> settings;  // null: default settings kept in memory
  std::string dataRoot;                  // folder of build.json, scenes and prefabs; empty: "data"
};

class World {
 public:
  explicit World(WorldConfig config = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // -- Services
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Random& random() { return random_; }
  Store& store() { return *store_; }
  Haptics& haptics() { return *haptics_; }
  Analytics& analytics() { return *analytics_; }
  TouchInput& touch() { return touch_; }
  AudioOutput& audio() { return *audio_; }
  SettingsFile& settings() { return *settings_; }
  const std::string& dataRoot() const { return dataRoot_; }
  void SetStore(std::unique_ptr<Store> store);
  void SetHaptics(std::unique_ptr<Haptics> haptics);
  void SetAnalytics(std::unique_ptr<Analytics> analytics);
  void SetAudio(std::unique_ptr<AudioOutput> audio);
  void SetSettings(std::unique_ptr<SettingsFile> settings);

  // -- The application going to the background (window minimised or unfocused; on a phone, another
  // app in front) and coming back. The front end tells the world; the game listens to pause and save.
  void SetApplicationPaused(bool paused);
  bool applicationPaused() const { return applicationPaused_; }
  Event<bool> onApplicationPause;  // true when going to the background

  // -- Scenes
  Scene& CreateScene(std::string name, int buildIndex = -1);
  Scene& activeScene() { return *activeScene_; }
  void SetActiveScene(Scene& scene) { activeScene_ = &scene; }
  Scene* FindScene(std::string_view name) const;
  const std::vector<std::unique_ptr<Scene>>& scenes() const { return scenes_; }
  // Goes up whenever an object changes parent or gains or loses a component, so what is worked out
  // from the shape of the hierarchy can be kept until it changes.
  std::uint64_t structureVersion() const { return structureVersion_; }
  // Goes up whenever a live object (active, not being built) moves to another layer.
  std::uint64_t layerVersion() const { return layerVersion_; }
  // Goes up whenever a part marked as shown only (Transform::MarkShownOnly) gains a component or a
  // child, or changes parent.
  std::uint64_t shownOnlyVersion() const { return shownOnlyVersion_; }
  // Destroys every object of the scene at the end of the frame, then forgets the scene.
  void UnloadScene(Scene& scene);
  // Holds template copies read from prefab files: never simulated, only copied.
  Scene& templateStore() { return *templates_; }

  // -- Objects
  GameObject& CreateObject(std::string name, Transform* parent = nullptr, Scene* scene = nullptr);
  // Copies a template's whole hierarchy; references inside the copy point into the copy. The copy
  // goes under `parent` (or to the root of the active scene) at the given world pose.
  GameObject& Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                          Transform* parent = nullptr);
  // As above, keeping the template's local pose under `parent`.
  GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
  // A copy of the object that holds `component`; returns the matching component of the copy.
  template <class T>
  T& Instantiate(const T& component, const Vec3& position, const Quat& rotation, Transform* parent = nullptr) {
    return MatchingComponent(component, Instantiate(component.gameObject(), position, rotation, parent));
  }
  template <class T>
  T& Instantiate(const T& component, Transform* parent = nullptr) {
    return MatchingComponent(component, Instantiate(component.gameObject(), parent));
  }

  // Parked copies. A copy of a template destroyed whole, shaped as it was made (the same children and
  // component types), is parked instead of freed, and the next copy of that template is made from it:
  // every component built anew with the template's fields, the names, flags and poses copied, new
  // handles, and Awake/OnEnable/Start run as for a new object. Handles to the destroyed copy read
  // empty at once, as for any destroyed object. Copies of a copy share its template's parked ones.
  //
  // Copies made ready. Each template notes its burst: the most copies asked of it within BURST_FRAMES
  // frames in a row, less those destroyed and parked meanwhile (the rooms of a large world producing
  // in the same frame or a few frames apart; items coming and going at a steady pace are no burst),
  // leaving out the first frame that copied it (a world's start makes its pips and balls once). Only
  // copies made inside a frame and outside a construction batch (not a scene load) count. When it
  // runs: at the very end of Step, after the end-of-frame destruction and the store's commit, when
  // nothing of the game runs, the world builds up to READY_COPIES_PER_FRAME copies, one more for
  // every READY_COPY_OBJECTS objects it holds (a large world's rooms produce more often), into pools
  // holding fewer than their burst: made as a new copy's objects and components are and parked as a
  // destroyed one is, so the next burst takes them and touches no new memory. What it costs: a ready
  // soap pick-up is 14 allocations and about 2.5 KB, built in 2 to 4 us (100 copies of World 1: 13 a
  // frame, 35 to 55 us of a 2 ms frame, while a burst is being made ready), and its memory stays for
  // as long as the template does (a burst is never forgotten; 1 to 1.5 MB at 100 copies of World 1).
  static constexpr std::size_t MAX_PARKED_COPIES = 128;  // per template, or twice its burst if more
  static constexpr std::size_t MAX_READY_COPIES = 1024;  // per template, parked and made ready
  static constexpr std::size_t READY_COPIES_PER_FRAME = 4;
  static constexpr std::size_t READY_COPY_OBJECTS = 16384;
  static constexpr std::size_t BURST_FRAMES = 32;  // about half a second
  // Off: copies are freed and made anew, none is made ready (what is parked or ready is freed).
  void SetCopyPooling(bool on);
  bool copyPooling() const { return copyPooling_; }
  std::size_t parkedCopies() const;  // parked or ready now, every template

  // Destroy at the end of the frame (children go with their parent).
  void Destroy(GameObject& object);
  void Destroy(Component& component);
  // Destroy now. Handles read empty at once.
  void DestroyImmediate(GameObject& object);
  void DestroyImmediate(Component& component);

  // Objects made between Begin and End (a scene load, a template copy) wake together at End, after
  // every component of the batch exists and every reference is set. Batches nest.
  void BeginConstruction();
  void EndConstruction();
  // Inside a construction batch: while its objects are made, or while they wake at its end.
  bool inConstruction() const { return constructionDepth_ > 0 || wakingBatch_ > 0; }

  GameObject* FindObject(std::string_view name) const;  // first by name in any simulated scene; slow
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (Component* c : components_)
      if (c && !c->destroyPending_ && (includeInactive || c->live_) && !c->gameObject().isTemplate())
        if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
  }
  // Calls fn(T&) for every live component of type T outside the template store, in creation order.
  // The callback reads; it must not create or destroy objects.
  template <class T, class F>
  void ForEachObjectOfType(F&& fn) const {
    for (Component* c : components_)
      if (c && !c->destroyPending_ && c->live_ && !c->gameObject().isTemplate())
        if (auto* t = dynamic_cast<T*>(c)) fn(*t);
  }
  // Every one of type T (derived types included), in creation order. Allocates: not for per-frame use.
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> found;
    for (Component* c : components_)
      if (c && !c->destroyPending_ && (includeInactive || c->live_) && !c->gameObject().isTemplate())
        if (auto* t = dynamic_cast<T*>(c)) found.push_back(t);
    return found;
  }
  std::size_t objectCount() const;  // live objects outside the template store
  // Components of a type (or derived from it) outside the template store, woken or not: what a
  // system made during a load can size itself by.
  template <class T>
  std::size_t CountComponents() const {
    std::size_t n = 0;
    for (Component* c : components_)
      if (c && !c->destroyPending_ && !c->gameObject().isTemplate() && dynamic_cast<T*>(c)) ++n;
    return n;
  }

  // -- Frame
  // Runs one frame of `realSeconds`: starts, physics steps, input, Update, systems, LateUpdate,
  // end-of-frame destruction.
  void Step(float realSeconds);
  bool inFrame() const { return inFrame_; }
  bool tearingDown() const { return tearingDown_; }  // the world is being destroyed

  // -- Systems
  template <class T>
  T& GetSystem() {
    const std::size_t id = SystemId<T>();
    if (id < systemsById_.size() && systemsById_[id]) return static_cast<T&>(*systemsById_[id]);
    return static_cast<T&>(AddSystem(id, std::make_unique<T>(*this)));
  }
  template <class T>
  T* FindSystem() const {
    const std::size_t id = SystemId<T>();
    return id < systemsById_.size() ? static_cast<T*>(systemsById_[id]) : nullptr;
  }

 private:
  friend class GameObject;
  friend class Component;

  template <class T>
  static std::size_t SystemId() {
    static const std::size_t id = NextSystemId();
    return id;
  }
  static std::size_t NextSystemId();
  System& AddSystem(std::size_t id, std::unique_ptr<System> system);
  // Runs `fn` on every system in order. A system made meanwhile joins the list once the walk is over.
  template <class F>
  void ForEachSystem(F&& fn);
  void InsertSystem(std::unique_ptr<System> system);

  template <class T>
  static T& MatchingComponent(const T& original, GameObject& copy);
  static Component* MatchingComponent(const Component& original, GameObject& copy);

  void Register(Component& c);
  void Unlist(Component& c);  // out of every list of components; compacted at the end of the frame
  // Tells the component's pass entries whether they call it now; after any change of the state they
  // follow (running, started, going, its object going, idle).
  void Relist(Component& c);
  static bool Calls(const Component& c);  // whether the frame's passes call it now
  void RegisterObject(GameObject& g);
  void Refresh(Component& c);  // run Awake/OnEnable/OnDisable to match the component's state
  void QueueStart(Component& c);
  void NotifyDeactivated(GameObject& g);  // tells the systems (routines stop with their object)
  void RunStarts();
  // On every started, running component of one pass's list (FixedUpdate, Update, LateUpdate), in order.
  void RunComponents(int pass, void (Component::*callback)());
  void FlushDestroyed();
  void DestroyNow(GameObject& g);
  void CloseObjectHoles();
  void DestroyNow(Component& c);
  void ForgetStart(Component& c);  // drops a component from the start queues before it is freed
  void CompactComponents();
  void MarkDestroyed(GameObject& g);
  // What a template copy maps from the original to the copy (object and component handles, by key).
  static std::uint64_t CopyKey(Handle h) { return (static_cast<std::uint64_t>(h.slot) << 32) | h.generation; }
  struct CopiedHandle {
    std::uint64_t from;
    Handle to;
    bool operator<(const CopiedHandle& o) const { return from < o.from; }
  };
  // A new component of `from`'s type holding its fields, not yet on any object.
  static std::unique_ptr<Component> NewCopyOf(const Component& from);
  void CopyTree(const GameObject& src, Transform* parent, Scene* scene, std::vector<CopiedHandle>& map,
                std::vector<Component*>& made, GameObject*& out);
  // Parked copies (WorldCopyPool.cpp).
  struct ParkedCopy {
    std::vector<std::unique_ptr<GameObject>> objects;  // children before parents: the root is last
    bool lived = false;  // woken once (a destroyed copy), not made ready: its components are rebuilt
  };
  struct CopyPool {
    Handle source;                    // the template object the copies were made from
    std::vector<ParkedCopy> copies;  // the first `parked` hold a copy; the rest keep their storage
    std::size_t parked = 0;
    std::size_t asked = 0;                   // copies asked this frame
    std::size_t returned = 0;                // and copies parked into it
    std::int64_t recent[BURST_FRAMES] = {};  // asked less returned, each of the last frames (a ring)
    std::int64_t recentTotal = 0;            // their sum
    bool copiedBefore = false;               // a frame before this one asked copies
    std::size_t burst = 0;                   // the largest recentTotal, at most MAX_READY_COPIES
  };
  static bool SameShape(const GameObject& copy, const GameObject& original);
  // Whether `g`, about to be destroyed, may be parked: a whole template copy, untouched in shape.
  bool MayPark(const GameObject& g) const;
  CopyPool* FindPool(Handle source);
  CopyPool& PoolOf(Handle source);  // found or added
  // The copy of `original` (Instantiate's work); `counted`: one the game asked for in a frame.
  GameObject& CopyOf(const GameObject& original, Transform* parent, bool counted);
  // At the end of a frame: the bursts noted, and copies made ready within the frame's budget.
  void MakeCopiesReady();
  // A copy of `src`'s hierarchy as a parked copy holds it: never woken, in no scene nor list of the
  // world's, appended to `out` children first.
  void BuildReady(const GameObject& src, Transform* parent, std::vector<std::unique_ptr<GameObject>>& out);
  CopyPool* PoolWithRoom(const GameObject& g);  // after its teardown: where `g` goes, or null
  void Park(CopyPool& pool, GameObject& root, const std::vector<GameObject*>& order);
  void DropPool(Handle source);
  // Remakes a parked copy of `original`'s template as a copy of `original`; null when none fits.
  GameObject* TakeParked(const GameObject& original, Handle source, Transform* parent, Scene* scene,
                         std::vector<CopiedHandle>& map, std::vector<Component*>& made);
  void Revive(GameObject& g, const GameObject& src, Transform* parent, Scene* scene, bool lived,
              std::vector<CopiedHandle>& map, std::vector<Component*>& made);
  std::size_t NumberForRevival(GameObject& g, std::size_t next);

  Time time_;
  Random random_;
  std::unique_ptr<Store> store_;
  std::unique_ptr<Haptics> haptics_;
  std::unique_ptr<Analytics> analytics_;
  std::unique_ptr<AudioOutput> audio_;
  std::unique_ptr<SettingsFile> settings_;
  bool applicationPaused_ = false;
  TouchInput touch_;
  std::string dataRoot_;

  std::vector<std::unique_ptr<Scene>> scenes_;
  Scene* activeScene_ = nullptr;
  Scene* templates_ = nullptr;

  std::vector<std::unique_ptr<GameObject>> objects_;  // owns every object; order of creation; null: destroyed
  std::size_t objectHoles_ = 0;                       // null places in objects_
  std::vector<Component*> components_;               // creation order; null where destroyed
  // One place in a pass: the component, and whether the pass calls it (it runs, has started, is not
  // going, nor is its object, and is not idle). The flag is kept up as the component's state changes,
  // so a pass reads no component it passes over: a disabled wall part or a pick-up lying on a stack
  // costs the frame a step along the list, not a miss in memory.
  struct PassEntry {
    Component* component = nullptr;  // null where one was destroyed
    bool calls = false;
  };
  std::vector<PassEntry> passes_[3];  // those whose type overrides FixedUpdate, Update, LateUpdate
  std::vector<Component*> pendingStart_;
  std::vector<Component*> startBatch_;
  std::vector<Handle> pendingDestroy_;  // handles: an entry may be destroyed at once before the frame ends
  std::vector<Handle> destroyBatch_;
  std::vector<GameObject*> constructed_;
  std::vector<Scene*> scenesToUnload_;
  int constructionDepth_ = 0;
  int wakingBatch_ = 0;  // batches whose objects are waking (a wake may end a batch of its own)
  std::uint64_t structureVersion_ = 1;
  std::uint64_t layerVersion_ = 1;
  std::uint64_t shownOnlyVersion_ = 1;
  std::size_t componentHoles_ = 0;  // null places in components_, and in each of passes_
  std::size_t passHoles_[3] = {0, 0, 0};
  bool inFrame_ = false;
  bool tearingDown_ = false;
  double fixedAccumulator_ = 0.0;

  std::vector<std::unique_ptr<System>> systems_;  // sorted by Order()
  std::vector<System*> systemsById_;
  std::vector<std::unique_ptr<System>> addedSystems_;  // made while the systems were being walked
  int systemWalks_ = 0;
  // Kept between template copies so a warm copy makes no lists of its own.
  std::vector<CopiedHandle> copyMap_;
  std::vector<Component*> copyMade_;
  std::vector<GameObject*> destroyOrder_;  // kept between destroys likewise
  std::vector<Handle> wakeHandles_;        // and between construction batches
  std::vector<CopyPool> copyPools_;
  bool copyPooling_ = true;
  HeapHeadroom heap_;
};

template <class T>
T& World::MatchingComponent(const T& original, GameObject& copy) {
  Component* c = MatchingComponent(static_cast<const Component&>(original), copy);
  CB_ASSERT(c != nullptr, "copy lacks the component it was made from");
  return *static_cast<T*>(c);
}

}  // namespace cb
