// Autopilot: what the player can see. The pads with their labels and prices, soap lying about, the
// packs, prisoners and officers (with the way each faces), the trader, the exit, the guide arrow, the
// stack on the back and the coin counter; and, from what changed, the timeline of goals reached.
#include <cctype>

#include "autopilot/Autopilot.h"
#include "camera/ArrowGuidPoint.h"
#include "camera/ArrowGuider.h"
#include "characters/Police.h"
#include "characters/PrisonPuncher.h"
#include "characters/PrisonWorker.h"
#include "characters/PrisonsP.h"
#include "coins/CoinsManager.h"
#include "flow/NextLevel.h"
#include "game/Items.h"
#include "game/TriggerArea.h"
#include "game/UpgradeElement.h"
#include "items/Inventory.h"
#include "items/ItemPref.h"
#include "items/StackerHandler.h"
#include "platform/physics/Collider.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/services/TouchInput.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/UIText.h"
#include "platform/ui/WorldText.h"
#include "player/Player.h"
#include "stations/CoinsTrader.h"
#include "stations/ItemsPack.h"
#include "stations/LockStateHandler.h"
#include "stations/SoapTrader.h"
#include "stations/UpgradeFieldElement.h"
#include "walls/WallGroupGlobal.h"
#include "walls/WallHandler.h"

