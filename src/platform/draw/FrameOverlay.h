// The F3 overlay: the frame time (from one frame's start to the next: how often a picture goes out),
// the world's step and the building of the draw lists (CPU time of this frame), the wait at the swap
// for the picture of the frame before (the rasteriser's time that the step did not cover) and the draw
// counts, averaged over the last second so the numbers can be read.
#pragma once

#include <array>

namespace cb::render {

struct DrawList;

class FrameOverlay {
 public:
  bool visible = false;

  // Records this frame's numbers and, when visible, adds the overlay to the HUD of `list`.
  void Add(DrawList& list, float buildMs, float frameMs, float stepMs, float waitMs, int meshCount);

 private:
  static constexpr int WINDOW = 60;
  std::array<float, WINDOW> build_{};
  std::array<float, WINDOW> frame_{};
  std::array<float, WINDOW> step_{};
  std::array<float, WINDOW> wait_{};
  int next_ = 0;
  int filled_ = 0;
};

}  // namespace cb::render
