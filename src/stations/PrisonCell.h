// PrisonCell: a cell door; a lock station in every respect.
#pragma once

#include "stations/LockStateHandler.h"

namespace cb {

class PrisonCell : public LockStateHandler {
  CB_COMPONENT(PrisonCell, LockStateHandler)
};

}  // namespace cb
