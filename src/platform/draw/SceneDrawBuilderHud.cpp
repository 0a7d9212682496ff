// The widget half of SceneDrawBuilder: world labels and bars over objects, and the screen HUD.
#include <algorithm>
#include <cmath>

#include "platform/draw/Font.h"
#include "platform/draw/SceneDrawBuilder.h"
#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/UIText.h"
#include "platform/ui/WorldBar.h"
#include "platform/ui/WorldText.h"
#include "platform/visual/Camera.h"
#include "platform/visual/MeshRenderer.h"
#include "platform/visual/VisualRegistry.h"

namespace cb::render {
namespace {

constexpr float WORLD_NUDGE = 2e-5f;  // NDC depth: a bar's fill sits just in front of its background

// A widget's screen rectangle: the corners of its rect through its matrix (rotation is ignored: the
// bounding box of the turned corners is drawn).
void ScreenRect(const UINodeGeometry& g, Vec2& min, Vec2& max) {
  const Vec2 a = g.ToScreen(g.rect.min), b = g.ToScreen(g.rect.max);
  const Vec2 c = g.ToScreen({g.rect.min.x, g.rect.max.y}), d = g.ToScreen({g.rect.max.x, g.rect.min.y});
  min = glm::min(glm::min(a, b), glm::min(c, d));
  max = glm::max(glm::max(a, b), glm::max(c, d));
}

// A widget's rectangle as drawn: unturned, about the screen point of its centre, with the direction its
// own x axis points on the screen. A widget that is not turned gives exactly its screen rectangle.
void TurnedRect(const UINodeGeometry& g, Vec2& min, Vec2& max, Vec2& axis) {
  const Vec2 x(g.toScreen[0]), y(g.toScreen[1]);
  const float sx = glm::length(x), sy = glm::length(y);
  if (sx <= 0.0f || sy <= 0.0f || (x.y == 0.0f && y.x == 0.0f)) {
    ScreenRect(g, min, max);
    axis = Vec2(1.0f, 0.0f);
    return;
  }
  axis = x / sx;
  const Vec2 centre = g.ToScreen((g.rect.min + g.rect.max) * 0.5f);
  const Vec2 half = Vec2(sx, sy) * (g.rect.max - g.rect.min) * 0.5f;
  min = centre - half;
  max = centre + half;
}

// Pixels per point of a node, from its matrix's vertical axis.
float PixelsPerPoint(const UINodeGeometry& g) { return glm::length(Vec2(g.toScreen[1])); }

// The tint a button gives the graphic it shows (pressed, disabled), or white.
Color TintOf(const UIGraphic& graphic) {
  for (const Transform* t = &graphic.transform(); t; t = t->parent()) {
    if (const UIButton* b = t->gameObject().GetComponent<UIButton>(); b && b->graphic() == &graphic)
      return b->currentTint();
    if (t != &graphic.transform()) break;  // the button on its own object or its parent's
  }
  return Color(1.0f);
}

TextAlign AlignOf(TextAnchor a) {
  const float fx = AnchorFraction(a).x;
  return fx < 0.25f ? TextAlign::Left : fx > 0.75f ? TextAlign::Right : TextAlign::Center;
}

// Turns spaces into line breaks so no line of `t` runs wider than `width` pixels.
void WrapText(DrawList& list, const TextDraw& t, const Font& font, float width) {
  char* s = list.text.data() + t.first;
  std::size_t lineStart = 0, lastSpace = std::string_view::npos;
  for (std::size_t i = 0; i <= t.count; ++i) {
    if (i < t.count && s[i] != ' ' && s[i] != '\n') continue;
    const std::string_view line(s + lineStart, i - lineStart);
    if (font.Measure(line, t.size) > width && lastSpace != std::string_view::npos) {
      s[lastSpace] = '\n';
      lineStart = lastSpace + 1;
    }
    if (i < t.count && s[i] == '\n') {
      lineStart = i + 1;
      lastSpace = std::string_view::npos;
    } else {
      lastSpace = i;
    }
  }
}

int LineCount(std::string_view s) { return 1 + static_cast<int>(std::count(s.begin(), s.end(), '\n')); }

// The screen box the characters of `t` cover (its anchor is the vertical middle of the block).
void TextBox(const DrawList& list, const TextDraw& t, const Font& font, Vec2& min, Vec2& max) {
  const std::string_view s = list.TextOf(t);
  float width = 0.0f;
  int lines = 0;
  for (std::size_t begin = 0; begin <= s.size(); ++lines) {
    std::size_t end = s.find('\n', begin);
    if (end == std::string_view::npos) end = s.size();
    width = std::max(width, font.Measure(s.substr(begin, end - begin), t.size));
    begin = end + 1;
  }
  // The glyphs' own height: the last line without the gap below it.
  const float height = font.LineHeight(t.size) * static_cast<float>(lines - 1) + t.size;
  const float left = t.align == TextAlign::Left ? t.anchor.x : t.align == TextAlign::Right ? t.anchor.x - width : t.anchor.x - width * 0.5f;
  min = {left, t.anchor.y - height * 0.5f};
  max = {left + width, t.anchor.y + height * 0.5f};
}

bool Overlap(Vec2 aMin, Vec2 aMax, Vec2 bMin, Vec2 bMax) {
  return aMin.x < bMax.x && bMin.x < aMax.x && aMin.y < bMax.y && bMin.y < aMax.y;
}

// A HUD box that covers more than this share of the screen is a backdrop (a dimmed panel behind the
// start screen), not something a label must keep clear of.
constexpr float BACKDROP_SHARE = 0.4f;
constexpr float BEHIND_PLAYER_ALPHA = 0.25f;  // a label behind the player shows this much of itself
constexpr float LABEL_GAP = 2.0f;             // pixels between labels stacked over one another
constexpr int MAX_STACKING_PASSES = 8;         // a label climbs over at most this many others

// A label whose point is more than a screen away from the screen can neither show nor push a label
// that shows: it is left out before its text is laid out or stacked (stacking compares every pair).
// The label grid's columns are passed over by the same rule (View::nearScreen): keep the two alike.
bool FarOffScreen(const Vec2& at, const Vec2& screen) {
  return at.x < -screen.x || at.x > 2.0f * screen.x || at.y < -screen.y || at.y > 2.0f * screen.y;
}

float MaxAbs(const Vec3& v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}); }

}  // namespace

