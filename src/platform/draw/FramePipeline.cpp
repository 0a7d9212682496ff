#include "platform/draw/FramePipeline.h"

namespace cb::render {

void FramePipeline::Show(Stages& stages) {
  stages.Present();
  inFlight_ = false;
  ++shown_;
}

bool FramePipeline::Frame(Stages& stages) {
  if (!stages.Begin()) return false;
  stages.Step();
  // The picture issued last frame was made while this frame stepped; it goes out before the next one
  // is issued into the same buffer.
  if (inFlight_) Show(stages);
  const Drawn drawn = stages.Draw();
  // The first frame is shown as soon as it is drawn: nothing came before it to overlap with, and the
  // time to the first picture stays what it was.
  if (overlap_ && drawn == Drawn::Issued && shown_ > 0)
    inFlight_ = true;
  else
    Show(stages);
  return drawn != Drawn::Last;
}

void FramePipeline::Finish(Stages& stages) {
  if (inFlight_) Show(stages);
}

}  // namespace cb::render
