// Every active camera, light, renderer and particle effect of a world, so the renderer walks flat lists
// instead of searching the scene each frame. Components join when they become active and enabled and
// leave when they stop being so; the lists hold no destroyed component.
#pragma once

#include <iterator>
#include <vector>

#include "platform/scene/System.h"
#include "platform/scene/SystemOrder.h"
#include "platform/visual/RendererGrid.h"

namespace cb {

class Camera;
class Light;
class MeshRenderer;
class ParticleSystem;
class SpriteRenderer;

class VisualRegistry : public System {
 public:
  explicit VisualRegistry(World& world);
  int Order() const override { return SystemOrder::VISUALS; }

  // In the order they became active. MeshRenderers include SkinnedMeshRenderers.
  const std::vector<Camera*>& cameras() const { return cameras_; }
  const std::vector<Light*>& lights() const { return lights_; }
  const std::vector<MeshRenderer*>& meshRenderers() const { return meshRenderers_; }
  // The same renderers filed by position, for finding those near a view.
  RendererGrid& meshGrid() { return meshGrid_; }
  const std::vector<SpriteRenderer*>& spriteRenderers() const { return spriteRenderers_; }
  const std::vector<ParticleSystem*>& particleSystems() const { return particleSystems_; }
  // Set by a draw list that leaves out effects off the screen: from then on each effect keeps the box
  // round its particles as it moves them. A world nobody draws (a headless run) never pays for it.
  bool particleBoundsWanted = false;

  // The camera the game means by "the main camera": the first one tagged "MainCamera", else the
  // first one. Null when the world has no active camera.
  Camera* mainCamera() const;

 private:
  friend class Camera;
  friend class Light;
  friend class MeshRenderer;
  friend class ParticleSystem;
  friend class SpriteRenderer;
  template <class T>
  static void Join(std::vector<T*>& list, T* c) {
    list.push_back(c);
  }
  template <class T>
  static void Leave(std::vector<T*>& list, T* c) {
    // Looked for from the end: what leaves is mostly what came last (items made and gone again).
    for (auto it = list.rbegin(); it != list.rend(); ++it)
      if (*it == c) {
        list.erase(std::next(it).base());
        return;
      }
  }

  std::vector<Camera*> cameras_;
  std::vector<Light*> lights_;
  std::vector<MeshRenderer*> meshRenderers_;
  RendererGrid meshGrid_;
  std::vector<SpriteRenderer*> spriteRenderers_;
  std::vector<ParticleSystem*> particleSystems_;
};

}  // namespace cb
