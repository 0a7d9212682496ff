// A game object's place in the world: local pose relative to its parent, the parent, and the ordered
// children. World-space values are worked out from the parent's on first read and kept until this
// transform or one above it changes (a change marks the subtree below, which stops at the first part
// already marked), so reading a pose many times a step costs one look.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace cb {

class GameObject;
class Transform;

// Where watched transforms note that they moved, each once until the list is drained: an index of
// things by position (the renderers' grid, the physics world) follows what moved without visiting
// what did not. Each listener keeps a log of its own; a transform reports to every log watching it.
// A log that hears OWN changes only is told when a watched transform's own local position or scale
// changes value or it changes parent, never when a parent moves nor when it turns: what a listener
// needs that keeps a reach round a whole hierarchy which holds under any turn of its joints.
class TransformMoveLog {
 public:
  enum class Hears { Moves, OwnChanges };
  // keepsGone: transforms destroyed while this log watches them are listed in gone() (with the tag
  // they carried), so a listener holding them can let go; otherwise the listener must end its
  // watches before they go (components do, in OnDisable).
  explicit TransformMoveLog(Hears hears = Hears::Moves, bool keepsGone = false) : hears_(hears), keepsGone_(keepsGone) {}
  TransformMoveLog(const TransformMoveLog&) = delete;
  TransformMoveLog& operator=(const TransformMoveLog&) = delete;

  const std::vector<Transform*>& moved() const { return moved_; }  // in no set order
  // Empties the list; each transform in it reports its next move again. Its world pose is worked
  // out here if its listener did not read it, since a move is reported only by a clean transform.
  void Drain();
  // Takes `t` out of the list as a drain would: for a move the listener made itself (physics writing a
  // body's pose back), which it need not hear of. Its next move is reported again.
  void Forget(Transform& t);

  // Watched transforms destroyed since ForgetGone, each with its watch tag. The pointers are only
  // names to compare against: what they pointed at is gone.
  struct Gone {
    const Transform* transform;
    std::uint32_t tag;
  };
  const std::vector<Gone>& gone() const { return gone_; }
  void ForgetGone() { gone_.clear(); }

 private:
  friend class Transform;
  void Add(Transform& t, std::uint32_t& index);
  void Take(std::uint32_t index);  // out of the list, the last one taking its place
  std::vector<Transform*> moved_;
  std::vector<Gone> gone_;
  Hears hears_;
  bool keepsGone_;
};

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return *owner_; }

  // Local pose.
  const Vec3& localPosition() const { return localPosition_; }
  const Quat& localRotation() const { return localRotation_; }
  const Vec3& localScale() const { return localScale_; }
  Vec3 localEulerAngles() const { return math::EulerAngles(localRotation_); }
  void SetLocalPosition(const Vec3& p);
  void SetLocalRotation(const Quat& r);
  void SetLocalScale(const Vec3& s);
  void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(math::Euler(degrees)); }
  void SetLocalPositionAndRotation(const Vec3& p, const Quat& r);

  // World pose.
  Vec3 position() const { return Vec3(Cached().matrix[3]); }
  Quat rotation() const { return Cached().rotation; }
  Vec3 lossyScale() const { return Cached().scale; }
  Vec3 eulerAngles() const { return math::EulerAngles(rotation()); }
  void SetPosition(const Vec3& p);
  void SetRotation(const Quat& r);
  void SetEulerAngles(const Vec3& degrees) { SetRotation(math::Euler(degrees)); }
  void SetPositionAndRotation(const Vec3& p, const Quat& r);

  Vec3 forward() const { return rotation() * math::Forward(); }
  Vec3 right() const { return rotation() * math::Right(); }
  Vec3 up() const { return rotation() * math::Up(); }
  void SetForward(const Vec3& f) { SetRotation(math::LookRotation(f)); }

  Mat4 localToWorldMatrix() const { return Cached().matrix; }
  Mat4 worldToLocalMatrix() const;
  Vec3 TransformPoint(const Vec3& p) const;
  Vec3 InverseTransformPoint(const Vec3& p) const;
  Vec3 TransformDirection(const Vec3& d) const { return rotation() * d; }
  Vec3 InverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }
  void Translate(const Vec3& worldOffset) { SetPosition(position() + worldOffset); }
  void Rotate(const Vec3& eulerDegrees);  // about the local axes
  void LookAt(const Vec3& worldPoint, const Vec3& up = math::Up());

  // Hierarchy.
  Transform* parent() const { return parent_; }
  Transform& root();
  // Moves this transform under `parent` (null: to the root of its scene), appended as last child.
  // worldPositionStays keeps the world pose; otherwise the local pose is kept.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  bool IsChildOf(const Transform& other) const;  // true for itself too
  // A descendant by a path of names separated by '/', as "Hand/Hammer". Null when absent.
  Transform* Find(std::string_view path) const;

  // Reports this transform's moves (its own or a parent's) to `log`, once per drain; to a log that
  // hears own changes, only those (see TransformMoveLog). Counted per log: as many Unwatch calls as
  // Watch calls end it. Up to MAX_MOVE_LOGS logs watch one transform. A move log hears a report at
  // once on every Watch (whatever moved before the watch began; what joins a transform already
  // watched); an own-change log does not.
  // Physics, the renderer grid and the label grid (a body's joints, watched twice by the renderer
  // grid, carry renderers only).
  static constexpr int MAX_MOVE_LOGS = 3;
  void Watch(TransformMoveLog& log);
  void Unwatch(TransformMoveLog& log);
  // A number the listener keeps in this transform's watch record for `log` (its own index of what
  // stands here, say), so a reported move leads straight to it. 0 until set; cleared with the watch.
  std::uint32_t watchTag(const TransformMoveLog& log) const;
  void SetWatchTag(const TransformMoveLog& log, std::uint32_t tag);
  // Whether `log` can watch this transform: it does already, or a watch record is free.
  bool CanWatch(const TransformMoveLog& log) const {
    for (const Watcher& w : watchers_)
      if (w.log == &log || !w.log) return true;
    return false;
  }
  bool watched() const {
    for (const Watcher& w : watchers_)
      if (w.log) return true;
    return false;
  }

 private:
  friend class TransformMoveLog;
  friend class GameObject;
  friend class World;
  void DetachFromParent();
  // Out of every log watching it, for good: called by the world as the object is destroyed.
  void LeaveLogs();
  void ReportOwnChange();  // to the logs that hear own changes

  // The world pose kept from the last read; `dirty` once this or a parent moved since.
  struct CachedPose {
    Mat4 matrix{1.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 scale{1.0f};
  };
  const CachedPose& Cached() const {
    if (dirty_) Refresh();
    return world_;
  }
  void Refresh() const;
  void MarkMoved();  // this and everything below must work their world pose out again

  // One log watching this transform: how many watches it holds, and where it lists this transform.
  struct Watcher {
    TransformMoveLog* log = nullptr;
    std::uint32_t index = 0;  // in log->moved_ while reported
    std::uint32_t tag = 0;    // the listener's own
    std::uint16_t count = 0;
    bool reported = false;    // listed since the log's last drain
    bool ownOnly = false;     // the log hears own changes only
  };
  Watcher* WatcherOf(const TransformMoveLog* log);  // null: a free slot

  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 localPosition_{0.0f};
  Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 localScale_{1.0f};
  mutable CachedPose world_;
  mutable bool dirty_ = true;
  Watcher watchers_[MAX_MOVE_LOGS];
};

}  // namespace cb
