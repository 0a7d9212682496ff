// Where each engine system runs within every pass of the frame (lower first), in one list so that the
// order is read and changed in one place. Gaps leave room for systems in between.
#pragma once

namespace cb {

struct SystemOrder {
  static constexpr int PHYSICS = 100;     // steps bodies, then delivers trigger and contact callbacks
  static constexpr int NAVIGATION = 200;  // agents step before Update, so Update sees where they are
  static constexpr int ANIMATORS = 300;   // after Update: parameters set this frame count
  static constexpr int VISUALS = 350;     // the renderer's lists of cameras, lights and renderers (no pass of its own)
  static constexpr int TWEENS = 400;      // tweens and their delayed calls
  static constexpr int SCHEDULER = 500;   // calls by name and routines, after the tweens
  static constexpr int UI = 600;          // layouts and clicks, once everything above moved the HUD
  static constexpr int SCENES = 900;      // after every other system: loads land at the end of a frame
  static constexpr int POSES = 950;       // poses only renderers show, made for the view the frame ends with
};

}  // namespace cb
