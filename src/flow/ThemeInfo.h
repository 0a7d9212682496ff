// ThemeInfo: the look of one entry of the level table. It is data only: the game keeps it with the
// entry and applies none of it; the world scenes carry their own look.
#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Ref.h"
#include "platform/scene/TypeInfo.h"

namespace cb {

class GameObject;

struct ThemeInfo {
  Ref<GameObject> surroundings;  // template of the surroundings, copied by whoever applies a theme
  // The engine draws flat colours, so a material is its colour.
  Color UndergroundMaterial{1.0f};
  Color GroundMaterial{1.0f};
  Color EnemeysMaterial{1.0f};
  Color PlayerMaterial{1.0f};
  std::vector<Color> PlayerBassballMaterials;
  std::vector<Color> EnemeysBassballMaterials;

  static void ReflectStruct(StructBuilder<ThemeInfo>& b) {
    b.Field("surroundings", &ThemeInfo::surroundings)
        .Field("UndergroundMaterial", &ThemeInfo::UndergroundMaterial)
        .Field("GroundMaterial", &ThemeInfo::GroundMaterial)
        .Field("EnemeysMaterial", &ThemeInfo::EnemeysMaterial)
        .Field("PlayerMaterial", &ThemeInfo::PlayerMaterial)
        .Field("PlayerBassballMaterials", &ThemeInfo::PlayerBassballMaterials)
        .Field("EnemeysBassballMaterials", &ThemeInfo::EnemeysBassballMaterials);
  }
};

}  // namespace cb
