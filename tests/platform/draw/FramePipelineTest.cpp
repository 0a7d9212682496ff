// The window frame's order, played on a fake front end that writes down each stage: the picture of
// frame N goes out after frame N+1 has stepped and before N+1 is issued, one frame in flight at most,
// and frames whose pixels are read, the first and the last go out at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/draw/FramePipeline.h"

namespace cb {
namespace {

using Drawn = render::FramePipeline::Drawn;

// Writes "B1 S1 D1 P0 " and so on: Begin, Step and Draw with the frame's number, Present with the
// number of the frame it shows (the oldest drawn and not yet shown).
struct Recorder : render::FramePipeline::Stages {
  std::vector<Drawn> draws;  // what each frame's Draw answers
  int endAt = -1;            // Begin answers false for this frame
  int begun = -1, drawn = 0, shown = 0;
  std::string log;

  bool Begin() override {
    ++begun;
    if (begun == endAt) return false;
    log += "B" + std::to_string(begun) + " ";
    return true;
  }
  void Step() override { log += "S" + std::to_string(begun) + " "; }
  Drawn Draw() override {
    log += "D" + std::to_string(begun) + " ";
    ++drawn;
    return draws[begun];
  }
  void Present() override {
    EXPECT_LT(shown, drawn) << "shown before it was drawn";
    log += "P" + std::to_string(shown++) + " ";
  }
};

TEST(FramePipelineTest, OrdersEachFrameAsItsModeSays) {
  const Drawn I = Drawn::Issued, S = Drawn::Show, L = Drawn::Last;
  struct Case {
    const char* what;
    bool overlap;
    std::vector<Drawn> draws;
    int endAt;
    const char* log;
  };
  const Case cases[] = {
      {"one after another", false, {I, I, L}, -1, "B0 S0 D0 P0 B1 S1 D1 P1 B2 S2 D2 P2 "},
      {"overlapped: the first at once, then each after the next step",
       true,
       {I, I, I, L},
       -1,
       "B0 S0 D0 P0 B1 S1 D1 B2 S2 P1 D2 B3 S3 P2 D3 P3 "},
      {"a frame whose pixels are read goes out before the next input",
       true,
       {I, I, S, I, L},
       -1,
       "B0 S0 D0 P0 B1 S1 D1 B2 S2 P1 D2 P2 B3 S3 D3 B4 S4 P3 D4 P4 "},
      {"the game ends before a frame steps: the one in flight waits for Finish",
       true,
       {I, I, I},
       2,
       "B0 S0 D0 P0 B1 S1 D1 P1 "},
      {"a one-frame run", true, {L}, -1, "B0 S0 D0 P0 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Recorder r;
    r.draws = c.draws;
    r.endAt = c.endAt;
    render::FramePipeline pipeline(c.overlap);
    int frames = 0;
    while (pipeline.Frame(r)) {
      ++frames;
      EXPECT_LE(r.drawn - r.shown, 1) << "more than one frame in flight";
      ASSERT_LT(frames, 10);
    }
    pipeline.Finish(r);
    EXPECT_EQ(r.log, c.log);
    EXPECT_EQ(r.shown, r.drawn) << "a frame drawn and never shown";
    EXPECT_EQ(pipeline.framesShown(), r.shown);
    EXPECT_FALSE(pipeline.inFlight());
  }
}

}  // namespace
}  // namespace cb
