// UILootItem: one row of the loot list: the icon of a carried kind and how many are carried. The icon
// is `image` showing the kind's sprite, or, for a kind drawn in the row itself (a hammer from a head and
// a handle), the one of `icons` named after that sprite: it shows and `image` hides.
#pragma once

#include <string>
#include <vector>

#include "platform/scene/Component.h"

namespace cb {

class UIImage;
class UIText;

class UILootItem : public Component {
  CB_COMPONENT(UILootItem, Component)
 public:
  Ref<UIImage> image;
  Ref<UIText> count_text;
  std::vector<Ref<GameObject>> icons;  // drawn icons, each named after the sprite of the kind it stands for

  void SetUIitem(const std::string& sprite, int count);
};

}  // namespace cb
