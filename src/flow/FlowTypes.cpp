#include "flow/FlowTypes.h"

#include "flow/GameManager.h"
#include "flow/UIManager.h"

namespace cb {

// Touch each type's StaticType() here so the scene loader can find it by name.
void RegisterFlowTypes() {
  GameManager::StaticType();
  UIManager::StaticType();
}

}  // namespace cb
