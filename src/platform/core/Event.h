// Events: lists of callbacks that subscribers add and remove by handle. Firing is synchronous and does
// nothing when nobody listens. A handler may add or remove handlers while the event fires: handlers
// added during a firing run from the next firing on; handlers removed during a firing are skipped.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace cb {

struct EventHandle {
  std::uint32_t id = 0;
  explicit operator bool() const { return id != 0; }
};

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  EventHandle Add(Handler handler) {
    const EventHandle h{nextId_++};
    // While firing, the list being walked must not move: new handlers wait in `pending_`.
    (firing_ > 0 ? pending_ : entries_).push_back(Entry{h.id, std::move(handler)});
    return h;
  }

  // Removes the handler added under `handle`; an empty or stale handle does nothing.
  void Remove(EventHandle& handle) {
    if (!handle) return;
    for (auto* list : {&entries_, &pending_}) {
      for (auto& e : *list) {
        if (e.id == handle.id) {
          e.id = 0;
          dirty_ = true;
        }
      }
    }
    handle = {};
    if (firing_ == 0) Compact();
  }

  void Invoke(Args... args) {
    if (entries_.empty()) return;
    ++firing_;
    // No copy of the handler: nothing is added to or erased from `entries_` while it fires, and a
    // removed handler only has its id cleared, so the one running stays alive until the end.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      if (entries_[i].id == 0 || !entries_[i].fn) continue;
      entries_[i].fn(args...);
    }
    if (--firing_ == 0) {
      Compact();
      for (auto& e : pending_)
        if (e.id != 0) entries_.push_back(std::move(e));
      pending_.clear();
    }
  }

  bool empty() const { return size() == 0; }
  std::size_t size() const {
    std::size_t n = 0;
    for (const auto& e : entries_) n += e.id != 0 ? 1 : 0;
    for (const auto& e : pending_) n += e.id != 0 ? 1 : 0;
    return n;
  }
  void Clear() {
    for (auto& e : entries_) e.id = 0;
    for (auto& e : pending_) e.id = 0;
    dirty_ = true;
    if (firing_ == 0) Compact();
  }

 private:
  struct Entry {
    std::uint32_t id;
    Handler fn;
  };
  void Compact() {
    if (!dirty_) return;
    std::erase_if(entries_, [](const Entry& e) { return e.id == 0; });
    dirty_ = false;
  }

  std::vector<Entry> entries_;
  std::vector<Entry> pending_;  // added while firing; they join `entries_` when the firing ends
  std::uint32_t nextId_ = 1;
  int firing_ = 0;
  bool dirty_ = false;
};

}  // namespace cb
