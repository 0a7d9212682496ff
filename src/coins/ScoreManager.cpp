/*
 * Clones the label template for a score gain and drives the copy through two chained tweens: the
 * jump starts in AddScore, the glide in the jump's completion callback, and the receiver call and
 * the copy's destruction in the glide's. What one pop-up needs travels in the lambda captures, so
 * several can be in the air at once.
 */
#include "coins/ScoreManager.h"

#include <string>

#include "game/Interfaces.h"
#include "platform/core/Log.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIText.h"
#include "platform/visual/Camera.h"

namespace cb {

CB_DEFINE_COMPONENT(ScoreManager)

void ScoreManager::Reflect(TypeBuilder<ScoreManager>& t) {
  t.Field("uiScoreParent", &ScoreManager::uiScoreParent)
      .Field("uiScore", &ScoreManager::uiScore)
      .Field("v_spreadStart", &ScoreManager::v_spreadStart)
      .Field("v_spread", &ScoreManager::v_spread)
      .Field("easeTransition_First", &ScoreManager::easeTransition_First)
      .Field("duration_First", &ScoreManager::duration_First)
      .Field("v_Jump", &ScoreManager::v_Jump)
      .Field("v_JumpPower", &ScoreManager::v_JumpPower)
      .Field("duration_Second", &ScoreManager::duration_Second)
      .Field("easeTransition_Second", &ScoreManager::easeTransition_Second)
      .Field("toAnimation", &ScoreManager::toAnimation)
      .Field("cam", &ScoreManager::cam);
}

void ScoreManager::Awake() { ClaimInstance(); }

void ScoreManager::OnDestroy() {
  ReleaseInstance();
}

namespace {
// A target without a RectTransform has its x and y taken as screen points as they stand, with no
// camera projection.
Vec2 ScreenPointOf(const Transform& t) {
  if (const RectTransform* rt = t.gameObject().GetComponent<RectTransform>()) return rt->screenPosition();
  return Vec2(t.position().x, t.position().y);
}
}  // namespace

void ScoreManager::AddScore(const Vec3& position, int count, ScoreReciever* scoreReciever, int currentScore) {
  // Leaving here, or below for want of a template, means the receiver is never called for this
  // score.
  if (!toAnimation) {
    Log::Info("aaaaaaaaaaaa");
    return;
  }
  cam = Camera::main(world());
  // Without a main camera the position is used as if it were already a screen point.
  const Vec3 s = cam ? cam->WorldToScreenPoint(position) : position;
  const UIText* label = uiScore.Get();
  if (!label) return;
  UIText& popup = world().Instantiate(*label, uiScoreParent.Get());
  popup.gameObject().SetActive(true);
  RectTransform* rt = popup.gameObject().GetComponent<RectTransform>();
  if (!rt) rt = popup.gameObject().AddComponent<RectTransform>();
  const float r = world().random().Range(-v_spreadStart, v_spreadStart);
  rt->SetScreenPosition(Vec2(s.x, s.y) + Vec2(r, r));
  popup.SetText("+" + std::to_string(count));

  // The receiver is held by handle when it is a component, so one destroyed meanwhile is skipped.
  Ref<Component> receiverRef(dynamic_cast<Component*>(scoreReciever));
  // A receiver that is not a component is kept as a raw pointer, so it must outlive both tweens.
  ScoreReciever* plain = receiverRef.handle() ? nullptr : scoreReciever;
  Ref<RectTransform> node(rt);
  Ref<ScoreManager> self(this);
  // Each axis gets its own draw: with v_spread 100, a pop-up at (300, 200) hops to x 200..400 and
  // y 100..300.
  const Vec2 hopTo = rt->screenPosition() + Vec2(world().random().Range(-v_spread, v_spread),
                                                  world().random().Range(-v_spread, v_spread));
  Tweens::AnchorJump(*rt, rt->ScreenToAnchoredPosition(hopTo), v_JumpPower, v_Jump, duration_First)
      .SetEase(easeTransition_First)
      .OnComplete([self, node, receiverRef, plain, currentScore] {
        ScoreManager* m = self.Get();
        RectTransform* n = node.Get();
        if (!m || !n) return;
        // The target is looked up when the hop ends, so one that moved meanwhile is met at its new
        // place. If it is gone, the pop-up glides to where it already is, and the receiver is
        // still told after duration_Second.
        const Transform* target = m->toAnimation.Get();
        const Vec2 to = target ? ScreenPointOf(*target) : n->screenPosition();
        Tweens::AnchorMove(*n, n->ScreenToAnchoredPosition(to), m->duration_Second)
            .SetEase(m->easeTransition_Second)
            .OnComplete([self, node, receiverRef, plain, currentScore] {
              ScoreReciever* receiver = plain;
              if (!receiver) receiver = dynamic_cast<ScoreReciever*>(receiverRef.Get());
              // Comes before the manager check, so the score is delivered even when the manager
              // has gone during the glide.
              if (receiver) receiver->OnRecieveScore(currentScore);
              if (ScoreManager* m2 = self.Get())
                if (RectTransform* n2 = node.Get()) m2->world().Destroy(n2->gameObject());
            });
      });
}

}  // namespace cb
