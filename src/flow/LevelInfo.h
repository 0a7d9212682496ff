// LevelInfo: one entry of the game manager's level table. Entry p plays in the scene
// levelSceneName + " " + (p / subLevelCount + 1) as sub-level p % subLevelCount; `looped` entries are
// drawn at random once the table is exhausted.
#pragma once

#include <functional>

#include "flow/ThemeInfo.h"
#include "platform/scene/Ref.h"
#include "platform/scene/TypeInfo.h"

namespace cb {

class Level;

struct LevelInfo {
  Ref<Level> reference;  // the level root loaded for this entry; empty before it arrives and once destroyed
  bool looped = false;
  ThemeInfo themeInfo;

  const ThemeInfo& levelTheme(bool preview) const {
    (void)preview;
    return themeInfo;
  }

  // Loads this entry's scene for table position `index`, additively; when it has arrived its level root
  // sits under the manager's level container, the old root of this entry is gone and `finishLoading`
  // runs. `preview` only remembers the old root and loads nothing.
  void LoadLevel(int index, std::function<void()> finishLoading, bool preview);
  // Clears the manager's levels and loads in preview mode: an authoring aid that loads nothing.
  void PreviewLevel();

  static void ReflectStruct(StructBuilder<LevelInfo>& b);
};

}  // namespace cb
