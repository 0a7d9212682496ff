#include "platform/visual/VisualTypes.h"

#include "platform/visual/Camera.h"
#include "platform/visual/Light.h"
#include "platform/visual/MeshRenderer.h"
#include "platform/visual/ParticleSystem.h"
#include "platform/visual/SkinnedMeshRenderer.h"
#include "platform/visual/SpriteRenderer.h"

namespace cb {

// Touch each type's StaticType() here so the scene loader can find it by name.
void RegisterVisualTypes() {
  Camera::StaticType();
  Light::StaticType();
  MeshRenderer::StaticType();
  SkinnedMeshRenderer::StaticType();
  SpriteRenderer::StaticType();
  ParticleSystem::StaticType();
}

}  // namespace cb
