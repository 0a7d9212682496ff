/*
 * Picks which sub-level of a loaded level is played: gathers those below the root, switches them
 * all off, then switches the chosen one on and copies its coin goal.
 */
#include "flow/Level.h"

#include <string>

#include "flow/SubLevel.h"
#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeInfo.h"

namespace cb {

CB_DEFINE_COMPONENT(Level)

void Level::Reflect(TypeBuilder<Level>& t) {
  t.Field("coinsCount", &Level::coinsCount)
      .Field("containedSubLevels", &Level::containedSubLevels)
      .Field("currentSubLevel", &Level::currentSubLevel);
}

void Level::LoadLevel(const LevelInfo* info, int indexSubLevel, bool preview) {
  (void)info;
  (void)preview;
  std::vector<SubLevel*> found;
  // Inactive ones must be included, since a repeated call would otherwise miss those switched off
  // earlier.
  gameObject().GetComponentsInChildren(found, /*includeInactive=*/true);
  containedSubLevels.clear();
  for (SubLevel* s : found) containedSubLevels.emplace_back(s);
  for (SubLevel* s : found) s->gameObject().SetActive(false);

  // The index is zero-based: with 3 sub-levels, 0 to 2 are valid. Everything is already off here,
  // so a bad index leaves nothing active.
  if (indexSubLevel < 0 || indexSubLevel >= static_cast<int>(found.size())) {
    Log::Error("level '" + gameObject().name() + "' has " + std::to_string(found.size()) +
               " sub-levels, so sub-level " + std::to_string(indexSubLevel) + " cannot be played");
    currentSubLevel = {};
    coinsCount = 0;
    return;
  }
  SubLevel* current = found[static_cast<std::size_t>(indexSubLevel)];
  currentSubLevel = Ref<SubLevel>(current);
  current->gameObject().SetActive(true);
  coinsCount = current->coinsCount;
}

}  // namespace cb
