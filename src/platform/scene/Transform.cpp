#include "platform/scene/Transform.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace cb {

Transform* RefAccess<Transform>::From(Object* o) { return &static_cast<GameObject*>(o)->transform(); }
Object* RefAccess<Transform>::To(Transform* t) { return &t->gameObject(); }

namespace {
// The same value to the bit (a write of -0 over 0 still counts as a change), so skipping the write
// can change nothing that is worked out from it.
template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

// A write of the value already held moves nothing: the parts below stay clean and no log hears it.
void Transform::SetLocalPosition(const Vec3& p) {
  if (SameBits(p, localPosition_)) return;
  if (p != localPosition_) ReportOwnChange();
  localPosition_ = p;
  MarkMoved();
}
void Transform::SetLocalRotation(const Quat& r) {
  const Quat n = glm::normalize(r);
  if (SameBits(n, localRotation_)) return;
  localRotation_ = n;
  MarkMoved();
}
void Transform::SetLocalScale(const Vec3& s) {
  if (SameBits(s, localScale_)) return;
  if (s != localScale_) ReportOwnChange();
  localScale_ = s;
  MarkMoved();
}
void Transform::SetLocalPositionAndRotation(const Vec3& p, const Quat& r) {
  SetLocalPosition(p);
  SetLocalRotation(r);
}

void Transform::MarkMoved() {
  // A marked transform has everything below it marked already (and reported to each log watching
  // it: a read clears the mark, so a move after the report marks it again).
  if (dirty_) return;
  dirty_ = true;
  for (Watcher& w : watchers_)
    if (w.log && !w.reported && !w.ownOnly) {
      w.reported = true;
      w.log->Add(*this, w.index);
    }
  for (Transform* c : children_) c->MarkMoved();
}

void Transform::ReportOwnChange() {
  // Heard even when already marked moved: a parent's move earlier in the frame says nothing of this.
  for (Watcher& w : watchers_)
    if (w.ownOnly && !w.reported) {
      w.reported = true;
      w.log->Add(*this, w.index);
    }
}

void Transform::LeaveLogs() {
  for (Watcher& w : watchers_) {
    if (!w.log) continue;
    if (w.reported) w.log->Take(w.index);
    if (w.log->keepsGone_) w.log->gone_.push_back({this, w.tag});
    w = Watcher{};
  }
}

Transform::Watcher* Transform::WatcherOf(const TransformMoveLog* log) {
  for (Watcher& w : watchers_)
    if (w.log == log) return &w;
  return nullptr;
}

void TransformMoveLog::Drain() {
  for (Transform* t : moved_) {
    t->WatcherOf(this)->reported = false;
    t->Cached();
  }
  moved_.clear();
}

void TransformMoveLog::Forget(Transform& t) {
  Transform::Watcher* w = t.WatcherOf(this);
  if (!w || !w->reported) return;
  Take(w->index);
  w->reported = false;
  t.Cached();
}

void TransformMoveLog::Add(Transform& t, std::uint32_t& index) {
  index = static_cast<std::uint32_t>(moved_.size());
  moved_.push_back(&t);
}

void TransformMoveLog::Take(std::uint32_t index) {
  Transform* last = moved_.back();
  moved_[index] = last;
  last->WatcherOf(this)->index = index;
  moved_.pop_back();
}

void Transform::Watch(TransformMoveLog& log) {
  Watcher* w = WatcherOf(&log);
  if (!w) w = WatcherOf(nullptr);
  CB_ASSERT(w, "a transform is watched by at most MAX_MOVE_LOGS logs");
  if (w->count++ == 0) {
    w->log = &log;
    w->ownOnly = log.hears_ == TransformMoveLog::Hears::OwnChanges;
  }
  // Whatever moved before the watch began is reported as a move too; so is a transform watched
  // again, still, so that what joins it (a second renderer switched on) is filed as it joins.
  if (w->ownOnly || w->reported) return;
  w->reported = true;
  log.Add(*this, w->index);
}

void Transform::Unwatch(TransformMoveLog& log) {
  Watcher* w = WatcherOf(&log);
  if (!w || --w->count > 0) return;
  if (w->reported) log.Take(w->index);
  *w = Watcher{};
}

std::uint32_t Transform::watchTag(const TransformMoveLog& log) const {
  for (const Watcher& w : watchers_)
    if (w.log == &log) return w.tag;
  return 0;
}

void Transform::SetWatchTag(const TransformMoveLog& log, std::uint32_t tag) {
  Watcher* w = WatcherOf(&log);
  CB_ASSERT(w, "a watch tag is kept only while the log watches the transform");
  w->tag = tag;
}

void Transform::Refresh() const {
  const Mat4 local = math::TRS(localPosition_, localRotation_, localScale_);
  if (parent_) {
    const CachedPose& up = parent_->Cached();
    world_.matrix = up.matrix * local;
    world_.rotation = up.rotation * localRotation_;
    world_.scale = up.scale * localScale_;
  } else {
    world_.matrix = local;
    world_.rotation = localRotation_;
    world_.scale = localScale_;
  }
  dirty_ = false;
}

Mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vec3 Transform::TransformPoint(const Vec3& p) const { return Vec3(localToWorldMatrix() * Vec4(p, 1.0f)); }

Vec3 Transform::InverseTransformPoint(const Vec3& p) const { return Vec3(worldToLocalMatrix() * Vec4(p, 1.0f)); }

void Transform::SetPosition(const Vec3& p) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(const Quat& r) {
  SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * r : r);
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& r) {
  SetPosition(p);
  SetRotation(r);
}

