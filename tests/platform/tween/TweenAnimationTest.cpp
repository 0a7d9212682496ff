// Tweens authored on objects: autoplay, forward and backwards from where they are, registration.
#include <gtest/gtest.h>

#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"
#include "platform/tween/TweenAnimation.h"
#include "platform/tween/TweenTypes.h"

namespace cb {
namespace {

// A step of 0.25 is exact in binary, so four frames add up to exactly one second and the expected
// positions carry no rounding from time.
void Frames(World& world, int frames, float dt = 0.25f) {
  for (int i = 0; i < frames; ++i) world.Step(dt);
}

// A single tween is driven both ways. With a linear second from 0 to 1, two frames forward reach
// 0.5 and one frame back gives 0.25. Turning round must continue from the current scale and not
// jump to either end.
TEST(TweenAnimation, PanelShowsForwardAndHidesBackwardsFromWhereItIs) {
  World world;
  GameObject& panel = world.CreateObject("panel");
  panel.transform().SetLocalScale(Vec3(0));
  auto* a = panel.AddComponent<TweenAnimation>();
  a->animationType = TweenAnimationType::Scale;
  a->endValue = Vec3(1);
  a->duration = 1.0f;
  a->easeType = Ease::Linear;
  a->autoPlay = false;
  Frames(world, 4);
  EXPECT_FLOAT_EQ(panel.transform().localScale().x, 0.0f);

  a->DOPlayForward();
  Frames(world, 2);
  EXPECT_NEAR(panel.transform().localScale().x, 0.5f, 1e-4f);
  a->DOPlayBackwards();  // the player left half way through the show
  Frames(world, 1);
  EXPECT_NEAR(panel.transform().localScale().x, 0.25f, 1e-4f);
  // One frame would be enough to reach zero. The extra ones check that the scale stops at the
  // start value instead of going below it.
  Frames(world, 4);
  EXPECT_NEAR(panel.transform().localScale().x, 0.0f, 1e-4f);
  a->DOPlayForward();  // and back again: the same tween plays again
  Frames(world, 8);
  EXPECT_NEAR(panel.transform().localScale().x, 1.0f, 1e-4f);
  EXPECT_TRUE(a->tween().IsComplete());
}

TEST(TweenAnimation, AutoPlayFromZeroGrowsToTheAuthoredScaleAndRunsItsActions) {
  World world;
  GameObject& soap = world.CreateObject("soap");
  soap.transform().SetLocalScale(Vec3(2));
  auto* a = soap.AddComponent<TweenAnimation>();
  a->endValue = Vec3(0);
  // With isFrom the roles are swapped: endValue is where the tween starts, and the object's own
  // scale of 2 is where it ends. Over half a second, one frame gives 1 and the second gives 2.
  a->isFrom = true;
  a->duration = 0.5f;
  a->easeType = Ease::Linear;
  // The completion action pokes another object's method by name, as a scene file would bind it.
  GameObject& other = world.CreateObject("other");
  // An action is a target handle, a method found by name in the type's registry and an argument.
  // Here it amounts to calling SetActive(false) on the other object once the tween completes.
  Action act;
  act.target = other.handle();
  act.method = TypeRegistry::GameObjectType().FindMethod("SetActive");
  act.arg.b = false;
  ASSERT_NE(act.method, nullptr);
  a->onComplete.Add(act);

  Frames(world, 1);  // first frame: starts at zero, grows a quarter second's worth
  EXPECT_NEAR(soap.transform().localScale().x, 1.0f, 1e-4f);
  Frames(world, 1);
  EXPECT_NEAR(soap.transform().localScale().x, 2.0f, 1e-4f);
  EXPECT_FALSE(other.activeSelf());
}

TEST(TweenAnimation, RegisteredWithItsFieldsAndMethods) {
  // Registration must come first, since the lookup by name below finds the type only in the
  // registry. Renaming one of these fields or methods breaks this test, as they are looked up as
  // text.
  RegisterTweenTypes();
  const TypeInfo* t = TypeRegistry::Find("TweenAnimation");
  ASSERT_NE(t, nullptr);
  for (const char* f : {"animationType", "endValue", "duration", "easeType", "loops", "loopType", "isRelative"})
    EXPECT_NE(t->FindField(f), nullptr) << f;
  for (const char* m : {"DOPlayForward", "DOPlayBackwards", "DORestart", "DOPause"})
    EXPECT_NE(t->FindMethod(m), nullptr) << m;
}

TEST(TweenAnimation, DestroyedObjectTakesItsTweenAlong) {
  World world;
  GameObject& g = world.CreateObject("sign");
  auto* a = g.AddComponent<TweenAnimation>();
  a->animationType = TweenAnimationType::LocalRotate;
  a->endValue = {0, 0, 360};
  a->beyond360 = true;
  a->isRelative = true;
  a->loops = -1;
  Frames(world, 2);
  // The handle is copied out while the component still exists. After Destroy the pointer must not
  // be used any more, but the handle can still be asked and has to answer that its tween is gone.
  TweenHandle h = a->tween();
  EXPECT_TRUE(h.IsPlaying());
  world.Destroy(g);
  Frames(world, 2);
  EXPECT_FALSE(h.IsActive());
}

}  // namespace
}  // namespace cb
