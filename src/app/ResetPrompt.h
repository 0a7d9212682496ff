// `play --reset`: before the world starts, the window asks whether to wipe the saved progress.
#pragma once

#include "platform/core/Math.h"

namespace cb {
class TouchInput;
}
namespace cb::render {
struct DrawList;
class Font;
class GlRenderer;
class Window;
}  // namespace cb::render

namespace cb::app {

enum class ResetAnswer { Wipe, Keep, Quit };

// Where the two buttons sit on a screen of `screen` pixels (origin bottom-left).
struct ResetPromptLayout {
  Vec2 wipeMin{0.0f}, wipeMax{0.0f};  // "START OVER"
  Vec2 keepMin{0.0f}, keepMax{0.0f};  // "KEEP MY GAME"
};
ResetPromptLayout LayoutResetPrompt(Vec2 screen);
// The answer a finger down at `at` gives, if it lands on a button.
bool ResetAnswerAt(const ResetPromptLayout& layout, Vec2 at, ResetAnswer& answer);
void AddResetPrompt(render::DrawList& list, Vec2 screen, const ResetPromptLayout& layout);

// Shows the question until a button is pressed (or Y / N); closing the window answers Quit.
ResetAnswer AskReset(render::Window& window, render::GlRenderer& renderer, const render::Font& font);

}  // namespace cb::app
