#include "walls/WallGroupGlobal.h"

#include <algorithm>
#include <string>

#include "game/SavedProgress.h"
#include "platform/core/Log.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"
#include "walls/WallGroupGlobalManager.h"
#include "walls/WallGroupTrie.h"
#include "walls/WallHandler.h"

namespace cb {

CB_DEFINE_COMPONENT(WallGroupGlobal)

void WallGroupGlobal::Reflect(TypeBuilder<WallGroupGlobal>& t) {
  t.Field("ID", &WallGroupGlobal::ID)
      .Field("Save", &WallGroupGlobal::Save)
      .Field("wallHandlers", &WallGroupGlobal::wallHandlers)
      .Field("wallDestroyedHandlers", &WallGroupGlobal::wallDestroyedHandlers)
      .Field("TUTO", &WallGroupGlobal::TUTO)
      .Field("FreeWorkersPosition", &WallGroupGlobal::FreeWorkersPosition)
      .Field("OnWallBroken", &WallGroupGlobal::OnWallBroken)
      .Field("OnDirty", &WallGroupGlobal::OnDirty)
      .Field("OnFirstHit", &WallGroupGlobal::OnFirstHit)
      .Method("OnHit", &WallGroupGlobal::OnHit);
}

void WallGroupGlobal::Awake() { WallGroupGlobalManager::AddWallGroup(*this); }

void WallGroupGlobal::OnDestroy() { WallGroupGlobalManager::RemoveWallGroup(*this); }

void WallGroupGlobal::Start() { LoadData(); }

// Saved at the end of the frame of the break, so the broken wall and what its break changed (the guide
// arrow's next goal, say) reach the save together.
void WallGroupGlobal::LateUpdate() {
  if (!OnDirty) return;
  OnDirty = false;
  SaveData();
}

void WallGroupGlobal::OnHit() {
  if (OnFirstHit) return;
  OnFirstHit = true;
  if (GameObject* hint = TUTO.Get()) hint->SetActive(false);
}

void WallGroupGlobal::AddDestroyedWall(WallHandler& wall) {
  const auto at = std::find(wallHandlers.begin(), wallHandlers.end(), Ref<WallHandler>(&wall));
  if (at == wallHandlers.end()) return;  // not one of this group's walls: nothing to save it as
  const int p = static_cast<int>(at - wallHandlers.begin());
  if (std::find(wallDestroyedHandlers.begin(), wallDestroyedHandlers.end(), p) != wallDestroyedHandlers.end()) return;
  wallDestroyedHandlers.push_back(p);
  OnDirty = true;
  OnWallBroken.Invoke();
}

WallHandler* WallGroupGlobal::getCloseWall(const Transform* from) const {
  if (!from) return nullptr;
  const WallGroupTrie nearer(from);
  WallHandler* best = nullptr;
  for (const Ref<WallHandler>& r : wallHandlers) {
    WallHandler* wall = r.Get();
    if (!wall || wall->isDestroyed) continue;
    if (!best || nearer(*wall, *best)) best = wall;
  }
  return best;
}

void WallGroupGlobal::SaveData() {
  SavedProgress saved(world().store(), ID, Save);
  if (!saved.active()) return;
  std::string value;
  for (int p : wallDestroyedHandlers) {
    if (!value.empty()) value += '_';
    value += std::to_string(p);
  }
  saved.SetString(WALLGROUP_SAVEKEY, value);
}

void WallGroupGlobal::LoadData() {
  const SavedProgress saved(world().store(), ID, Save);
  if (!saved.active()) return;
  const std::string value = saved.GetString(WALLGROUP_SAVEKEY);
  const int skipped = ApplySaved(value);
  if (skipped > 0) {
    // A long damaged value is quoted in part: the line names the key, the count and how it begins.
    constexpr std::size_t QUOTED = 80;
    const std::string shown = value.size() > QUOTED ? value.substr(0, QUOTED) + "..." : value;
    Log::Warning(saved.Key(WALLGROUP_SAVEKEY) + ": skipped " + std::to_string(skipped) +
                 " damaged or unknown broken-wall field(s) in \"" + shown + "\"");
  }
}

int WallGroupGlobal::ApplySaved(std::string_view value) {
  if (value.empty()) return 0;  // nothing broken yet
  return ReadSavedPositions(value, static_cast<int>(wallHandlers.size()), wallDestroyedHandlers, [this](int p) {
    // Broken before this run: the wall is simply gone, without debris.
    if (WallHandler* wall = wallHandlers[static_cast<std::size_t>(p)].Get()) {
      wall->isDestroyed = true;  // no question this frame picks it before its behaviour goes
      wall->gameObject().SetActive(false);
      world().Destroy(*wall);
    }
    wallDestroyedHandlers.push_back(p);
    OnHit();
    OnWallBroken.Invoke();
  });
}

}  // namespace cb
