// The order of a window's frame. One after another, a frame reads input, steps the world, builds its
// draw list, issues it to the GPU and swaps, and at the swap the CPU waits while the GPU (or a software
// rasteriser's threads) makes the picture. Overlapped, the frame just issued is shown only after the
// next frame has read its input and stepped: the GPU draws frame N while the CPU steps frame N+1. One
// frame is in flight, never more, and each frame's draw list is built from its own step, before the
// next step changes anything.
//
// The pipeline decides only the order; what each piece does is the front end's (`Stages`), so the
// order can be checked without a window.
#pragma once

namespace cb::render {

class FramePipeline {
 public:
  // How a frame left its drawing stage.
  enum class Drawn {
    Issued,  // issued and flushed: it may be shown after the next frame's step
    Show,    // show it before anything else happens (its pixels were read for a picture to be written)
    Last,    // show it, and the run is over
  };

  // What a frame does, in the pieces the pipeline puts in order.
  class Stages {
   public:
    virtual ~Stages() = default;
    // Events and input of the next frame. False when the game ends before that frame steps.
    virtual bool Begin() = 0;
    virtual void Step() = 0;
    // Builds the draw list from the state just stepped and issues it to the GPU.
    virtual Drawn Draw() = 0;
    // The swap: shows the frame issued last.
    virtual void Present() = 0;
  };

  explicit FramePipeline(bool overlap) : overlap_(overlap) {}

  // One frame. False when the run is over: Begin said so (a frame in flight is left for Finish), or
  // the frame drawn was the last (it has been shown).
  bool Frame(Stages& stages);
  // Shows the frame still in flight, if there is one.
  void Finish(Stages& stages);

  bool overlapped() const { return overlap_; }
  bool inFlight() const { return inFlight_; }
  long long framesShown() const { return shown_; }

 private:
  void Show(Stages& stages);

  bool overlap_;
  bool inFlight_ = false;
  long long shown_ = 0;
};

}  // namespace cb::render
