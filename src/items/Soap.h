// Soap: an item with no behaviour of its own; soap templates are of this type.
#pragma once

#include "game/Items.h"

namespace cb {

class Soap : public Items {
  CB_COMPONENT(Soap, Items)
};

}  // namespace cb
