/*
 * Gathers the flow components behind one registration function, so its caller needs none of their
 * headers.
 */
#include "flow/FlowTypes.h"

#include "flow/GameManager.h"
#include "flow/InstructionsHandler.h"
#include "flow/Level.h"
#include "flow/LookAtCam.h"
#include "flow/NextLevel.h"
#include "flow/PauseMenu.h"
#include "flow/RotateUI.h"
#include "flow/SettingsPanel.h"
#include "flow/SlowmoToggler.h"
#include "flow/StartWaving.h"
#include "flow/SubLevel.h"
#include "flow/UIManager.h"
#include "flow/WelcomeBack.h"
#include "flow/WorldMusic.h"

namespace cb {

// Touch each type's StaticType() here so the scene loader can find it by name.
void RegisterFlowTypes() {
  // Each call's result is discarded; only its effect on type registration matters. A new flow
  // component that scenes refer to by name needs its header included above and a line in this
  // list.
  GameManager::StaticType();
  UIManager::StaticType();
  SlowmoToggler::StaticType();
  StartWaving::StaticType();
  RotateUI::StaticType();
  InstructionsHandler::StaticType();
  LookAtCam::StaticType();
  Level::StaticType();
  SubLevel::StaticType();
  NextLevel::StaticType();
  PauseMenu::StaticType();
  SettingsPanel::StaticType();
  WelcomeBack::StaticType();
  WorldMusic::StaticType();
}

}  // namespace cb
