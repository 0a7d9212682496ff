// Submits a draw list with OpenGL 3.3 core: instanced lit primitives, blob shadows on the floor, then
// one overlay batch (world labels, sprites and particles depth-tested; the HUD on top). Needs a current
// GL context; everything it draws was decided on the CPU beforehand.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/draw/DrawList.h"
#include "platform/draw/OverlayBatch.h"

namespace cb::render {

class Font;

class GlRenderer {
 public:
  GlRenderer();
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Compiles shaders, builds the primitive meshes and uploads the font atlas (which the font may release
  // afterwards). False with a reason.
  bool Init(const Font& font, std::string& error);

  // Draws the list into the current framebuffer of `width` x `height` pixels. The overlay batch is
  // filled from the list (it sorts the list's world items).
  void Draw(DrawList& list, const Font& font, int width, int height);

  // Hands everything drawn so far to the GPU (on a software rasteriser, to its threads) now rather than
  // at the swap, so the picture is made while the CPU gets on with the next frame.
  void Flush() const;

  // Reads the framebuffer just drawn as RGBA rows, top row first.
  void ReadPixels(int width, int height, std::vector<std::uint8_t>& rgba) const;

  // Draws the 3D scene (meshes, shadows, world labels) at this fraction of the window's resolution
  // and scales it up; the HUD stays sharp at full resolution. 1 draws at full resolution. The window
  // must be opened without multisampling (the renderer smooths edges itself).
  void SetRenderScale(float scale);
  float renderScale() const { return renderScale_; }
  // Smooth edges: the scene drawn into a multisampled picture of this many samples per pixel, at full
  // size (a smaller render scale smooths by scaling instead). Init picks 4 on graphics hardware and
  // none on a software rasteriser; the window itself needs no multisampling.
  void SetMultisample(int samples) { samples_ = samples < 0 ? 0 : samples; }
  int multisample() const { return samples_; }
  bool softwareGl() const { return softwareGl_; }  // a CPU draws (Mesa's llvmpipe and the like)
  // Closed shapes show their front faces only (off: both sides, to compare).
  void SetBackFaceCulling(bool on) { backFaceCulling_ = on; }
  // Draw calls the last Draw made.
  int drawCalls() const { return drawCalls_; }

 private:
  struct Gl;
  void SoftwareFlush() const;
  std::unique_ptr<Gl> gl_;
  OverlayBatch overlay_;
  std::vector<float> instances_;  // per mesh: model (16) + colour (4), grouped by shape
  std::vector<float> shadowVerts_;
  float renderScale_ = 1.0f;
  bool backFaceCulling_ = true;
  bool softwareGl_ = false;
  int samples_ = 4;
  int drawCalls_ = 0;
};

}  // namespace cb::render