void Transform::Rotate(const Vec3& eulerDegrees) { SetLocalRotation(localRotation_ * math::Euler(eulerDegrees)); }

void Transform::LookAt(const Vec3& worldPoint, const Vec3& up) {
  const Vec3 d = worldPoint - position();
  if (glm::dot(d, d) > 1e-12f) SetRotation(math::LookRotation(d, up));
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

Transform* Transform::GetChild(int index) const {
  CB_ASSERT(index >= 0 && index < childCount(), "child index out of range");
  return children_[static_cast<std::size_t>(index)];
}

int Transform::GetSiblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : owner_->scene()->roots();
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

void Transform::SetSiblingIndex(int index) {
  auto& list = parent_ ? parent_->children_ : owner_->scene()->roots_;
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  list.erase(it);
  index = std::clamp(index, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + index, this);
}

bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &other) return true;
  return false;
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    const Transform* next = nullptr;
    for (const Transform* c : cur->children_) {
      if (c->owner_->name() == name) {
        next = c;
        break;
      }
    }
    if (!next) return nullptr;
    cur = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(cur);
}

void Transform::DetachFromParent() {
  ReportOwnChange();
  // From the end: what leaves a list soon after joining it (a copy made at the root and put on a
  // stack, an item just handed over) is near its end, and a scene's roots grow with the world.
  auto& list = parent_ ? parent_->children_ : owner_->scene()->roots_;
  const auto at = std::find(list.rbegin(), list.rend(), this);
  if (at != list.rend()) list.erase(std::next(at).base());
  parent_ = nullptr;
  MarkMoved();
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  CB_ASSERT(!newParent || !newParent->IsChildOf(*this), "a transform cannot become its own descendant");
  if (newParent == parent_) return;
  const Vec3 p = position();
  const Quat r = rotation();
  const Vec3 s = lossyScale();
  DetachFromParent();
  if (newParent) {
    if (newParent->owner_->scene() != owner_->scene()) owner_->MoveToScene(*newParent->owner_->scene(), false);
    parent_ = newParent;
    newParent->children_.push_back(this);
    MarkMoved();
  } else {
    owner_->scene()->roots_.push_back(this);
  }
  if (worldPositionStays) {
    SetPosition(p);
    SetRotation(r);
    const Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1.0f);
    localScale_ = Vec3(ps.x != 0 ? s.x / ps.x : s.x, ps.y != 0 ? s.y / ps.y : s.y, ps.z != 0 ? s.z / ps.z : s.z);
    MarkMoved();
  }
  owner_->OnHierarchyChanged();
}

}  // namespace cb
