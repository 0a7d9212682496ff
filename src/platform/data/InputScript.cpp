/*
 * Reads a timed input script into a list of events and replays them against a clock. Parse checks
 * number format, time order and finger state up front, so Pump can queue touches without checking
 * them again. Pump walks the list with next_, taking the events that have come due and leaving the
 * rest for a later call.
 */
#include "platform/data/InputScript.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

#include "platform/core/DataPath.h"
#include "platform/services/TouchInput.h"

namespace cb {

namespace {

// The whole token must be used up, so "1.5x" fails, and isfinite refuses "inf", "nan" and overflow
// such as "1e999". The empty case needs its own test: strtod would stop at the start, which is
// also the end, and 0 would pass as read.
bool ParseNumber(const std::string& token, double& out) {
  if (token.empty()) return false;
  char* end = nullptr;
  out = std::strtod(token.c_str(), &end);
  return end == token.c_str() + token.size() && std::isfinite(out);
}

bool ParseInt(const std::string& token, int& out) {
  if (token.empty()) return false;
  char* end = nullptr;
  const long v = std::strtol(token.c_str(), &end, 10);
  // Accepts 0 to 1000000. A number too big for long comes back as the limit of long and fails the
  // range test, and "7.0" fails because strtol stops at the dot.
  if (end != token.c_str() + token.size() || v < 0 || v > 1000000) return false;
  out = static_cast<int>(v);
  return true;
}

}  // namespace

bool InputScript::Parse(std::string_view text, const std::string& label, std::string& error) {
  events_.clear();
  std::map<int, bool> down;  // which fingers are on the screen, in time order of the lines
  std::istringstream in{std::string(text)};
  std::string raw;
  int lineNo = 0;
  double lastTime = 0.0;
  // Clears the events read so far, so a script with one bad line leaves nothing to play. It
  // returns false so that callers can report and leave in one statement.
  auto fail = [&](const std::string& message) {
    error = label + ":" + std::to_string(lineNo) + ": " + message;
    events_.clear();
    return false;
  };
  while (std::getline(in, raw)) {
    ++lineNo;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    std::istringstream line(raw);
    std::vector<std::string> tokens;
    for (std::string t; line >> t;) tokens.push_back(t);
    // The empty test must come first, as tokens[0] is read next. A '#' counts only at the start of
    // a line: in "0.5 up 0 10 20 # lift" it adds tokens and the count check refuses the line.
    if (tokens.empty() || tokens[0][0] == '#') continue;
    InputEvent e;
    e.line = lineNo;
    if (!ParseNumber(tokens[0], e.time) || e.time < 0.0) return fail("expected a time in seconds (0 or more), got '" + tokens[0] + "'");
    // Equal times pass, so two fingers can go down together; they are played in line order. The
    // rule covers screenshot and app-state lines too, since it runs before the kind is looked at.
    if (e.time < lastTime) return fail("events go in time order; " + tokens[0] + " comes before the previous line's time");
    lastTime = e.time;
    if (tokens.size() < 2) return fail("expected 'down', 'move', 'up', 'screenshot', 'background' or 'foreground' after the time");
    const std::string& kind = tokens[1];
    if (kind == "screenshot") {
      if (tokens.size() != 3) return fail("expected 'TIME screenshot PATH' (one path without spaces)");
      e.kind = InputEvent::Kind::Screenshot;
      e.path = tokens[2];
      events_.push_back(std::move(e));
      continue;
    }
    if (kind == "background" || kind == "foreground") {
      if (tokens.size() != 2) return fail("expected 'TIME " + kind + "' alone");
      e.kind = kind == "background" ? InputEvent::Kind::Background : InputEvent::Kind::Foreground;
      events_.push_back(std::move(e));
      continue;
    }
    if (kind == "down") e.kind = InputEvent::Kind::Down;
    else if (kind == "move") e.kind = InputEvent::Kind::Move;
    else if (kind == "up") e.kind = InputEvent::Kind::Up;
    else return fail("unknown event '" + kind + "' (down, move, up, screenshot, background or foreground)");
    if (tokens.size() != 5) return fail("expected 'TIME " + kind + " FINGER X Y'");
    double x = 0.0, y = 0.0;
    if (!ParseInt(tokens[2], e.finger)) return fail("expected a finger number (0 or more), got '" + tokens[2] + "'");
    if (!ParseNumber(tokens[3], x) || !ParseNumber(tokens[4], y)) return fail("expected pixel coordinates X Y, got '" + tokens[3] + " " + tokens[4] + "'");
    e.position = Vec2(static_cast<float>(x), static_cast<float>(y));
    // A finger not seen before is created as false, that is, up. The reference lets the update
    // below write straight back into the map.
    bool& isDown = down[e.finger];
    if (e.kind == InputEvent::Kind::Down && isDown) return fail("finger " + tokens[2] + " is already down");
    if (e.kind != InputEvent::Kind::Down && !isDown) return fail("finger " + tokens[2] + " is not down");
    // Down and move leave the finger down, up releases it, so down, up, down is accepted and down,
    // down is not. A finger still down when the script ends is no error.
    isDown = e.kind != InputEvent::Kind::Up;
    events_.push_back(std::move(e));
  }
  return true;
}

bool InputScript::LoadFile(const std::string& path, std::string& error) {
  std::string text;
  if (!ReadTextFile(path, text)) {
    error = path + ": cannot read the input script";
    return false;
  }
  // The path serves as the label, so faults read "path:line: message".
  return Parse(text, path, error);
}

void InputScriptPlayer::Pump(double time, TouchInput& touch, std::vector<std::string>* screenshots,
                             std::vector<bool>* background) {
  const std::vector<InputEvent>& events = script_->events();
  // A small tolerance so an event written at exactly a frame's end time lands in that frame.
  while (next_ < events.size() && events[next_].time <= time + 1e-9) {
    // Steps past the event before handing it on, so it is delivered once. If a long frame covers
    // several events, the loop delivers them in order within the same call.
    const InputEvent& e = events[next_++];
    const Vec2 p = e.position * scale_;
    switch (e.kind) {
      case InputEvent::Kind::Down: touch.QueueDown(e.finger, p); break;
      case InputEvent::Kind::Move: touch.QueueMove(e.finger, p); break;
      case InputEvent::Kind::Up: touch.QueueUp(e.finger, p); break;
      case InputEvent::Kind::Screenshot:
        // Without a list the event is still used up, not kept for a later call.
        if (screenshots) screenshots->push_back(e.path);
        break;
      case InputEvent::Kind::Background:
      case InputEvent::Kind::Foreground:
        // Pushes true for background and false for foreground, so a switch away and back within
        // one frame keeps both steps in order.
        if (background) background->push_back(e.kind == InputEvent::Kind::Background);
        break;
    }
  }
}

}  // namespace cb
