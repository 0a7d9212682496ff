/*
 * Fills one loot row with a count and a picture, taken either from a drawn icon whose object name
 * equals the sprite or from the general image.
 */
#include "items/UILootItem.h"

#include <string>

#include "platform/scene/GameObject.h"
#include "platform/scene/TypeInfo.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"

namespace cb {

CB_DEFINE_COMPONENT(UILootItem)

void UILootItem::Reflect(TypeBuilder<UILootItem>& t) {
  t.Field("image", &UILootItem::image).Field("count_text", &UILootItem::count_text).Field("icons", &UILootItem::icons);
}

void UILootItem::SetUIitem(const std::string& sprite, int count) {
  bool drawn = false;
  for (const Ref<GameObject>& icon : icons)
    if (GameObject* g = icon.Get()) {
      const bool mine = !sprite.empty() && g->name() == sprite;
      g->SetActive(mine);
      drawn = drawn || mine;
    }
  // The sprite is set even when the image is then hidden; the image shows again once a later kind
  // matches no icon.
  if (UIImage* i = image.Get()) {
    i->SetSprite(sprite);
    i->SetEnabled(!drawn);
  }
  if (UIText* c = count_text.Get()) c->SetText(std::to_string(count));
}

}  // namespace cb