void SceneDrawBuilder::AddWorldBar(const WorldBar& bar, DrawList& out, const Camera* cam) {
  if (!bar.isActiveAndEnabled()) return;
  // Its anchor first (the matrix's translation): in a big world most bars are far off the screen.
  Vec2 at;
  float depth = 0.0f, ppu = 0.0f;
  if (!Project(bar.transform().position() + bar.offset, at, depth, ppu) || FarOffScreen(at, view_.screen)) return;
  const Mat4 m = bar.worldMatrix(cam);
  const Vec2 half = Vec2(glm::length(Vec3(m[0])), glm::length(Vec3(m[1]))) * ppu * 0.5f;
  const float radius = half.y;
  labels_.push_back({false, static_cast<std::uint32_t>(out.worldQuads.size()), 1, at - half, at + half, depth});
  QuadDraw& bg = out.worldQuads.emplace_back();
  bg.min = at - half;
  bg.max = at + half;
  bg.color = bar.backgroundColor;
  bg.depth = depth;
  bg.radius = radius;
  const float fill = bar.drawnFill();
  if (fill > 0.0f && bar.color.a > 0.0f) {
    ++labels_.back().count;
    QuadDraw& fg = out.worldQuads.emplace_back(bg);
    const float inset = std::min(half.y * 0.25f, 2.0f);
    fg.min += Vec2(inset);
    fg.max -= Vec2(inset);
    const float w = fg.max.x - fg.min.x;
    if (bar.fillOrigin == 1) fg.min.x = fg.max.x - w * fill;
    else fg.max.x = fg.min.x + w * fill;
    fg.color = bar.color;
    fg.depth = depth - WORLD_NUDGE;
    fg.radius = radius - inset;
  }
}

