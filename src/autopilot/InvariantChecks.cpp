/*
 * Watches a running world for states that must not occur and records each as a readable fault,
 * without changing the game. Check runs three independent passes: prices and the coin balance, the
 * soap bars the player has taken against where they went, and characters that should be walking
 * but stay put. The last two remember values between calls, so they judge changes over time and
 * need to be run regularly. All of them report through Fault, which keeps repeats out of the list.
 */
#include "autopilot/InvariantChecks.h"

#include <cmath>
#include <cstdio>

#include "characters/AIEntitie.h"
#include "characters/PrisonPuncher.h"
#include "coins/CoinsManager.h"
#include "game/Items.h"
#include "items/Inventory.h"
#include "items/TransferBuffer.h"
#include "items/TransferManager.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/World.h"
#include "player/Player.h"
#include "stations/CoinsTrader.h"
#include "stations/LockStateHandler.h"
#include "stations/UpgradeFieldElement.h"

namespace cb {

namespace {
float Flat(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }
std::string Xz(const Vec3& p) {
  char text[48];
  std::snprintf(text, sizeof text, "%.1f, %.1f", p.x, p.z);
  return text;
}
}  // namespace

// The key joins the rule and the object's address, so a rule broken in every frame by one object
// is told once, with the text of its first break. Different breaks under the same rule name share
// that single entry. A null object is allowed and leaves the name out.
void InvariantChecks::Fault(const Component* who, const char* rule, const std::string& text) {
  char id[32];
  std::snprintf(id, sizeof id, "|%p", static_cast<const void*>(who));
  const std::string key = std::string(rule) + id;
  if (!told_.insert(key).second) return;
  char when[32];
  std::snprintf(when, sizeof when, "%.2f s", world_.time().time);
  faults_.push_back(std::string("invariant '") + rule + "' broken at " + when + (who ? " by '" + who->gameObject().name() + "'" : "") +
                    ": " + text);
}

void InvariantChecks::Check() {
  CheckPrices();
  CheckStack();
  CheckCharacters();
}

void InvariantChecks::CheckPrices() {
  if (const CoinsManager* wallet = CoinsManager::Instance; wallet && wallet->Coins() < 0)
    Fault(wallet, "coins not negative", "the balance is " + std::to_string(wallet->Coins()));
  auto price = [this](const Component& c, int value, const char* what) {
    if (value < 0) Fault(&c, "prices not negative", std::string(what) + " is " + std::to_string(value));
  };
  world_.ForEachObjectOfType<LockStateHandler>([&](const LockStateHandler& s) {
    price(s, s.currentPaid, "the remaining price");
    price(s, s.PrixCount, "the price");
  });
  world_.ForEachObjectOfType<UpgradeFieldElement>([&](const UpgradeFieldElement& u) {
    price(u, u.currentPaid, "the remaining price");
    price(u, u.PrixCount, "the level's price");
  });
  world_.ForEachObjectOfType<CoinsTrader>([&](const CoinsTrader& t) { price(t, t.currentPaid, "the remaining price"); });
  world_.ForEachObjectOfType<PrisonPuncher>([&](const PrisonPuncher& f) { price(f, f.currentPaid, "the remaining price"); });
}

// Balances the soap like an account: the starting bars plus those taken must equal those carried,
// paid and dropped.
void InvariantChecks::CheckStack() {
  Player* player = Player::Instance;
  Inventory* inv = player ? player->m_inventory.Get() : nullptr;
  if (!inv || inv->OnDirty) return;  // the stack's counts settle in the frame after a change
  const long carried = std::max(0, inv->GetItemCountById(0, false));
  if (carried > player->MaxCapacity)
    Fault(player, "carried within capacity",
          std::to_string(carried) + " bars carried, the capacity is " + std::to_string(player->MaxCapacity));

  const Player::SoapLedger& l = player->soapLedger;
  const int scene = world_.activeScene().buildIndex();
  if (ledgerPlayer_ != player || ledgerScene_ != scene) {  // a new world's player: his stack may start from the save
    ledgerPlayer_ = player;
    ledgerScene_ = scene;
    // The base is whatever makes the account balance at this first look. With 5 bars carried and
    // an empty ledger it is 5; after taking 3 and paying 2, 5 + 3 = 8 must equal 6 carried + 2
    // paid.
    ledgerBase_ = carried - (l.taken - l.paid - l.dropped);
    landedBefore_ = 0;
  }
  if (l.arrived != l.taken)
    Fault(player, "every item accounted for",
          std::to_string(l.arrived - l.taken) + " bars arrived at the full stack and were thrown away");

  // Bars flying from the player's hand to a station: paid, not landed yet.
  long flying = 0;
  // Flights are matched by their starting transform, so this has to be the same one payments leave
  // from.
  const Transform* hand = player->fromTrans.Get() ? player->fromTrans.Get() : &player->transform();
  if (const TransferManager* flights = TransferManager::Instance)
    for (const auto& f : flights->transferBuffers)
      if (f && f->from.Get() == hand)
        for (const ItemTransferBuffer& item : f->itemTransferBuffers)
          if (!item.reached && item.item.Get() && item.item.Get()->ID == 0) flying += item.item.Get()->AddCount;
  const long landed = l.paid - flying;
  const long collected = ledgerBase_ + l.taken;
  if (collected != carried + landed + flying + l.dropped)
    Fault(player, "every item accounted for",
          "collected " + std::to_string(collected) + " != carried " + std::to_string(carried) + " + paid " +
              std::to_string(landed) + " + in flight " + std::to_string(flying) + " + taken by a bust " +
              std::to_string(l.dropped));
  // Landed bars may only grow. With 10 paid and 4 flying, 6 have landed; if 5 were flying next
  // time with still 10 paid, landed would fall to 5 and break the rule. Below zero means more bars
  // are flying than were paid.
  if (landed < landedBefore_ || landed < 0)
    Fault(player, "every item accounted for",
          "paid bars that had landed went back into the air (" + std::to_string(landedBefore_) + " -> " +
              std::to_string(landed) + ")");
  landedBefore_ = landed;
}

void InvariantChecks::CheckCharacters() {
  const double now = world_.time().time;
  world_.ForEachObjectOfType<AIEntitie>([&](const AIEntitie& c) {
    const NavMeshAgent* agent = c.agent.Get();
    const Vec3 p = c.transform().position();
    // Somewhere to go: an agent walking towards a destination it has not reached.
    const bool going = agent && agent->isActiveAndEnabled() && !agent->isStopped() && !c.OnStop && !c.OnReached &&
                       Flat(p, agent->destination()) > c.ReachedThreshold + STUCK_DISTANCE;
    Still& s = still_[&c];
    // The stored position moves only when the character gets more than STUCK_DISTANCE from it, so
    // slow progress adds up and counts as moving, while shuffling about one spot does not. Having
    // nowhere to go also restarts the clock.
    if (!going || Flat(p, s.position) > STUCK_DISTANCE) {
      s.position = p;
      s.since = now;
      return;
    }
    if (now - s.since >= STUCK_SECONDS)
      Fault(&c, "no stuck character",
            "has stood at (" + Xz(p) + ") for a minute on the way to (" + Xz(agent->destination()) + "), " +
                (agent->hasPath() ? "with a path " + std::to_string(agent->remainingDistance()) + " long" : "finding no path"));
  });
  if (Player* player = Player::Instance) {
    // The player has somewhere to go while the joystick is held over.
    const Vec3 p = player->transform().position();
    Still& s = still_[player];
    // Small deflections up to 0.2 do not count as steering. Letting go or losing control restarts
    // the clock, so only unbroken steering can lead to a fault.
    const bool going = player->IsHolding && glm::length(player->AnalogeTouch()) > 0.2f && player->ControleActive;
    if (!going || Flat(p, s.position) > STUCK_DISTANCE) {
      s.position = p;
      s.since = now;
    } else if (now - s.since >= STUCK_SECONDS) {
      Fault(player, "no stuck character", "the player has been steered for a minute without moving");
    }
  }
}

}  // namespace cb
