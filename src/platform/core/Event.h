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

  Event() = default;
  Event(const Event&) = default;
  Event(Event&&) = default;
  Event& operator=(const Event&) = default;
  Event& operator=(Event&&) = default;
  ~Event() {
    GiveBack(entries_);
    GiveBack(pending_);
  }

  EventHandle Add(Handler handler) {
    const EventHandle h{nextId_++};
    // While firing, the list being walked must not move: new handlers wait in `pending_`.
    std::vector<Entry>& list = firing_ > 0 ? pending_ : entries_;
    if (list.capacity() == 0) TakeSpare(list);
    list.push_back(Entry{h.id, std::move(handler)});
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

  // Lists of events that are gone, kept for new events of the same kind: objects made again and
  // again (items, pick-ups) get listeners each time they are made, and a list that is given back
  // keeps its storage. Never freed (a list per thread and kind, at most MAX_SPARE_LISTS each).
  static constexpr std::size_t MAX_SPARE_LISTS = 64;
  static std::vector<std::vector<Entry>>& SpareLists() {
    thread_local std::vector<std::vector<Entry>>* spare = [] {
      auto* lists = new std::vector<std::vector<Entry>>();
      lists->reserve(MAX_SPARE_LISTS);
      return lists;
    }();
    return *spare;
  }
  static void TakeSpare(std::vector<Entry>& list) {
    std::vector<std::vector<Entry>>& spare = SpareLists();
    if (spare.empty()) return;
    list.swap(spare.back());
    spare.pop_back();
  }
  static void GiveBack(std::vector<Entry>& list) {
    if (list.capacity() == 0) return;
    std::vector<std::vector<Entry>>& spare = SpareLists();
    if (spare.size() >= MAX_SPARE_LISTS) return;
    list.clear();
    spare.push_back(std::move(list));
  }

  std::vector<Entry> entries_;
  std::vector<Entry> pending_;  // added while firing; they join `entries_` when the firing ends
  std::uint32_t nextId_ = 1;
  int firing_ = 0;
  bool dirty_ = false;
};

}  // namespace cb
