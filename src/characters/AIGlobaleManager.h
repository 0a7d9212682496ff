// AIGlobaleManager: the level's registry of walkers and the run's registry of walk points by layer.
// The walk-point lists outlive levels (a point of an unloaded level leaves when it goes inactive) and
// are emptied when a new world is made.
#pragma once

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/SingleInstance.h"

namespace cb {

class AIEntitie;
class AIWalkebelPoint;
class Random;

class AIGlobaleManager : public Component, public SingleInstance<AIGlobaleManager> {
  CB_COMPONENT(AIGlobaleManager, Component)
 public:
  // Element i: the active walk points of layer i. Layer lists are never removed.
  static std::vector<std::vector<Ref<AIWalkebelPoint>>> aIWalkebelPoints;

  // Every walker that has had its first frame, once each; walkers stay when they go away.
  std::vector<Ref<AIEntitie>> aIEntities;

  void AddAIEntitie(AIEntitie* walker);
  void RemoveAIEntitie(AIEntitie* walker);
  static void AddWalkPoint(AIWalkebelPoint* point);
  static void RemoveWalkPoint(AIWalkebelPoint* point);
  // A random point of `walkLayer` (layer 0 when there is no such layer); null when that list is empty.
  AIWalkebelPoint* GetRandomWalkPoint(int walkLayer);
  // The same draw without a manager in the scene, from the given generator.
  static AIWalkebelPoint* DrawWalkPoint(Random& random, int walkLayer);

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace cb
