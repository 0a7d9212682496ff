// ScoreManager: floating "+N" pop-ups on the HUD. A pop-up appears at the screen point of a world
// position, hops a little, glides to the target node and then tells its receiver the new score.
#pragma once

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/SingleInstance.h"
#include "platform/tween/Easing.h"

namespace cb {

class Camera;
class ScoreReciever;
class UIText;

class ScoreManager : public Component, public SingleInstance<ScoreManager> {
  CB_COMPONENT(ScoreManager, Component)
 public:

  Ref<Transform> uiScoreParent;        // HUD parent of the pop-ups
  Ref<UIText> uiScore;                 // the pop-up template (a label with a RectTransform)
  float v_spreadStart = 50.0f;         // screen points of scatter around the start
  float v_spread = 100.0f;             // screen points of scatter of the hop's end
  Ease easeTransition_First = Ease::OutSine;
  float duration_First = 0.5f;         // seconds of the hop
  int v_Jump = 2;                      // hops
  float v_JumpPower = 10.0f;           // hop height, screen points
  float duration_Second = 1.0f;        // seconds of the glide to the target
  Ease easeTransition_Second = Ease::OutSine;
  Ref<Transform> toAnimation;          // where the pop-ups glide to
  Ref<Camera> cam;                     // the main camera, looked up at each pop-up

  // Shows "+count" for `position`; on arrival calls `scoreReciever` (if still there) with currentScore.
  void AddScore(const Vec3& position, int count, ScoreReciever* scoreReciever, int currentScore);

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace cb
