#include "ScaledWorld.h"

#include <vector>

#include "platform/data/SceneManager.h"
#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"
#include "platform/visual/Camera.h"

namespace cb::bench {
namespace {

constexpr float SPACING = 90.0f;  // World 1 with its wings and yard fits in 60 x 70 units
constexpr int ROW = 10;           // copies per row of the grid

// The one-of-a-kind parts of a world stay single: managers, the player, cameras and the HUD.
bool Copyable(const GameObject& g) {
  if (g.name() == "Managers" || g.CompareTag("Player") || g.CompareTag("MainCamera")) return false;
  if (g.GetComponent<Camera>() || g.GetComponent<Canvas>()) return false;
  for (const Transform* c : g.transform().children())
    if (!Copyable(c->gameObject())) return false;
  return true;
}

}  // namespace

std::string DataRoot() {
#ifdef CB_SOURCE_DIR
  return CB_SOURCE_DIR "/data";  // one literal: GCC 12 at -O2 misreads the joined short string
#else
  return "data";  // run from the top of the source tree
#endif
}

bool LoadScaledWorld(World& world, int copies, std::string& error) {
  Diagnostics diag;
  if (!world.GetSystem<SceneManager>().LoadSceneNow(0, diag)) {
    for (const std::string& line : diag.Lines()) error += line + "\n";
    if (error.empty()) error = "World 1 did not load";
    return false;
  }
  std::vector<GameObject*> originals;
  for (Transform* root : world.activeScene().roots())
    if (Copyable(root->gameObject())) originals.push_back(&root->gameObject());
  for (int k = 1; k < copies; ++k) {
    const Vec3 offset(static_cast<float>(k % ROW) * SPACING, 0.0f, static_cast<float>(k / ROW) * SPACING);
    for (GameObject* g : originals) {
      const Transform& t = g->transform();
      world.Instantiate(*g, t.position() + offset, t.rotation());
    }
  }
  return true;
}

}  // namespace cb::bench
