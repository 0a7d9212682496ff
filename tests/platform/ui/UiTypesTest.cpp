// Scene files reach the widgets by name: each type, the fields designers write and the methods action
// lists call.
#include <gtest/gtest.h>

#include "platform/scene/World.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIText.h"
#include "platform/ui/UiTypes.h"
#include "platform/visual/VisualTypes.h"

namespace cb {
namespace {

// These tests reach widgets through the type registry, by string, and not through their C++
// classes. The first registers the UI and visual types, then looks up a type, a field and, where
// given, a method for each table row. The second binds a button to a label's method by name,
// clicks it, and repeats the click on an instantiated copy.
TEST(UiTypes, EveryWidgetAndVisualIsFoundByTheNamesScenesUse) {
  RegisterUiTypes();
  RegisterVisualTypes();
  struct Case {
    const char* type;
    const char* field;
    const char* method;  // may be null
  };
  const Case cases[] = {
      {"Canvas", "referenceResolution", nullptr},
      {"RectTransform", "anchoredPosition", nullptr},
      {"UIText", "fontSize", "SetText"},
      {"UIImage", "fillAmount", "SetFillAmount"},
      {"UIButton", "onClick", "SetInteractable"},
      {"VerticalLayoutGroup", "spacing", "Rebuild"},
      {"WorldText", "text", "SetText"},
      {"WorldBar", "fillAmount", "SetFillAmount"},
      {"Camera", "fieldOfView", nullptr},
      {"Light", "intensity", nullptr},
      {"MeshRenderer", "shape", "SetEnabled"},
      {"SkinnedMeshRenderer", "blendShapes", nullptr},
      {"SpriteRenderer", "sprite", "SetSprite"},
      {"ParticleSystem", "burstCount", "Play"},
  };
  for (const Case& c : cases) {
    const TypeInfo* t = TypeRegistry::Find(c.type);
    // Stops the test on a missing type, because the checks below dereference the pointer.
    ASSERT_NE(t, nullptr) << c.type;
    EXPECT_FALSE(t->isAbstract()) << c.type;
    EXPECT_NE(t->FindField(c.field), nullptr) << c.type << "." << c.field;
    if (c.method) {
      EXPECT_NE(t->FindMethod(c.method), nullptr) << c.type << "." << c.method;
    }
  }
  EXPECT_TRUE(TypeRegistry::Find("UIGraphic")->isAbstract()) << "only its kinds are placed";
}

TEST(UiTypes, ActionListsSetLabelsAndCopiesKeepTheirButtonsWiring) {
  World world;
  GameObject& panel = world.CreateObject("panel");
  auto* label = panel.AddComponent<UIText>();
  auto* button = panel.AddComponent<UIButton>();
  Action a;
  a.target = label->handle();
  a.method = UIText::StaticType().FindMethod("SetText");
  // The string argument travels with the action and is handed to SetText when the button is
  // clicked.
  a.arg.s = "Level 1";
  button->onClick.Add(a);
  button->Click();
  EXPECT_EQ(label->text, "Level 1");

  // Emptied before copying, so the text found on the copy can only come from its own click.
  label->text.clear();
  // Instantiating redirects the action's target from the original label to its counterpart inside
  // the copy.
  GameObject& copy = world.Instantiate(panel);
  copy.GetComponent<UIButton>()->Click();
  EXPECT_EQ(copy.GetComponent<UIText>()->text, "Level 1") << "the copy's button sets the copy's label";
  EXPECT_EQ(label->text, "") << "not the original's";
}

}  // namespace
}  // namespace cb
