/*
 * Steps the registered animators once a frame and hands out controllers from a cache keyed by file
 * name. Add appends a raw pointer, while Remove only nulls the slot and sets holes_. Indices
 * therefore stay valid when a Step removes an animator, and AfterUpdate closes the gaps once its
 * walk is over.
 */
#include "platform/anim/AnimatorSystem.h"

#include <algorithm>

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/DataPath.h"
#include "platform/core/FaultText.h"
#include "platform/core/Log.h"
#include "platform/scene/World.h"

namespace cb {

AnimatorSystem::AnimatorSystem(World& world) : System(world) { animators_.reserve(64); }

AnimatorSystem::~AnimatorSystem() = default;

void AnimatorSystem::AfterUpdate(float deltaTime) {
  const float unscaled = world().time().unscaledDeltaTime;
  // Events may enable animators (they join next frame) or disable them (their slot goes null).
  // An animator a few places on is asked for ahead, so its memory arrives while the ones before it step.
  constexpr std::size_t AHEAD = 4;
  // The count is taken before the loop, so animators added by a Step wait for the next frame.
  // Indexing also survives push_back moving the vector's storage, which iterators would not.
  const std::size_t count = animators_.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (i + AHEAD < count) __builtin_prefetch(animators_[i + AHEAD]);
    if (Animator* a = animators_[i]) a->Step(a->unscaledTime ? unscaled : deltaTime);
  }
  if (holes_) {
    // std::remove keeps the remaining pointers in order, so animators go on stepping in the order
    // they were added.
    animators_.erase(std::remove(animators_.begin(), animators_.end(), nullptr), animators_.end());
    holes_ = false;
  }
}

const AnimatorController* AnimatorSystem::Load(const std::string& file) {
  auto it = controllers_.find(file);
  if (it != controllers_.end()) return it->second.get();
  std::string error;
  std::unique_ptr<AnimatorController> c;
  std::string path;
  if (file.empty()) error = "an Animator names no controller file";
  else if (!ResolveDataPath(world().dataRoot(), file, path, error)) error = FaultLine(file, "", error);
  else c = AnimatorController::Load(path, file, error);
  if (!c) Log::Error(error);
  // A failed load is stored as null, so the next call finds the name in the map and neither reads
  // nor logs again.
  return controllers_.emplace(file, std::move(c)).first->second.get();
}

void AnimatorSystem::Add(Animator& a) { animators_.push_back(&a); }

void AnimatorSystem::Remove(Animator& a) {
  auto it = std::find(animators_.begin(), animators_.end(), &a);
  if (it == animators_.end()) return;
  *it = nullptr;
  holes_ = true;
}

std::size_t AnimatorSystem::animatorCount() const {
  return static_cast<std::size_t>(std::count_if(animators_.begin(), animators_.end(), [](Animator* a) { return a; }));
}

}  // namespace cb