namespace cb {

namespace {

// Distance on the ground plane. Height is left out, so a pad and a body standing at different
// levels compare by x and z alone.
float Flat(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// A label a player reads as a name: it has letters and is not a price.
bool IsName(const std::string& text) {
  bool letters = false;
  // The cast is needed because std::isalpha is undefined for a negative char, which a byte of
  // non-ASCII text can be.
  for (char c : text)
    if (std::isalpha(static_cast<unsigned char>(c))) letters = true;
  return letters && text != "Free" && text != "MAX";
}

// Searches depth first: the object's own text, then each child with everything below it, in child
// order. Texts such as "250" or "Free" are passed over, so a price that comes before the name does
// not become the label. Null when no text qualifies.
const WorldText* FindTitle(const Transform& t) {
  if (const WorldText* w = t.gameObject().GetComponent<WorldText>(); w && IsName(w->text)) return w;
  for (const Transform* child : t.children())
    if (const WorldText* w = FindTitle(*child)) return w;
  return nullptr;
}

// Where a pad's zone is, the spot to stand on.
Vec3 ZoneOf(const Component& c, const Ref<TriggerArea>& zone) {
  if (const TriggerArea* z = zone.Get()) return z->transform().position();
  return c.transform().position();
}

// False without a wallet or a currency, and the pad then counts as paid from the stack.
bool Paid(const Component& c, const Ref<Items>& currency) {
  const CoinsManager* wallet = CoinsManager::Instance;
  return wallet && currency.Get() && wallet->PaysFor(currency.Get()->ID);
}

}  // namespace

// Looks a name up once and keeps it, so a later change of the text is not noticed. Pads hold
// pointers to the returned string; they stay good because an unordered_map does not move its
// elements when it grows, but erasing an entry would leave them dangling. Without a name text, the
// game object's own name is used.
const std::string& Autopilot::LabelOf(const Component& c) {
  auto it = labels_.find(&c);
  if (it != labels_.end()) return it->second;
  const WorldText* title = FindTitle(c.transform());
  return labels_.emplace(&c, title ? title->text : c.gameObject().name()).first->second;
}

// Rebuilds the whole picture from the world, so nothing seen earlier lingers in the lists. It
// needs a live Player, and grid_ has to be usable by now because walls, the hammer seller and the
// waiting spot are kept only if connected to the player. Clearing pads_ ends the life of any Pad
// pointer handed out before, such as one from ArrowPad.
void Autopilot::Look() {
  Player& player = *Player::Instance;
  player_ = player.transform().position();
  started_ = player.isMoving;
  capacity_ = player.MaxCapacity;
  soap_ = 0;
  if (Inventory* inv = player.m_inventory.Get()) soap_ = std::max(0, inv->GetItemCountById(0, false));
  coins_ = CoinsManager::Instance ? CoinsManager::Instance->Coins() : 0;

  pads_.clear();
  world_.ForEachObjectOfType<LockStateHandler>([this](const LockStateHandler& s) {
    if (!s.IsLocked || s.currentPaid <= 0) return;
    pads_.push_back({&s, ZoneOf(s, s.triggerArea), s.currentPaid, Paid(s, s.currency), false, &LabelOf(s)});
  });
  world_.ForEachObjectOfType<UpgradeFieldElement>([this](const UpgradeFieldElement& u) {
    if (!u.IsInitiated || !u.Active) return;
    // A level partly paid shows what is left, an untouched one its full price: with PrixCount 50,
    // a currentPaid of 20 gives 20 and a currentPaid of 0 gives 50.
    const int price = u.currentPaid > 0 ? u.currentPaid : u.PrixCount;
    pads_.push_back({&u, ZoneOf(u, u.triggerArea), price, Paid(u, u.currency), true, &LabelOf(u)});
  });
  world_.ForEachObjectOfType<PrisonPuncher>([this](const PrisonPuncher& f) {
    if (f.IsBuyed || f.currentPaid <= 0) return;
    pads_.push_back({&f, ZoneOf(f, f.triggerArea), f.currentPaid, Paid(f, f.currency), false, &LabelOf(f)});
  });

  world_.ForEachObjectOfType<PrisonWorker>([this](const PrisonWorker& d) {
    if (d.IsHired || d.currentPaid <= 0) return;
    pads_.push_back({&d, ZoneOf(d, d.triggerArea), d.currentPaid, Paid(d, d.currency), false, &LabelOf(d)});
  });

  // Walls: the hammer in hand (it shows), the seller of hammers, and the nearest standing wall in reach.
  hammerInHand_ = player.IsPickingAHammer;
  haveHammerSeller_ = false;
  // The first seller that can be walked to wins. One out of reach leaves the flag false, so the
  // next seller overwrites its position and price. The price is at least 1, which keeps 0 for a
  // wall that only needs striking.
  world_.ForEachObjectOfType<CoinsTrader>([this](const CoinsTrader& t) {
    const Items* sold = t.BuyItem.Get();
    if (!sold || sold->ID != HAMMER_KIND || haveHammerSeller_) return;
    hammerSeller_ = ZoneOf(t, t.triggerArea);
    hammerPrice_ = std::max(1, t.currentPaid);
    haveHammerSeller_ = grid_.Connected(player_, hammerSeller_);
  });
  const WallHandler* nearest = nullptr;
  world_.ForEachObjectOfType<WallHandler>([&](const WallHandler& w) {
    if (w.isDestroyed) return;
    const Vec3 p = w.transform().position();
    if (!grid_.Connected(player_, p)) return;
    if (!nearest || Flat(player_, p) < Flat(player_, nearest->transform().position())) nearest = &w;
  });
  // A wall becomes a goal only if it can be acted on: the hammer is in hand, or its seller can be
  // reached.
  if (nearest && (hammerInHand_ || haveHammerSeller_)) {
    // Stand square in front of the wall's middle, on this side of its thin axis.
    Vec3 at = nearest->transform().position(), facing(0.0f);
    if (const Collider* body = nearest->gameObject().GetComponent<Collider>()) {
      const Bounds b = body->bounds();
      const Vec3 c = b.center();
      constexpr float STAND_OFF = 0.55f;
      // The shorter side of the bounds is taken as the wall's thickness. For a wall 0.4 thick in x
      // with its centre at x = 10, a player at x = 7 is on the west side: he stands at 9.8 - 0.55
      // = 9.25 and faces +x. From the east he would stand at 10.75 and face -x. Without a collider
      // the wall's own position is used and the facing stays zero.
      if (b.size().x < b.size().z) {
        const bool west = player_.x < c.x;
        at = Vec3(west ? b.min.x - STAND_OFF : b.max.x + STAND_OFF, 0.0f, c.z);
        facing = Vec3(west ? 1.0f : -1.0f, 0.0f, 0.0f);
      } else {
        const bool south = player_.z < c.z;
        at = Vec3(c.x, 0.0f, south ? b.min.z - STAND_OFF : b.max.z + STAND_OFF);
        facing = Vec3(0.0f, 0.0f, south ? 1.0f : -1.0f);
      }
    }
    // Static because the pad keeps a pointer to the text, which must outlive this call.
    static const std::string WALL = "WALL";
    // One pad serves both stages. Without a hammer it is the seller's zone, priced in coins; with
    // one it is the striking spot at price 0. The last two fields describe the wall in either
    // case.
    pads_.push_back({nearest, hammerInHand_ ? at : hammerSeller_, hammerInHand_ ? 0 : hammerPrice_, !hammerInHand_, false,
                     &WALL, true, at, facing});
  }

  haveTrader_ = false;
  // The nearest trader in a straight line; unlike the waiting spot below, it is not tested for a
  // way there.
  world_.ForEachObjectOfType<SoapTrader>([this](const SoapTrader& t) {
    const Vec3 p = ZoneOf(t, t.triggerArea);
    if (!haveTrader_ || Flat(player_, p) < Flat(player_, trader_)) trader_ = p, haveTrader_ = true;
  });

  pickups_.clear();
  world_.ForEachObjectOfType<ItemPref>([this](const ItemPref& p) {
    const Items* item = p.item.Get();
    // Soap is the item with ID 0. A piece that is inactive or already picked up is no longer there
    // to take.
    if (!item || item->ID != 0 || !p.OnActive || p.OnPickedUp) return;
    pickups_.push_back(p.transform().position());
  });
  packs_.clear();
  world_.ForEachObjectOfType<ItemsPack>([this](const ItemsPack& p) {
    if (!p.GetIt) packs_.push_back(ZoneOf(p, p.triggerArea));
  });
  prisoners_.clear();
  world_.ForEachObjectOfType<PrisonsP>([this](const PrisonsP& p) { prisoners_.push_back(p.transform().position()); });
  officers_.clear();
  officerFacing_.clear();
  // Both lists grow together, so the same index gives an officer's place and the way he faces.
  world_.ForEachObjectOfType<Police>([this](const Police& p) {
    officers_.push_back(p.transform().position());
    officerFacing_.push_back(p.transform().forward());
  });

  haveExit_ = false;
  world_.ForEachObjectOfType<NextLevel>([this](const NextLevel& n) {
    exit_ = n.transform().position();
    haveExit_ = true;
  });

  // Somewhere to wait for soap: the nearest stack a room fills.
  haveWaitSpot_ = false;
  world_.ForEachObjectOfType<StackerHandler>([this](const StackerHandler& s) {
    const Vec3 p = s.transform().position();
    if (!grid_.Connected(player_, p)) return;
    if (!haveWaitSpot_ || Flat(player_, p) < Flat(player_, waitSpot_)) waitSpot_ = p, haveWaitSpot_ = true;
  });
}

// Null when the arrow is hidden or has no target, or when no pad lies within 1.5 of the target on
// the ground. Among several the nearest wins: pads at 1.2 and 0.8 give the one at 0.8. The result
// points into pads_ and lasts until the next Look.
const Autopilot::Pad* Autopilot::ArrowPad() const {
  const Player& player = *Player::Instance;
  const ArrowGuider* arrow = player.arrowGuider.Get();
  if (!arrow || !arrow->gfx.Get() || !arrow->gfx.Get()->gameObject().activeInHierarchy()) return nullptr;
  const ArrowGuidPoint* point = arrow->target.Get();
  if (!point) return nullptr;
  const Vec3 at = point->transform().position();
  const Pad* best = nullptr;
  for (const Pad& p : pads_)
    if (Flat(p.position, at) < 1.5f && (!best || Flat(p.position, at) < Flat(best->position, at))) best = &p;
  return best;
}

bool Autopilot::TapButton() {
  // The panel's button a player presses to go on; REPLAY LAST is left alone.
  const UISystem* ui = world_.FindSystem<UISystem>();
  const UIButton* pick = nullptr;
  int pickRank = 0;
  // Ranks start from 0 and must be beaten, so a REPLAY button is never picked and the first of
  // equals stays. Other buttons get rank 1, which is too low to be tapped below. The three wanted
  // captions must match exactly.
  world_.ForEachObjectOfType<UIButton>([&](const UIButton& b) {
    if (!b.IsInteractable()) return;
    std::string text;
    if (const UIText* t = b.gameObject().GetComponentInChildren<UIText>()) text = t->text;
    int rank = 1;
    if (text == "PLAY" || text == "CONTINUE" || text == "TRY AGAIN") rank = 3;
    if (text.find("REPLAY") != std::string::npos) rank = 0;
    if (rank > pickRank) pick = &b, pickRank = rank;
  });
  if (!pick || pickRank < 3) return false;
  const RectTransform* rect = pick->gameObject().GetComponent<RectTransform>();
  if (!rect) return false;
  const UINodeGeometry g = rect->geometry();
  const Vec2 at = g.ToScreen(g.rect.center());
  // The tap is given up if the UI would not receive a touch at the button's centre, so the finger
  // does not land in the world instead.
  if (ui && !ui->IsPointerOverUI(at)) return false;
  // Only the press is queued here. tapPhase_ records that the finger is down and a lift is still
  // owed.
  world_.touch().QueueDown(FINGER, at);
  tapAt_ = at;
  tapPhase_ = 1;
  return true;
}

// Compares each object with the state stored for it last time and tells the difference. The first
// sighting only stores the state, so an area already open at the start is not announced.
// seenState_ is shared by all the types, and its number means a flag, a level or a count of walls
// depending on the object. Coins and positions come from the last Look, which should run first.
void Autopilot::NoteProgress() {
  const double t = world_.time().time;
  world_.ForEachObjectOfType<LockStateHandler>([&](const LockStateHandler& s) {
    auto [it, fresh] = seenState_.try_emplace(&s, s.IsLocked ? 1 : 0);
    if (!fresh && it->second == 1 && !s.IsLocked) timeline_.Add(t, LabelOf(s) + " opened");
    it->second = s.IsLocked ? 1 : 0;
  });
  world_.ForEachObjectOfType<UpgradeFieldElement>([&](const UpgradeFieldElement& u) {
    const int level = u.upgradeElement ? u.upgradeElement->levelIndex : 0;
    auto [it, fresh] = seenState_.try_emplace(&u, level);
    // A jump from level 1 to 3 gives one entry, "level 3". A drop is not told but does lower the
    // stored level.
    if (!fresh && level > it->second) timeline_.Add(t, LabelOf(u) + " level " + std::to_string(level));
    it->second = level;
  });
  world_.ForEachObjectOfType<PrisonPuncher>([&](const PrisonPuncher& f) {
    auto [it, fresh] = seenState_.try_emplace(&f, f.IsBuyed ? 1 : 0);
    if (!fresh && !it->second && f.IsBuyed) timeline_.Add(t, LabelOf(f) + " hired");
    it->second = f.IsBuyed ? 1 : 0;
  });
  world_.ForEachObjectOfType<PrisonWorker>([&](const PrisonWorker& d) {
    auto [it, fresh] = seenState_.try_emplace(&d, d.IsHired ? 1 : 0);
    if (!fresh && !it->second && d.IsHired) timeline_.Add(t, LabelOf(d) + " hired");
    it->second = d.IsHired ? 1 : 0;
  });
  // Counts the walls still up in the group. Going from 3 to 2 tells "hit down, 2 left", and
  // reaching 0 tells "broken through". Empty references count as gone.
  world_.ForEachObjectOfType<WallGroupGlobal>([&](const WallGroupGlobal& g) {
    int standing = 0;
    for (const Ref<WallHandler>& w : g.wallHandlers)
      if (const WallHandler* h = w.Get(); h && !h->isDestroyed) ++standing;
    auto [it, fresh] = seenState_.try_emplace(&g, standing);
    if (!fresh && standing < it->second)
      timeline_.Add(t, g.gameObject().name() + (standing == 0 ? " broken through" : " hit down, " + std::to_string(standing) + " left"));
    it->second = standing;
  });
  world_.ForEachObjectOfType<ItemsPack>([&](const ItemsPack& p) {
    auto [it, fresh] = seenState_.try_emplace(&p, p.GetIt ? 1 : 0);
    if (!fresh && !it->second && p.GetIt) timeline_.Add(t, "soap pack of " + std::to_string(p.packCount) + " taken");
    it->second = p.GetIt ? 1 : 0;
  });
  const Player& player = *Player::Instance;
  // The told flags are not reset here, so these entries appear once however often the condition
  // returns.
  if (!toldCoins_ && coins_ > 0) {
    toldCoins_ = true;
    timeline_.Add(t, "first coins from the soap trader");
  }
  if (!toldPunch_ && player.IsFighting) {
    toldPunch_ = true;
    timeline_.Add(t, "first prisoner punched");
  }
  // Told on the change only: a long loss of control gives one entry, and the next needs control to
  // have come back in between.
  const bool busted = !player.ControleActive;
  if (busted && !wasBusted_) timeline_.Add(t, "busted");
  wasBusted_ = busted;
  if (!toldRide_ && haveExit_ && Flat(player_, exit_) < 1.5f) {
    toldRide_ = true;
    timeline_.Add(t, "exit ride");
  }
}

}  // namespace cb
