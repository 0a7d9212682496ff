/*
 * Asks a yes-or-no question in its own small frame loop, before any game code sees input. Each
 * pass of AskReset polls the window, feeds the touches, computes the layout for the current size,
 * tests the fingers against it and then draws that same layout. Sharing one layout between the
 * test and the drawing keeps the pressed area under the visible button, even while the window is
 * resized.
 */
#include "app/ResetPrompt.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/draw/DrawList.h"
#include "platform/draw/Font.h"
#include "platform/render/GlRenderer.h"
#include "platform/draw/PointerInput.h"
#include "platform/render/Window.h"
#include "platform/services/TouchInput.h"

namespace cb::app {

namespace {
bool Inside(Vec2 p, Vec2 lo, Vec2 hi) { return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y; }

void AddButton(render::DrawList& list, Vec2 lo, Vec2 hi, Color color, const char* label, float size) {
  render::QuadDraw& q = list.hudQuads.emplace_back();
  q.min = lo;
  q.max = hi;
  q.color = color;
  q.radius = size * 0.4f;
  // The quad takes its order number before the label takes the next one, so the two keep a fixed
  // order.
  q.order = list.NextOrder();
  render::TextDraw& t = list.AddText(list.hudTexts, label);
  t.anchor = (lo + hi) * 0.5f;
  t.size = size;
  t.order = list.NextOrder();
}
}  // namespace

// At 1080 x 1920 the unit is 1080, so each button is 777.6 wide and 162 high, centred at y 768 and
// 537.6, with a gap of 68.4. The centres are 0.12 of the height apart and a button is at most
// about 0.084 of it high, so the two can't overlap.
ResetPromptLayout LayoutResetPrompt(Vec2 screen) {
  // Two wide buttons one above the other in the lower half, sized by the screen's short side.
  const float unit = std::min(screen.x, screen.y * 0.5625f);
  const Vec2 half(unit * 0.36f, unit * 0.075f);
  ResetPromptLayout l;
  const Vec2 wipe(screen.x * 0.5f, screen.y * 0.40f);
  const Vec2 keep(screen.x * 0.5f, screen.y * 0.28f);
  l.wipeMin = wipe - half;
  l.wipeMax = wipe + half;
  l.keepMin = keep - half;
  l.keepMax = keep + half;
  return l;
}

// Edges count as inside. On a miss `answer` keeps the caller's value, so look at the result first.
bool ResetAnswerAt(const ResetPromptLayout& layout, Vec2 at, ResetAnswer& answer) {
  if (Inside(at, layout.wipeMin, layout.wipeMax)) answer = ResetAnswer::Wipe;
  else if (Inside(at, layout.keepMin, layout.keepMax)) answer = ResetAnswer::Keep;
  else return false;
  return true;
}

void AddResetPrompt(render::DrawList& list, Vec2 screen, const ResetPromptLayout& layout) {
  list.clearColor = {0.08f, 0.1f, 0.16f, 1.0f};
  // The same unit as in LayoutResetPrompt; change both together or the texts no longer fit the
  // buttons.
  const float unit = std::min(screen.x, screen.y * 0.5625f);
  render::TextDraw& title = list.AddText(list.hudTexts, "Start over?");
  title.anchor = {screen.x * 0.5f, screen.y * 0.68f};
  title.size = unit * 0.1f;
  title.color = {1.0f, 0.82f, 0.4f, 1.0f};
  title.order = list.NextOrder();
  render::TextDraw& text = list.AddText(list.hudTexts, "Paid stations, open doors, coins\nand what you carry will all be gone.");
  text.anchor = {screen.x * 0.5f, screen.y * 0.56f};
  text.size = unit * 0.045f;
  text.order = list.NextOrder();
  AddButton(list, layout.wipeMin, layout.wipeMax, {0.78f, 0.25f, 0.2f, 1.0f}, "START OVER", unit * 0.06f);
  AddButton(list, layout.keepMin, layout.keepMax, {0.3f, 0.77f, 0.42f, 1.0f}, "KEEP MY GAME", unit * 0.06f);
}

ResetAnswer AskReset(render::Window& window, render::GlRenderer& renderer, const render::Font& font) {
  TouchInput touch;  // the prompt's own fingers: nothing reaches the game
  render::PointerInput pointer(touch);
  render::DrawList list;
  list.Reserve(0, 0, 8, 256);
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    const render::WindowEvents ev = window.Poll(pointer);
    // Closing the window wins over the keys, and the keys win over a finger in the same pass.
    if (ev.quit) return ResetAnswer::Quit;
    if (ev.yes) return ResetAnswer::Wipe;
    if (ev.no) return ResetAnswer::Keep;
    const Vec2 size = window.drawableSize();
    touch.SetScreenSize(size);
    // Runs after Poll has queued this pass's events and before the fingers are read; its clock
    // starts at zero with the prompt.
    touch.Process(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    const ResetPromptLayout layout = LayoutResetPrompt(size);
    for (const Finger& f : touch.fingers()) {
      ResetAnswer answer = ResetAnswer::Keep;
      if (f.down && ResetAnswerAt(layout, f.screenPosition, answer)) {
        pointer.LiftAll();
        return answer;
      }
    }
    list.Clear();
    list.screenSize = size;
    AddResetPrompt(list, size, layout);
    renderer.Draw(list, font, static_cast<int>(size.x), static_cast<int>(size.y));
    window.Swap();
    // Caps the loop near 60 passes a second even where Swap doesn't wait for the display.
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
  }
}

}  // namespace cb::app
