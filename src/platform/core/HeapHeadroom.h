// HeapHeadroom: the top of the C heap made resident between frames, ahead of use. A frame that makes
// many objects (the rooms of 100 copies of World 1 producing together: 900 objects, 1.2 MB) takes new
// memory from the heap's top, and the kernel hands each of its pages over on first touch, inside that
// frame: some 300 page faults. Here the heap grows with room to spare for the largest frame's growth
// seen lately (twice it, within a share of the heap's size), and after each frame up to BUDGET bytes
// of what it grew into are made resident (MADV_POPULATE_WRITE: nothing is written), so the next frame
// that makes objects finds its pages there. A world whose frames take little (World 1) keeps the
// C library's own small step. What is made resident stays the process's until the heap gives its
// top back. Where the kernel cannot populate, or the C library is not glibc (the browser's), nothing
// is done.
#pragma once

#include <cstddef>
#include <cstdint>

namespace cb {

class HeapHeadroom {
 public:
  static constexpr std::size_t MIN_PAD = 128u << 10;  // the C library's own step
  static constexpr std::size_t MAX_PAD = 8u << 20;
  static constexpr std::size_t BUDGET = 256u << 10;   // made resident after a frame at most
  static constexpr int CALM_FRAMES = 1024;            // without a large growth: the step halves

  // After a frame: follows how much the heap grew in it, and makes resident the next part of what
  // it grew into.
  void AfterFrame();
  std::size_t populated() const { return populated_; }  // bytes made resident so far
  std::size_t pad() const { return pad_; }

 private:
  void SetPad(std::size_t pad);

  // Unused where the heap is left alone (another C library).
  [[maybe_unused]] std::uintptr_t lastEnd_ = 0;
  [[maybe_unused]] std::uintptr_t frontier_ = 0;  // below it, the heap was touched or made resident
  std::size_t pad_ = MIN_PAD;
  std::size_t populated_ = 0;
  [[maybe_unused]] int calm_ = 0;
  [[maybe_unused]] bool off_ = false;
};

}  // namespace cb
