// UILootItem: one row of the loot list: the icon of a carried kind and how many are carried.
#pragma once

#include <string>

#include "platform/scene/Component.h"

namespace cb {

class UIImage;
class UIText;

class UILootItem : public Component {
  CB_COMPONENT(UILootItem, Component)
 public:
  Ref<UIImage> image;
  Ref<UIText> count_text;

  void SetUIitem(const std::string& sprite, int count);
};

}  // namespace cb
