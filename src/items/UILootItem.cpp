#include "items/UILootItem.h"

#include <string>

#include "platform/scene/TypeInfo.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"

namespace cb {

CB_DEFINE_COMPONENT(UILootItem)

void UILootItem::Reflect(TypeBuilder<UILootItem>& t) {
  t.Field("image", &UILootItem::image).Field("count_text", &UILootItem::count_text);
}

void UILootItem::SetUIitem(const std::string& sprite, int count) {
  if (UIImage* i = image.Get()) i->SetSprite(sprite);
  if (UIText* c = count_text.Get()) c->SetText(std::to_string(count));
}

}  // namespace cb