void SceneDrawBuilder::AddWorldText(const WorldText& wt, DrawList& out, const Font& font, const Camera* cam) {
  if (!wt.visible() || wt.text.empty()) return;
  Vec2 at;
  float depth = 0.0f, ppu = 0.0f;
  if (!Project(wt.transform().position() + wt.offset, at, depth, ppu) || FarOffScreen(at, view_.screen)) return;
  const Mat4 m = wt.worldMatrix(cam);
  const float px = wt.fontSize * glm::length(Vec3(m[1])) * ppu;
  if (px < 2.0f) return;  // too far away to read
  TextDraw& t = out.AddText(out.worldTexts, wt.text);
  t.size = px;
  t.color = wt.color;
  t.depth = depth - WORLD_NUDGE;
  t.align = AlignOf(wt.alignment);
  const float halfW = wt.size.x * 0.5f * glm::length(Vec3(m[0])) * ppu;
  t.anchor = at + Vec2(t.align == TextAlign::Left ? -halfW : t.align == TextAlign::Right ? halfW : 0.0f, 0.0f);
  if (wt.wordWrap) WrapText(out, t, font, halfW * 2.0f);
  labels_.push_back({true, static_cast<std::uint32_t>(out.worldTexts.size() - 1), 1, Vec2(0.0f), Vec2(0.0f), t.depth});
  TextBox(out, t, font, labels_.back().min, labels_.back().max);
}

void SceneDrawBuilder::AddWorldLabelsNearScreen(UISystem& ui, DrawList& out, const Font* font, const Camera* cam) {
  LabelGrid& grid = ui.labelGrid();
  grid.Refresh();
  nearLabels_.clear();
  for (const LabelGrid::Cell& cell : grid.cells()) {
    if (cell.slots.empty()) continue;
    const Vec3 c = 0.5f * (cell.min + cell.max);
    // Room for rounding: an anchor on the very edge of the rule must still be looked at.
    const Vec3 half = 0.5f * (cell.max - cell.min) + Vec3(1e-3f * (1.0f + MaxAbs(c)));
    if (view_.nearScreen.Outside(c, half)) continue;
    nearLabels_.insert(nearLabels_.end(), cell.slots.begin(), cell.slots.end());
  }
  nearLabels_.insert(nearLabels_.end(), grid.unfiled().begin(), grid.unfiled().end());
  std::sort(nearLabels_.begin(), nearLabels_.end(),
            [&grid](std::uint32_t a, std::uint32_t b) { return grid.order(a) < grid.order(b); });
  for (std::uint32_t slot : nearLabels_) {
    // An offset changed without a move may have left its column's box.
    if (!grid.Holds(slot, grid.Anchor(slot))) grid.Refile(slot);
    if (const WorldBar* bar = grid.bar(slot)) AddWorldBar(*bar, out, cam);
    else if (font) AddWorldText(*grid.text(slot), out, *font, cam);
  }
}

