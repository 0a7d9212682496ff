/*
 * Carries an item object from creation to delivery: Awake completes its references, Start shows
 * its sprite, Update turns it to the camera, and OnReachedDistination hands it over and ends it.
 */
#include "game/Items.h"

#include "game/Interfaces.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"
#include "platform/visual/Camera.h"
#include "platform/visual/SpriteRenderer.h"

namespace cb {

CB_DEFINE_COMPONENT(Items)

void Items::Reflect(TypeBuilder<Items>& t) {
  t.Field("ID", &Items::ID)
      .Field("Layer", &Items::Layer)
      .Field("AddCount", &Items::AddCount)
      .Field("sprite", &Items::sprite)
      .Field("uiSprite", &Items::uiSprite)
      .Field("spriteRenderer", &Items::spriteRenderer)
      .Field("Gfx", &Items::Gfx)
      .Field("LookCam", &Items::LookCam)
      .Field("cam", &Items::cam)
      .Method("DoDestroy", &Items::DoDestroy);
}

void Items::SetSprite(const std::string& image) {
  if (SpriteRenderer* r = spriteRenderer.Get()) r->SetSprite(image);
}

void Items::DoDestroy() { world().Destroy(gameObject()); }

void Items::OnReachedDistination(IReceiver& receiver) {
  // The receiver is given this very object, so it has to run before the destruction.
  receiver.Receiver(this);
  DoDestroy();
}

void Items::Awake() {
  // A reference set in the template is kept; only an empty one is looked up.
  if (!spriteRenderer) spriteRenderer = GetComponent<SpriteRenderer>();
  if (!cam) cam = Camera::main(world());
}

void Items::Start() { SetSprite(sprite); }

void Items::Update() {
  if (!LookCam) return;
  // Without a camera the item keeps its last rotation.
  if (const Camera* c = cam.Get()) transform().LookAt(c->transform().position());
}

}  // namespace cb
