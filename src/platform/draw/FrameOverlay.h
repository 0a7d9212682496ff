// The F3 overlay: CPU time of building the frame's draw lists, the frame time and the draw counts,
// averaged over the last second so the numbers can be read.
#pragma once

#include <array>

namespace cb::render {

struct DrawList;

class FrameOverlay {
 public:
  bool visible = false;

  // Records this frame's numbers and, when visible, adds the overlay to the HUD of `list`.
  void Add(DrawList& list, float buildMs, float frameMs, int meshCount);

 private:
  static constexpr int WINDOW = 60;
  std::array<float, WINDOW> build_{};
  std::array<float, WINDOW> frame_{};
  int next_ = 0;
  int filled_ = 0;
};

}  // namespace cb::render
