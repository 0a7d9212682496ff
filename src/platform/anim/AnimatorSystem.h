// AnimatorSystem: steps every enabled Animator once a frame after Update (events reach the game there)
// and keeps each controller file loaded once per world.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/scene/System.h"
#include "platform/scene/SystemOrder.h"

namespace cb {

class Animator;
class AnimatorController;

class AnimatorSystem final : public System {
 public:
  explicit AnimatorSystem(World& world);
  ~AnimatorSystem() override;

  int Order() const override { return SystemOrder::ANIMATORS; }
  void AfterUpdate(float deltaTime) override;

  // The controller in `file` (relative to the world's data folder). A bad file logs its faults once and
  // gives null every time after.
  const AnimatorController* Load(const std::string& file);

  void Add(Animator& a);
  void Remove(Animator& a);
  std::size_t animatorCount() const;

 private:
  std::vector<Animator*> animators_;  // enabled ones in the order they were enabled; null once removed
  bool holes_ = false;
  std::unordered_map<std::string, std::unique_ptr<AnimatorController>> controllers_;  // null: bad file
};

}  // namespace cb
