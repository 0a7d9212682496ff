// The F3 overlay's text stays inside its own line buffer whatever the numbers.
#include <gtest/gtest.h>

#include "platform/draw/DrawList.h"
#include "platform/draw/FrameOverlay.h"

namespace cb {
namespace {

TEST(FrameOverlayTest, HugeTimesAreCutToTheLineNotReadPastIt) {
  render::DrawList list;
  render::FrameOverlay overlay;
  overlay.visible = true;
  overlay.Add(list, 3.0e38f, 3.0e38f, 3.0e38f, 3.0e38f, 2000000000);
  ASSERT_EQ(list.hudTexts.size(), 1u);
  const std::string_view text = list.TextOf(list.hudTexts[0]);
  EXPECT_LT(text.size(), 256u);
  EXPECT_EQ(text.rfind("frame ", 0), 0u);
}

TEST(FrameOverlayTest, HiddenAddsNothing) {
  render::DrawList list;
  render::FrameOverlay overlay;
  overlay.Add(list, 1.0f, 16.0f, 0.5f, 2.0f, 10);
  EXPECT_TRUE(list.hudQuads.empty());
  EXPECT_TRUE(list.hudTexts.empty());
}

}  // namespace
}  // namespace cb
