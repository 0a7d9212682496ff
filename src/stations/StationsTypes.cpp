/*
 * Makes the station component types known by name through one call each. RegisterStationsTypes has
 * to run before a scene using them is loaded, and a new station type needs its own line in it.
 */
#include "stations/StationsTypes.h"

#include "stations/CoinsTrader.h"
#include "stations/HideShowHandler.h"
#include "stations/IncomeRoom.h"
#include "stations/ItemsPack.h"
#include "stations/LockStateHandler.h"
#include "stations/PassiveIncomeRoom.h"
#include "stations/PrisonCell.h"
#include "stations/PrisonTrader.h"
#include "stations/ProgressBarPropUI.h"
#include "stations/ProgressBarsHandlersUI.h"
#include "stations/S_PassiveIncomeRoom.h"
#include "stations/Shower.h"
#include "stations/SoapTrader.h"
#include "stations/Toilet.h"
#include "stations/UpgradeElementUI.h"
#include "stations/UpgradeFieldElement.h"
#include "stations/UpgradeRoom.h"

namespace cb {

// Touch each type's StaticType() here so the scene loader can find it by name.
void RegisterStationsTypes() {
  LockStateHandler::StaticType();
  PrisonCell::StaticType();
  HideShowHandler::StaticType();
  IncomeRoom::StaticType();
  PassiveIncomeRoom::StaticType();
  // Shower and Toilet behave like PassiveIncomeRoom but have their own type names, so registering
  // the base does not cover them.
  Shower::StaticType();
  Toilet::StaticType();
  S_PassiveIncomeRoom::StaticType();
  CoinsTrader::StaticType();
  PrisonTrader::StaticType();
  SoapTrader::StaticType();
  ItemsPack::StaticType();
  UpgradeElementUI::StaticType();
  UpgradeFieldElement::StaticType();
  UpgradeRoom::StaticType();
  // Declared in UpgradeRoom.h, which is why it has no include of its own above.
  UpgradeUIShop::StaticType();
  ProgressBarsHandlersUI::StaticType();
  ProgressBarPropUI::StaticType();
}

}  // namespace cb