void SceneDrawBuilder::AddHud(World& world, DrawList& out, const Font* font, const Camera* cam) {
  labels_.clear();
  UISystem* ui = world.FindSystem<UISystem>();
  if (!ui) return;

  // 1. Labels and bars standing in the world, facing the camera: bars first, then labels, each in the
  //    order they joined.
  if (cam) {
    if (nearViewFromGrid) {
      AddWorldLabelsNearScreen(*ui, out, font, cam);
    } else {
      for (const WorldBar* bar : ui->worldBars()) AddWorldBar(*bar, out, cam);
      if (font)
        for (const WorldText* wt : ui->worldTexts()) AddWorldText(*wt, out, *font, cam);
    }
  }

  // 2. The screen HUD: canvases bottom first, each node's image then its label.
  for (const Canvas* canvas : ui->canvases()) {
    if (!canvas->isActiveAndEnabled()) continue;
    UISystem::ForEachNode(*canvas, [&](GameObject& node, const UINodeGeometry& g) {
      if (const UIImage* img = node.GetComponent<UIImage>(); img && img->visible() && !dynamic_cast<const WorldBar*>(img)) {
        QuadDraw q;
        TurnedRect(g, q.min, q.max, q.axis);
        q.color = img->color * TintOf(*img);
        const float fill = img->drawnFill();
        if (img->type == ImageType::Filled) {
          const Vec2 size = q.max - q.min;
          switch (img->fillMethod) {
            case ::cb::FillMethod::Horizontal:
              if (img->fillOrigin == 1) q.min.x = q.max.x - size.x * fill;
              else q.max.x = q.min.x + size.x * fill;
              break;
            case ::cb::FillMethod::Vertical:
              if (img->fillOrigin == 1) q.min.y = q.max.y - size.y * fill;
              else q.max.y = q.min.y + size.y * fill;
              break;
            case ::cb::FillMethod::Radial360:
              q.fill = fill;
              q.fillMethod = img->fillClockwise ? FillMethod::Radial : FillMethod::RadialCounterClockwise;
              break;
          }
        }
        const float shortSide = std::min(q.max.x - q.min.x, q.max.y - q.min.y);
        if (RoundSprite(img->sprite)) {
          q.look = QuadLook::Circle;
        } else if (!img->sprite.empty()) {
          q.radius = std::min(shortSide * 0.22f, 28.0f * PixelsPerPoint(g));  // panels and buttons: soft corners
        }
        if (img->preserveAspect && q.look == QuadLook::Circle) {
          const Vec2 c = (q.min + q.max) * 0.5f;
          q.min = c - Vec2(shortSide * 0.5f);
          q.max = c + Vec2(shortSide * 0.5f);
        }
        q.order = out.NextOrder();
        out.hudQuads.push_back(q);
      }
      if (const UIText* label = node.GetComponent<UIText>();
          font && label && label->visible() && !label->text.empty() && !dynamic_cast<const WorldText*>(label)) {
        Vec2 min, max;
        ScreenRect(g, min, max);
        TextDraw& t = out.AddText(out.hudTexts, label->text);
        t.size = label->fontSize * PixelsPerPoint(g);
        t.color = label->color * TintOf(*label);
        t.align = AlignOf(label->alignment);
        if (label->wordWrap) WrapText(out, t, *font, max.x - min.x);
        const Vec2 f = AnchorFraction(label->alignment);
        const float block = font->LineHeight(t.size) * static_cast<float>(LineCount(out.TextOf(t)));
        t.anchor.x = min.x + (max.x - min.x) * f.x;
        t.anchor.y = f.y > 0.75f ? max.y - block * 0.5f : f.y < 0.25f ? min.y + block * 0.5f : (min.y + max.y) * 0.5f;
        t.order = out.NextOrder();
      }
    });
  }
}

void SceneDrawBuilder::FindPlayer(World& world) {
  if (playerVersion_ == world.structureVersion() && player_) return;
  playerVersion_ = world.structureVersion();
  player_.Reset();
  for (const MeshRenderer* r : world.GetSystem<VisualRegistry>().meshRenderers())
    for (const Transform* t = &r->transform(); t; t = t->parent())
      if (t->gameObject().CompareTag("Player")) {
        player_ = &t->gameObject();
        return;
      }
}

