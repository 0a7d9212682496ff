// Finding components on an object and below it, and exact-type tests.
#include <gtest/gtest.h>

#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"
#include "support/Probe.h"

namespace cb {
namespace {

using test::Probe;

// A derived probe: found as a Probe, but its exact type is its own.
class SubProbe : public Probe {
  CB_COMPONENT(SubProbe, Probe)
};
CB_DEFINE_COMPONENT(SubProbe)
void SubProbe::Reflect(TypeBuilder<SubProbe>&) {}

TEST(GameObject, ComponentsInChildrenSkipInactiveObjectsUnlessAsked) {
  World world;
  GameObject& root = world.CreateObject("root");
  GameObject& a = world.CreateObject("a", &root.transform());
  GameObject& a1 = world.CreateObject("a1", &a.transform());
  GameObject& b = world.CreateObject("b", &root.transform());
  auto label = [](GameObject& g, std::string l) { g.AddComponent<Probe>()->label = std::move(l); };
  label(root, "root");
  label(a, "a");
  label(a1, "a1");
  label(b, "b");
  auto* disabled = b.AddComponent<Probe>();
  disabled->label = "b-disabled";
  disabled->SetEnabled(false);
  a.SetActive(false);  // a1 is active itself but inactive in the hierarchy

  auto collect = [&](GameObject& from, bool includeInactive) {
    std::vector<Probe*> out;
    from.GetComponentsInChildren(out, includeInactive);
    std::string s;
    for (Probe* p : out) s += p->label + " ";
    return s;
  };
  EXPECT_EQ(collect(root, false), "root b b-disabled ");
  EXPECT_EQ(collect(root, true), "root a a1 b b-disabled ");  // depth first, in child order
  EXPECT_EQ(collect(a, false), "");
  EXPECT_EQ(collect(a, true), "a a1 ");
  EXPECT_EQ(a.GetComponentInChildren<Probe>(), nullptr);
  EXPECT_EQ(a.GetComponentInChildren<Probe>(true)->label, "a");
  EXPECT_EQ(a1.GetComponentInParent<Probe>()->label, "a1");
  EXPECT_EQ(b.GetComponent<Probe>()->label, "b");

  // A component marked for destruction is no longer found.
  world.Destroy(*b.GetComponent<Probe>());
  EXPECT_EQ(b.GetComponent<Probe>()->label, "b-disabled");
}

TEST(GameObject, ExactTypeTellsADerivedComponentFromItsBase) {
  World world;
  GameObject& g = world.CreateObject("g");
  auto* sub = g.AddComponent<SubProbe>();
  auto* plain = g.AddComponent<Probe>();
  EXPECT_EQ(g.GetComponent<Probe>(), sub) << "a derived type is found as its base";
  EXPECT_EQ(&sub->Type(), &SubProbe::StaticType());
  EXPECT_NE(&sub->Type(), &Probe::StaticType());
  EXPECT_TRUE(sub->Type().IsA(Probe::StaticType()));
  EXPECT_FALSE(plain->Type().IsA(SubProbe::StaticType()));
  EXPECT_EQ(SubProbe::StaticType().name(), "SubProbe");
  EXPECT_EQ(TypeRegistry::Find("SubProbe"), &SubProbe::StaticType());
  // Copies keep the exact type.
  GameObject& copy = world.Instantiate(g);
  EXPECT_EQ(&copy.components()[0]->Type(), &SubProbe::StaticType());
  EXPECT_EQ(&copy.components()[1]->Type(), &Probe::StaticType());
}

}  // namespace
}  // namespace cb
