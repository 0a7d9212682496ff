// WorldMusic: the calm loop a world plays while it is loaded. `track` names one of the game's loops
// ("cellblock", "yard", "night"); the music follows the music setting.
#pragma once

#include <string>

#include "platform/scene/Component.h"

namespace cb {

class WorldMusic : public Component {
  CB_COMPONENT(WorldMusic, Component)
 public:
  std::string track = "cellblock";

  void Start() override;  // applies the settings and starts the loop
  void OnDisable() override;  // stops it unless another loop took over
};

}  // namespace cb