void SceneDrawBuilder::LayOutWorldLabels(World& world, DrawList& out, const Font* font) {
  if (labels_.empty()) return;
  // 1. What the HUD covers: its pictures and the characters of its labels.
  occluders_.clear();
  const float screenArea = out.screenSize.x * out.screenSize.y;
  for (const QuadDraw& q : out.hudQuads) {
    const Vec2 size = q.max - q.min;
    if (q.color.a <= 0.0f || size.x * size.y > screenArea * BACKDROP_SHARE) continue;
    occluders_.push_back(q.min);
    occluders_.push_back(q.max);
  }
  if (font)
    for (const TextDraw& t : out.hudTexts) {
      Vec2 min, max;
      TextBox(out, t, *font, min, max);
      occluders_.push_back(min);
      occluders_.push_back(max);
    }

  // 2. The player on the screen: from his feet to the top of his head, as wide as his shoulders.
  FindPlayer(world);
  bool player = false;
  Vec2 playerMin(0.0f), playerMax(0.0f);
  float playerDepth = 0.0f;
  if (const GameObject* p = player_.Get(); p && p->activeInHierarchy()) {
    const Vec3 feet = p->transform().position();
    Vec2 a, b;
    float da = 0.0f, db = 0.0f, ppu = 0.0f, ppuHead = 0.0f;
    if (Project(feet, a, da, ppu) && Project(feet + Vec3(0.0f, 1.9f, 0.0f), b, db, ppuHead)) {
      const float half = 0.45f * ppu;
      playerMin = {std::min(a.x, b.x) - half, std::min(a.y, b.y)};
      playerMax = {std::max(a.x, b.x) + half, std::max(a.y, b.y)};
      playerDepth = std::min(da, db);
      player = true;
    }
  }

  // 3. A label whose spot is on the screen but whose box runs past its left or right side slides
  //    inside: the name of a pad near the side still reads beside its price instead of vanishing.
  for (LabelBox& l : labels_) {
    const float mid = (l.min.x + l.max.x) * 0.5f;
    if (mid < 0.0f || mid > out.screenSize.x || l.max.x - l.min.x > out.screenSize.x) continue;
    const float dx = l.min.x < 0.0f ? -l.min.x : l.max.x > out.screenSize.x ? out.screenSize.x - l.max.x : 0.0f;
    if (dx == 0.0f) continue;
    l.min.x += dx;
    l.max.x += dx;
    for (std::uint32_t i = l.first; i < l.first + l.count; ++i) {
      if (l.isText) {
        out.worldTexts[i].anchor.x += dx;
      } else {
        out.worldQuads[i].min.x += dx;
        out.worldQuads[i].max.x += dx;
      }
    }
  }

  // 4. Labels that would cover one another stack upwards: from the lowest on the screen up, one that
  //    overlaps a label already placed moves up just above it, so they keep the order they were given.
  //    Then each is hidden when it touches the HUD or the screen's edge, and fades behind the player.
  order_.clear();
  for (std::uint32_t i = 0; i < labels_.size(); ++i) order_.push_back(i);
  std::sort(order_.begin(), order_.end(), [this](std::uint32_t a, std::uint32_t b) {
    return labels_[a].min.y != labels_[b].min.y ? labels_[a].min.y < labels_[b].min.y : labels_[a].depth < labels_[b].depth;
  });
  placed_.clear();
  for (std::uint32_t index : order_) {
    LabelBox& l = labels_[index];
    float shift = 0.0f;
    for (int pass = 0; pass < MAX_STACKING_PASSES; ++pass) {
      bool moved = false;
      for (std::uint32_t p : placed_) {
        const LabelBox& other = labels_[p];
        if (!Overlap(l.min + Vec2(0.0f, shift), l.max + Vec2(0.0f, shift), other.min, other.max)) continue;
        shift = other.max.y + LABEL_GAP - l.min.y;
        moved = true;
      }
      if (!moved) break;
    }
    l.min.y += shift;
    l.max.y += shift;
    bool hide = l.min.x < 0.0f || l.min.y < 0.0f || l.max.x > out.screenSize.x || l.max.y > out.screenSize.y;
    for (std::size_t i = 0; !hide && i + 1 < occluders_.size(); i += 2) hide = Overlap(l.min, l.max, occluders_[i], occluders_[i + 1]);
    const bool behind = !hide && player && l.depth > playerDepth && Overlap(l.min, l.max, playerMin, playerMax);
    const float keep = hide ? 0.0f : behind ? BEHIND_PLAYER_ALPHA : 1.0f;
    for (std::uint32_t i = l.first; i < l.first + l.count; ++i) {
      if (l.isText) {
        out.worldTexts[i].anchor.y += shift;
        out.worldTexts[i].color.a *= keep;
      } else {
        out.worldQuads[i].min.y += shift;
        out.worldQuads[i].max.y += shift;
        out.worldQuads[i].color.a *= keep;
      }
    }
    if (!hide) placed_.push_back(index);
  }
}

}  // namespace cb::render
