// An engine system (physics, navigation, tweens, animators, widgets...) that the world runs at fixed
// points of the frame. A world makes a system the first time something asks for it.
#pragma once

namespace cb {

class World;
class GameObject;

class System {
 public:
  explicit System(World& world) : world_(&world) {}
  virtual ~System() = default;
  System(const System&) = delete;
  System& operator=(const System&) = delete;

  World& world() const { return *world_; }

  // Lower runs first within each pass; the engine's systems take their place from SystemOrder.h.
  virtual int Order() const { return 0; }

  virtual void FixedStep(float fixedDelta) {}  // each physics step, after components' FixedUpdate
  virtual void Input() {}                      // the input pass, after the world applied touches
  virtual void PreUpdate(float deltaTime) {}   // after input, before components' Update
  virtual void AfterUpdate(float deltaTime) {} // after Update, before LateUpdate
  virtual void EndFrame() {}                   // after end-of-frame destruction
  // An object is about to be destroyed (children first); drop anything that points at it.
  virtual void OnDestroyObject(GameObject& object) {}
  // An object stopped being active in the hierarchy (itself or a parent was deactivated).
  virtual void OnDeactivateObject(GameObject& object) {}

 private:
  World* world_;
};

}  // namespace cb
