// NavigationWorld: the navigation mesh (Recast, kept in a Detour tile cache so obstacles can cut and
// reopen it) and the crowd that moves every NavMeshAgent (DetourCrowd). Each frame, before Update, it
// applies obstacle changes, steps the crowd and writes agents' positions into their transforms.
// Reach it with world.GetSystem<NavigationWorld>().
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/System.h"
#include "platform/scene/SystemOrder.h"

namespace cb {

class NavMeshAgent;
class NavMeshObstacle;
class NavMeshSurface;

class NavigationWorld : public System {
 public:
  static constexpr int MAX_AGENTS = 1024;
  // The crowd starts with room for this many agents (or for those already there when the mesh is
  // built) and doubles when full, up to MAX_AGENTS: its path corridors take 1.7 KB an agent, and the
  // shipped worlds walk 16 at most.
  static constexpr int FIRST_CROWD_ROOM = 64;
  static constexpr int MAX_OBSTACLES = 256;

  explicit NavigationWorld(World& world);
  ~NavigationWorld() override;
  int Order() const override { return SystemOrder::NAVIGATION; }
  void PreUpdate(float deltaTime) override;

  // Builds the mesh of a surface, replacing any earlier one; agents and obstacles join it.
  bool Build(const NavMeshSurface& surface);
  bool hasMesh() const;
  // The nearest point of the mesh within `maxDistance` (horizontally) of `position`.
  bool SamplePosition(const Vec3& position, float maxDistance, Vec3& onMesh) const;
  // Length of the walkable path between two points (to the nearest reachable point of `to`);
  // false without a mesh under `from`.
  bool PathLength(const Vec3& from, const Vec3& to, float& length, Vec3* reached = nullptr) const;
  int agentCount() const { return static_cast<int>(agents_.size()); }
  int crowdRoom() const;  // agents the crowd has room for now

  // Used by the components.
  void Add(NavMeshAgent& agent);
  void Remove(NavMeshAgent& agent);
  void Add(NavMeshObstacle& obstacle);
  void Remove(NavMeshObstacle& obstacle);
  bool RequestDestination(NavMeshAgent& agent);
  void StopAgent(NavMeshAgent& agent);
  void UpdateParameters(NavMeshAgent& agent);
  bool Warp(NavMeshAgent& agent, const Vec3& position);
  Vec3 AgentVelocity(const NavMeshAgent& agent) const;
  float RemainingDistance(const NavMeshAgent& agent) const;
  // Where an agent's destination stands in the crowd's path finding.
  enum class TargetState { None, Failed, Valid, Pending, Velocity };
  TargetState GetTargetState(const NavMeshAgent& agent) const;

 private:
  struct Impl;
  void JoinCrowd(NavMeshAgent& agent);
  void LeaveCrowd(NavMeshAgent& agent);
  bool GrowCrowd();
  void StartCutting(NavMeshObstacle& obstacle);
  void StopCutting(NavMeshObstacle& obstacle);
  void ApplyMeshChanges();

  std::unique_ptr<Impl> impl_;
  std::vector<NavMeshAgent*> agents_;       // in joining order
  std::vector<NavMeshObstacle*> obstacles_; // in joining order
  bool meshChanging_ = false;               // obstacle changes still being applied to tiles
};

}  // namespace cb
