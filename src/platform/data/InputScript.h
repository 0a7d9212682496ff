// Input scripts: finger events for headless runs and replays, one per line:
//   TIME down|move|up FINGER X Y     seconds since the start, finger id, screen pixels (origin bottom-left)
//   TIME screenshot PATH             a picture of that frame (front ends that draw act on it)
//   TIME background | foreground     the app goes to the background (window minimised or unfocused; on a
//                                    phone, another app in front) or comes back
// Blank lines and lines starting with '#' are ignored. A malformed line is an error "file:line: message".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace cb {

class TouchInput;

struct InputEvent {
  enum class Kind { Down, Move, Up, Screenshot, Background, Foreground };
  double time = 0.0;  // seconds of unscaled game time
  Kind kind = Kind::Down;
  int finger = 0;
  Vec2 position{0.0f};
  std::string path;  // screenshot only
  int line = 0;
};

class InputScript {
 public:
  // Parses a whole script. On failure returns false and `error` is "label:line: message".
  bool Parse(std::string_view text, const std::string& label, std::string& error);
  bool LoadFile(const std::string& path, std::string& error);

  const std::vector<InputEvent>& events() const { return events_; }  // in time order (stable)

 private:
  std::vector<InputEvent> events_;
};

// Feeds a script into the world's touch input as the game clock passes each event's time.
class InputScriptPlayer {
 public:
  explicit InputScriptPlayer(const InputScript& script) : script_(&script) {}

  // Queues every finger event due by `time` (the unscaled time the coming frame ends at) into `touch`,
  // appends due screenshot paths to `screenshots` and due app events to `background` (true: gone to
  // the background, false: back), either may be null. Call before each frame.
  void Pump(double time, TouchInput& touch, std::vector<std::string>* screenshots = nullptr,
            std::vector<bool>* background = nullptr);
  bool finished() const { return next_ >= script_->events().size(); }
  // Positions are multiplied by this on the way in: a script written for one screen replays on another.
  void SetScale(Vec2 scale) { scale_ = scale; }

 private:
  const InputScript* script_;
  std::size_t next_ = 0;
  Vec2 scale_{1.0f};
};

}  // namespace cb
