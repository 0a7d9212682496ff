// Items: one item kind (coin, soap, basketball, hammer...) and the object copied whenever an item is
// made, carried, flown or delivered. The kind is a plain integer chosen by the level's item templates.
#pragma once

#include <string>

#include "game/ItemGrid.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace cb {

class Camera;
class IReceiver;
class SpriteRenderer;

class Items : public Component {
  CB_COMPONENT(Items, Component)
 public:
  ItemGrid itemGrid;      // the stack record while this is a carried item; empty gfx until then
  int ID = 0;             // the item kind
  int Layer = 0;          // a per-template tag copied into the stack record
  int AddCount = 1;       // units one delivery of this object is worth
  std::string sprite;     // shown by the object's own sprite renderer
  std::string uiSprite;   // icon of this kind in the loot list
  Ref<SpriteRenderer> spriteRenderer;  // where `sprite` is shown
  Ref<GameObject> Gfx;    // the model copied to show one unit in a carried stack
  bool LookCam = true;    // turn to face the main camera every frame
  Ref<Camera> cam;        // the main camera, looked up when the object is created

  void SetSprite(const std::string& image);
  Ref<GameObject> GetGFXPrefab() const { return Gfx; }
  const std::string& GetUISprite() const { return uiSprite; }
  void DoDestroy();
  // Hands this item to `receiver` (which copies what it needs during the call), then destroys it.
  void OnReachedDistination(IReceiver& receiver);

  void Awake() override;
  void Start() override;
  void Update() override;
};

}  // namespace cb
