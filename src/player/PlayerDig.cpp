// Player: the hammer in hand and digging walls. A hammer comes from a trader, from a spare one in the
// carried stack or from the saved "hammer" flag. Standing still with a hammer next to a wall turns the
// character to it and starts the digging animation, whose strike moment calls UseHammer.
#include "player/Player.h"

#include <string>

#include "camera/CameraManager.h"
#include "flow/GameManager.h"
#include "items/Hammer.h"
#include "items/Inventory.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"
#include "walls/WallHandler.h"

namespace cb {

namespace {

// The callback the character leaves on the wall it digs. A type of its own, so that the character can
// tell its callback from a hired digger's who took the same wall since.
struct PlayerWallCallback {
  Ref<Player> player;
  void operator()() const {
    if (Player* p = player.Get()) p->OnWallDestoryed();
  }
};

void ClearCallbackIfOurs(WallHandler& wall) {
  if (wall.OnWallDestroyed.target<PlayerWallCallback>()) wall.OnWallDestroyed = nullptr;
}

}  // namespace

void Player::ReflectDig(TypeBuilder<Player>& t) {
  t.Field("DiggingRaduisDetect", &Player::DiggingRaduisDetect)
      .Field("wallLayers", &Player::wallLayers)
      .Field("DiggingDetectPoint", &Player::DiggingDetectPoint)
      .Field("detectRateThreshold", &Player::detectRateThreshold)
      .Field("hammer", &Player::hammer)
      .Field("ID", &Player::ID)
      .Field("Save", &Player::Save)
      .Field("IsPickingAHammer", &Player::IsPickingAHammer)
      .Field("deggignTime", &Player::deggignTime)
      .Field("onCached", &Player::onCached)
      .Method("PickHammer", &Player::PickHammer)
      .Method("BrokeHammer", &Player::BrokeHammer)
      .Method("UseHammer", &Player::UseHammer)
      .Method("OnWallDestoryed", &Player::OnWallDestoryed);
}

// ---------------------------------------------------------------------------------------------
// Saved flag

void Player::LoadData() {
  if (ID == 0 || !Save) return;
  const int v = world().store().GetInt(HAMMER_SAVEKEY, -1);
  Log::Info(std::to_string(v));
  if (v == 1) PickHammer();
}

void Player::SaveData() {
  if (ID == 0 || !Save) return;
  world().store().SetInt(HAMMER_SAVEKEY, IsPickingAHammer ? 1 : 0);
}

// ---------------------------------------------------------------------------------------------
// The hammer in hand

void Player::UpdateHammerChecks() {
  Inventory* inv = m_inventory.Get();
  const Hammer* model = hammer.Get();
  if (!onCached) {
    onCached = true;
    // A hammer carried at the start goes into the hand and stays in the stack as well.
    if (inv && model && inv->GetItemCountById(model->ID, true) > 0) PickHammer();
  }
  if (onInventoryDirty || onInventoryChanged) {
    onInventoryDirty = false;
    onInventoryChanged = false;
    if (inv && model && !IsPickingAHammer && inv->GetItemCountById(model->ID, false) > 0) {
      inv->PopItem(model->ID);  // the top-most hammer of the stack
      PickHammer();
    }
  }
}

void Player::PickHammer() {
  if (IsPickingAHammer) return;
  if (Hammer* h = hammer.Get()) {
    h->gameObject().SetActive(true);
    h->Revive();
  }
  IsPickingAHammer = true;
  SaveData();
}

void Player::TakeSoldHammer(int soldKind) {
  if (IsPickingAHammer) return;
  Inventory* inv = m_inventory.Get();
  const Hammer* model = hammer.Get();
  if (inv && model && model->ID == soldKind && inv->GetItemCountById(soldKind, true) > 0) inv->PopItem(soldKind);
  PickHammer();
}

void Player::UseHammer() {
  if (!IsPickingAHammer || !currentDiggingWallHandler) return;
  if (Hammer* h = hammer.Get()) h->use(*this);  // the last use breaks it and drops the wall
  GameManager::VIB_Heavy_Instance();
  if (CameraManager* rig = cameraManager ? cameraManager.Get() : CameraManager::Instance) rig->Shake(0);
  if (WallHandler* wall = currentDiggingWallHandler.Get()) wall->HammerHit();
}

void Player::BrokeHammer() {
  if (!IsPickingAHammer) return;
  GameManager::VIB_Failure();
  if (Hammer* h = hammer.Get()) h->gameObject().SetActive(false);
  IsPickingAHammer = false;
  StopDigging();
  // A spare hammer goes into the hand at once. Counted as the stack is now, not as it was last
  // regrouped: a bust has just emptied it and must leave the hand empty too.
  Inventory* inv = m_inventory.Get();
  if (const Hammer* model = hammer.Get(); inv && model && inv->GetItemCountById(model->ID, true) > 0) {
    inv->PopItem(model->ID);
    PickHammer();
  }
  SaveData();
}

// ---------------------------------------------------------------------------------------------
// Digging

void Player::StopDigging() {
  if (Animator* a = animator.Get()) a->SetBool(AS_IsDigging, false);
  if (WallHandler* wall = currentDiggingWallHandler.Get()) ClearCallbackIfOurs(*wall);
  currentDiggingWallHandler = {};
  direction = Vec3(0.0f);
}

void Player::UpdateDigging() {
  // Walking off ends the digging at once (the walking state drops the wall too; either is enough).
  const bool walking = IsWalking || IsDynWalking;
  if (walking && currentDiggingWallHandler) StopDigging();
  // A wall that fell while another digger held its callback still counts as fallen here.
  if (const WallHandler* wall = currentDiggingWallHandler.Get(); wall && wall->isDestroyed) OnWallDestoryed();
  if (!IsPickingAHammer || walking || !ControleActive) return;

  deggignTime += world().time().deltaTime;
  if (deggignTime < detectRateThreshold) return;
  deggignTime = 0.0f;

  const Transform* point = DiggingDetectPoint.Get();
  const Vec3 centre = point ? point->position() : transform().position();
  auto& physics = world().GetSystem<PhysicsWorld>();
  const int hits = physics.OverlapSphere(centre, DiggingRaduisDetect, diggingCollidersBuffer, 1, wallLayers);
  Collider* hit = hits > 0 ? diggingCollidersBuffer[0] : nullptr;
  diggingCollidersBuffer[0] = nullptr;  // never kept past the search
  if (!hit || currentDiggingWallHandler) return;
  WallHandler* wall = hit->gameObject().GetComponent<WallHandler>();
  if (!wall || wall->isDestroyed) return;
  currentDiggingWallHandler = wall;
  wall->OnWallDestroyed = PlayerWallCallback{Ref<Player>(this)};
  direction = math::SafeNormalize(wall->transform().position() - transform().position());
  if (Animator* a = animator.Get()) a->SetBool(AS_IsDigging, true);
}

void Player::OnWallDestoryed() {
  if (Animator* a = animator.Get()) a->SetBool(AS_IsDigging, false);
  if (WallHandler* wall = currentDiggingWallHandler.Get()) ClearCallbackIfOurs(*wall);
  currentDiggingWallHandler = {};
  direction = Vec3(0.0f);
  GameManager::VIB_Failure_Instance();
  if (CameraManager* rig = cameraManager ? cameraManager.Get() : CameraManager::Instance) rig->Shake(1);
}

}  // namespace cb
