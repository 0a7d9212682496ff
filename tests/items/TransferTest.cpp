// Transfer flights: bundles, launch and landing order, the completion after the last landing, moving
// and vanishing end points.
#include <gtest/gtest.h>

#include "items/ItemsFixture.h"
#include "platform/core/Log.h"

namespace cb {
namespace {

using test::Catcher;
using test::ItemsWorld;

struct FlightWorld : ItemsWorld {
  GameObject& giver = world.CreateObject("giver");
  Catcher& catcher = MakeReceiver(Vec3(3.0f, 0.0f, 0.0f));
  int completions = 0;

  void Fly(int count, int kind = 0) {
    transfers->DoTransfers(&giver.transform(), catcher.fromTrans.Get(), *templates[static_cast<std::size_t>(kind)],
                           count, &catcher, [this] { ++completions; });
  }
};

TEST(TransferManager, SplitsLargeCountsIntoBundlesOfMaxCount) {
  struct Case {
    int count;
    std::vector<std::string> landed;
  };
  const std::vector<std::string> nineteenOnes(19, "0:1");
  const Case cases[] = {
      {0, {}},
      {7, std::vector<std::string>(7, "0:1")},
      {19, nineteenOnes},
      {20, {"0:20"}},
      {41, {"0:20", "0:20", "0:1"}},
      {45, {"0:20", "0:20", "0:5"}},
      {60, {"0:20", "0:20", "0:20"}},
  };
  for (const Case& c : cases) {
    FlightWorld w;
    LogCapture log;
    w.Fly(c.count);
    EXPECT_EQ(log.Count("Count : " + std::to_string(c.landed.size())), 1) << c.count;
    w.Seconds(12.0f);
    EXPECT_EQ(w.catcher.got, c.landed) << c.count;
    EXPECT_EQ(w.completions, 1) << c.count;
    EXPECT_TRUE(w.transfers->transferBuffers.empty()) << c.count;
  }
}

TEST(TransferManager, ItemsLandInLaunchOrderAndTheFlightCompletesOneUpdateAfterTheLast) {
  FlightWorld w;
  w.transfers->v_DelayStep = 0.25f;
  w.transfers->TransferDuration = 0.25f;
  w.Fly(3);
  // Each frame a quarter second: item i lands at the update where the clock reaches 0.25 * (i + 1).
  std::vector<std::size_t> landedAfter;
  for (int frame = 1; frame <= 5; ++frame) {
    w.world.Step(0.25f);
    landedAfter.push_back(w.catcher.got.size());
    if (frame < 4) {
      EXPECT_EQ(w.completions, 0) << "frame " << frame;
    }
  }
  EXPECT_EQ(landedAfter, (std::vector<std::size_t>{1, 2, 3, 3, 3}));
  EXPECT_EQ(w.completions, 1);
}

TEST(TransferManager, FlightFollowsAMovingEndAndFreezesWhenAnEndIsGone) {
  FlightWorld w;
  w.transfers->transitionYCurve = Curve::Constant(0.5f);
  w.transfers->v_MaxHeight = 2.0f;
  w.Fly(2);
  Items* first = w.transfers->transferBuffers[0]->itemTransferBuffers[0].item.Get();
  Items* second = w.transfers->transferBuffers[0]->itemTransferBuffers[1].item.Get();
  w.world.Step(0.25f);  // halfway, lifted by the curve times the height scale
  EXPECT_NEAR(glm::length(first->transform().position() - Vec3(1.5f, 1.0f, 0.0f)), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::length(second->transform().position() - Vec3(0.0f, 1.0f, 0.0f)), 0.0f, 1e-5f);

  w.catcher.transform().SetPosition(Vec3(0.0f, 0.0f, 6.0f));
  w.world.Step(0.25f);  // lands exactly on the moved end, plus the curve's value at 1
  ASSERT_EQ(w.catcher.at.size(), 1u);
  EXPECT_NEAR(glm::length(w.catcher.at[0] - Vec3(0.0f, 1.0f, 6.0f)), 0.0f, 1e-5f);
  // The second one is on its way when its start point disappears: it hangs there and never lands.
  w.world.Step(0.125f);
  const Vec3 hanging = second->transform().position();
  EXPECT_NEAR(glm::length(hanging - Vec3(0.0f, 1.0f, 1.5f)), 0.0f, 1e-5f);
  w.world.DestroyImmediate(w.giver);
  w.Seconds(3.0f);
  EXPECT_EQ(w.catcher.got.size(), 1u);
  EXPECT_EQ(w.completions, 0);
  EXPECT_FALSE(second->gameObject().isDestroyed());
  EXPECT_EQ(second->transform().position(), hanging);
}

TEST(TransferManager, ItemsDestroyedElsewhereCountAsGoneAndAFlightWithoutItsEndNeverCompletes) {
  FlightWorld w;
  w.Fly(2);
  w.transfers->transferBuffers[0]->itemTransferBuffers[1].item->DoDestroy();
  w.Seconds(2.0f);
  EXPECT_EQ(w.catcher.got, (std::vector<std::string>{"0:1"}));
  EXPECT_EQ(w.completions, 1);

  FlightWorld v;
  v.Fly(1);
  v.world.DestroyImmediate(v.catcher.gameObject());  // its landing point goes with it: the flight freezes
  v.Seconds(2.0f);
  EXPECT_EQ(v.completions, 0);
}

}  // namespace
}  // namespace cb
