/*
 * Keeps the last 60 frames' timings in ring buffers and, when visible, appends a panel with their
 * averages to the HUD lists. Samples are recorded even while hidden, so the numbers are already
 * averaged when the overlay is switched on. It should be called once per frame, after the lists it
 * counts are filled.
 */
#include "platform/draw/FrameOverlay.h"

#include <algorithm>
#include <cstdio>

#include "platform/draw/DrawList.h"

namespace cb::render {

void FrameOverlay::Add(DrawList& list, float buildMs, float frameMs, float stepMs, float waitMs, int meshCount) {
  build_[next_] = buildMs;
  frame_[next_] = frameMs;
  step_[next_] = stepMs;
  wait_[next_] = waitMs;
  // Slot 59 is followed by slot 0, overwriting the oldest sample. Until the ring is full, slots 0
  // to filled_ - 1 are the ones written, so the loop below reads no blank entries.
  next_ = (next_ + 1) % WINDOW;
  filled_ = std::min(filled_ + 1, WINDOW);
  if (!visible) return;

  float build = 0.0f, frame = 0.0f, worst = 0.0f, step = 0.0f, wait = 0.0f;
  for (int i = 0; i < filled_; ++i) {
    build += build_[i];
    frame += frame_[i];
    step += step_[i];
    wait += wait_[i];
    worst = std::max(worst, frame_[i]);
  }
  const float n0 = static_cast<float>(filled_);
  build /= n0;
  frame /= n0;
  step /= n0;
  wait /= n0;

  char line[256];  // on the stack: the overlay itself allocates nothing
  // The rate comes from the mean frame time, so 20 ms reads as 50 fps. Quads and labels are
  // counted before the overlay adds its own.
  const int n = std::snprintf(line, sizeof line, "frame %.1f ms (worst %.1f)   %.0f fps\n"
                              "step %.2f ms   draw lists %.2f ms   swap wait %.2f ms\n"
                              "%d meshes  %zu quads  %zu labels",
                              frame, worst, frame > 0.0f ? 1000.0f / frame : 0.0f, step, build, wait, meshCount,
                              list.worldQuads.size() + list.hudQuads.size(), list.worldTexts.size() + list.hudTexts.size());
  // A 960 pixel high screen gives 17.28; below about 778 pixels the floor of 14 takes over.
  const float size = std::max(14.0f, list.screenSize.y * 0.018f);
  const float pad = size * 0.5f;
  QuadDraw& bg = list.hudQuads.emplace_back();
  bg.min = {pad, list.screenSize.y - pad - size * 4.2f};
  bg.max = {list.screenSize.x - pad, list.screenSize.y - pad};
  bg.color = {0.05f, 0.07f, 0.12f, 0.72f};
  bg.radius = size * 0.4f;
  // Numbered before the text, so the panel is drawn beneath it.
  bg.order = list.NextOrder();
  // snprintf answers the length it wanted; a long line (a stalled frame's huge numbers) is cut at the buffer.
  const std::size_t length = std::min(static_cast<std::size_t>(std::max(n, 0)), sizeof line - 1);
  TextDraw& t = list.AddText(list.hudTexts, std::string_view(line, length));
  t.anchor = {pad * 2.0f, (bg.min.y + bg.max.y) * 0.5f};
  t.size = size;
  t.align = TextAlign::Left;
  t.color = {0.75f, 1.0f, 0.75f, 1.0f};
  t.shadow = false;
  t.order = list.NextOrder();
}

}  // namespace cb::render
