#include "platform/scene/Object.h"

#include <cstddef>
#include <vector>

#include "platform/core/Assert.h"

namespace cb {

// One table for the process: handles stay unique across worlds, and a handle kept from a world that
// was torn down reads empty because its slot's generation moved on.
struct HandleTable {
  using Slot = Object::Slot;
  // Room for a large world from the start: a table that grows copies every slot into new memory
  // inside whichever frame makes the object that does not fit. Pages not yet used are not touched.
#ifdef __EMSCRIPTEN__
  static constexpr std::size_t RESERVED = std::size_t{1} << 15;  // the web heap is committed as it grows
#else
  static constexpr std::size_t RESERVED = std::size_t{1} << 20;
#endif
  HandleTable() {
    slots.reserve(RESERVED);
    slots.push_back(Slot{});  // slot 0 is reserved for the empty handle
    free.reserve(RESERVED / 16);
    Publish();
  }
  // Hands Resolve the slots where they are now.
  void Publish() {
    Object::slots_ = slots.data();
    Object::slotCount_ = static_cast<std::uint32_t>(slots.size());
  }
  std::vector<Slot> slots;
  std::vector<std::uint32_t> free;
};
namespace {
HandleTable& Table() {
  static HandleTable t;
  return t;
}
}  // namespace

Object::Object() {
  HandleTable& t = Table();
  std::uint32_t slot;
  if (!t.free.empty()) {
    slot = t.free.back();
    t.free.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(t.slots.size());
    t.slots.push_back(HandleTable::Slot{});
    t.Publish();
  }
  t.slots[slot].object = this;
  handle_ = Handle{slot, t.slots[slot].generation};
}

Object::~Object() {
  HandleTable& t = Table();
  Slot& s = t.slots[handle_.slot];
  CB_ASSERT(s.object == this, "handle table out of step with its object");
  s.object = nullptr;
  ++s.generation;
  t.free.push_back(handle_.slot);
}

void Object::RenewHandle() {
  Slot& s = Table().slots[handle_.slot];
  CB_ASSERT(s.object == this, "handle table out of step with its object");
  ++s.generation;
  handle_.generation = s.generation;
}

}  // namespace cb
