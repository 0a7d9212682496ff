#include "characters/CharactersTypes.h"

#include "characters/AIEntitie.h"
#include "characters/AIGlobaleManager.h"
#include "characters/AIWalkebelPoint.h"
#include "characters/CharacterPose.h"
#include "characters/Police.h"
#include "characters/PrisonPuncher.h"
#include "characters/PrisonWorker.h"
#include "characters/PrisonsP.h"
#include "characters/RadarCone.h"

namespace cb {

// Touch each type's StaticType() here so the scene loader can find it by name.
void RegisterCharactersTypes() {
  AIGlobaleManager::StaticType();
  AIWalkebelPoint::StaticType();
  AIEntitie::StaticType();
  PrisonsP::StaticType();
  Police::StaticType();
  RadarCone::StaticType();
  CharacterPose::StaticType();
  PrisonPuncher::StaticType();
  PrisonWorker::StaticType();
}

}  // namespace cb
