// Renderers as data: their lists, matrices and blend shapes; particle effects played, detached and
// reproduced from a seed.
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/scene/World.h"
#include "platform/visual/MeshRenderer.h"
#include "platform/visual/ParticleSystem.h"
#include "platform/visual/SkinnedMeshRenderer.h"
#include "platform/visual/VisualRegistry.h"

namespace cb {
namespace {

TEST(Renderers, ListedWhileVisibleAndDrawnWithTheirOwnOffsetAndSize) {
  World world;
  GameObject& g = world.CreateObject("crate");
  g.transform().SetPosition({1, 0, 2});
  auto* mesh = g.AddComponent<MeshRenderer>();
  mesh->center = {0, 0.5f, 0};
  mesh->size = {2, 1, 2};
  // Held by reference, so each later check reads the registry's live list without asking for it
  // again.
  const auto& list = world.GetSystem<VisualRegistry>().meshRenderers();
  ASSERT_EQ(list.size(), 1u);
  const Vec4 top = mesh->worldMatrix() * Vec4(0.5f, 0.5f, 0.5f, 1.0f);  // a corner of the unit cube
  EXPECT_FLOAT_EQ(top.x, 2.0f);
  EXPECT_FLOAT_EQ(top.y, 1.0f);
  EXPECT_FLOAT_EQ(top.z, 3.0f);

  g.SetActive(false);
  EXPECT_TRUE(list.empty()) << "hidden objects are not drawn";
  g.SetActive(true);
  mesh->SetEnabled(false);
  EXPECT_TRUE(list.empty()) << "a disabled renderer is not drawn";
  // Enabled again first, so that the empty list at the end is the work of Destroy and not of the
  // disabled flag.
  mesh->SetEnabled(true);
  world.Destroy(g);
  // The list is read after a Step here, while hiding and disabling are checked straight after the
  // call.
  world.Step(1.0f / 60.0f);
  EXPECT_TRUE(list.empty());
}

// Weights run to 100, so 50 goes half way from 1 to the shape's full scale: 1 + (1.5 - 1) * 0.5 =
// 1.25. The world matrix carries that scale as well, which puts the side at 0.5 * 1.25 = 0.625.
TEST(Renderers, BlendShapeWeightsSwellTheBodyAndBadIndicesAreIgnored) {
  World world;
  GameObject& g = world.CreateObject("inmate");
  auto* body = g.AddComponent<SkinnedMeshRenderer>();
  body->shape = PrimitiveShape::Capsule;
  body->blendShapes.push_back({"Strong", {1.5f, 1.0f, 1.5f}, 0.0f});
  EXPECT_EQ(world.GetSystem<VisualRegistry>().meshRenderers().size(), 1u) << "listed with the meshes";

  body->SetBlendShapeWeight(0, 50.0f);
  EXPECT_FLOAT_EQ(body->GetBlendShapeWeight(0), 50.0f);
  EXPECT_FLOAT_EQ(body->blendedScale().x, 1.25f);
  EXPECT_FLOAT_EQ((body->worldMatrix() * Vec4(0.5f, 0, 0, 1)).x, 0.625f);

  // With one shape, 3 lies past the end and -1 before the start. Both bad writes share a single
  // warning that names the object; reading a bad index gives 0, and looking up an unknown name
  // gives -1.
  LogCapture log;
  body->SetBlendShapeWeight(3, 10.0f);
  body->SetBlendShapeWeight(-1, 10.0f);
  EXPECT_EQ(log.lines().size(), 1u) << "one warning, not one per frame";
  EXPECT_TRUE(log.Contains("inmate"));
  EXPECT_FLOAT_EQ(body->GetBlendShapeWeight(3), 0.0f);
  EXPECT_EQ(body->GetBlendShapeIndex("Strong"), 0);
  EXPECT_EQ(body->GetBlendShapeIndex("Weak"), -1);
}

struct Snapshot {
  std::vector<Vec3> positions;
  // Compares the positions exactly, with no tolerance, so two runs are equal only if they match to
  // the last bit.
  bool operator==(const Snapshot&) const = default;
};

// Each call builds a world of its own, so the seed is the only input that differs between runs.
// The positions are copied out because the particles go with the world when the function returns.
Snapshot RunPuff(std::uint64_t seed) {
  WorldConfig config;
  config.seed = seed;
  World world(std::move(config));
  auto* puff = world.CreateObject("puff").AddComponent<ParticleSystem>();
  puff->burstCount = 8;
  puff->shapeRadius = 0.5f;
  puff->Play();
  for (int i = 0; i < 10; ++i) world.Step(1.0f / 60.0f);
  Snapshot s;
  for (int i = 0; i < puff->particleCount(); ++i) s.positions.push_back(puff->particle(i).position);
  return s;
}

TEST(ParticleSystem, SameSeedSameParticlesOtherSeedOtherParticles) {
  const Snapshot a = RunPuff(7), b = RunPuff(7), c = RunPuff(8);
  // Checked first, since two empty snapshots would also compare equal and prove nothing.
  ASSERT_EQ(a.positions.size(), 8u);
  EXPECT_EQ(a, b);
  EXPECT_FALSE(a == c);
}

TEST(ParticleSystem, RunsItsCourseThenStopsAndHonoursTheBufferAndStopAction) {
  World world;
  GameObject& g = world.CreateObject("sparks");
  auto* fx = g.AddComponent<ParticleSystem>();
  fx->burstCount = 30;
  fx->maxParticles = 12;
  fx->duration = 0.5f;
  fx->startLifetime = 0.25f;
  // Without a rate the burst is the only source, which makes the counts below exact: 12 after
  // Play, 0 once 0.3 s has passed the 0.25 s lifetime.
  fx->rateOverTime = 0.0f;
  fx->stopAction = ParticleStopAction::Disable;
  EXPECT_FALSE(fx->isPlaying());
  fx->Play();
  EXPECT_EQ(fx->particleCount(), 12) << "the burst is cut to the buffer";
  EXPECT_TRUE(fx->isPlaying());
  fx->Simulate(0.3f);
  EXPECT_EQ(fx->particleCount(), 0) << "all lived 0.25 s";
  EXPECT_TRUE(fx->isPlaying()) << "still inside its 0.5 s cycle";
  fx->Simulate(0.3f);
  EXPECT_FALSE(fx->isPlaying());
  EXPECT_FALSE(g.activeSelf()) << "stop action Disable hides the object";

  // Looping: a burst at every cycle, with the rate in between.
  g.SetActive(true);
  // The stop action ended the effect and hid its object, hence the SetActive above and the new
  // Play below. The buffer is raised so that it cannot cut the expected 16.
  fx->maxParticles = 100;
  fx->looping = true;
  fx->burstCount = 2;
  fx->rateOverTime = 10.0f;
  // Outlasts the 1.1 s simulated below, so no particle dies and the count equals everything
  // emitted.
  fx->startLifetime = 10.0f;
  fx->Play();
  for (int i = 0; i < 10; ++i) fx->Simulate(0.1f);  // 1 s: two cycles
  EXPECT_EQ(fx->particleCount(), 2 + 10 + 2 + 2) << "burst, rate for 1 s, two more bursts";
  fx->Stop();
  // At 10 per second this step would bring a 17th particle if emission were still running.
  fx->Simulate(0.1f);
  EXPECT_EQ(fx->particleCount(), 16) << "stopping emits nothing more; live particles stay";
}

TEST(ParticleSystem, AnOversizedBufferFromALevelFileIsCutWithAWarning) {
  World world;
  GameObject& g = world.CreateObject("steam");
  auto* fx = g.AddComponent<ParticleSystem>();
  fx->maxParticles = 2000000000;
  // The burst asks for more than the cap, so the count shows the cap at work and not the size of
  // the burst.
  fx->burstCount = ParticleSystem::MAX_PARTICLES + 5;
  LogCapture log;
  fx->Play();
  EXPECT_EQ(fx->particleCount(), ParticleSystem::MAX_PARTICLES);
  EXPECT_TRUE(log.Contains("'steam': maxParticles 2000000000 is more than"));
  fx->Play();
  EXPECT_EQ(log.lines().size(), 1u) << "warned once";
}

TEST(ParticleSystem, DetachedEffectKeepsPlayingWhereItIsWhenItsParentGoes) {
  World world;
  GameObject& coin = world.CreateObject("coin");
  coin.transform().SetPosition({4, 1, 0});
  GameObject& effectObject = world.CreateObject("effect", &coin.transform());
  auto* fx = effectObject.AddComponent<ParticleSystem>();
  fx->startLifetime = 1.0f;
  fx->stopAction = ParticleStopAction::Destroy;
  // Follows the object's lifetime: it tests false once the object is destroyed, when the plain
  // reference may no longer be used.
  Ref<GameObject> effectRef(&effectObject);

  fx->Play();
  // Has to come before the coin is hidden and destroyed, because as its child the effect would go
  // with it.
  fx->Detach();
  coin.SetActive(false);
  world.Destroy(coin);
  world.Step(0.1f);
  ASSERT_TRUE(effectRef);
  EXPECT_TRUE(fx->isPlaying());
  EXPECT_EQ(effectObject.transform().parent(), nullptr);
  EXPECT_FLOAT_EQ(effectObject.transform().position().x, 4.0f) << "stays where it was";
  // Together with the step above this makes 1.3 s, past the 1 s lifetime of the particles.
  for (int i = 0; i < 12; ++i) world.Step(0.1f);
  EXPECT_FALSE(effectRef) << "stop action Destroy removes it when the last particle dies";
}

}  // namespace
}  // namespace cb
