// LookAtCam: a billboard that always faces the way the main camera looks.
#pragma once

#include "platform/scene/Component.h"

namespace cb {

class Camera;

class LookAtCam : public Component {
  CB_COMPONENT(LookAtCam, Component)
 public:
  Ref<Camera> cam;  // the main camera, taken on the first frame

  void Start() override;
  void Update() override;
};

}  // namespace cb
