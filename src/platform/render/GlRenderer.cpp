#include "platform/render/GlRenderer.h"

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>  // WebGL2: OpenGL ES 3.0
#else
#define GL_GLEXT_PROTOTYPES 1  // Mesa's libGL exports the 3.3 core entry points directly
#include <GL/gl.h>
#include <GL/glext.h>
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "platform/draw/Font.h"
#include "platform/draw/GreyMipmap.h"
#include "platform/draw/PrimitiveMesh.h"

namespace cb::render {
namespace {

// The shaders are written once for both GLSL 3.30 core (desktop) and GLSL ES 3.00 (WebGL2, phones),
// which also needs default precisions.
// The scene's own picture. Resolving a multisampled picture into the window needs the window's own
// format: a WebGL canvas without alpha is RGB8.
#ifdef __EMSCRIPTEN__
constexpr GLenum SCENE_COLOR_FORMAT = GL_RGB8;
#else
constexpr GLenum SCENE_COLOR_FORMAT = GL_RGBA8;
#endif

#ifdef __EMSCRIPTEN__
#define CB_GLSL_HEADER "#version 300 es\nprecision highp float;\nprecision highp int;\n"
#else
#define CB_GLSL_HEADER "#version 330 core\n"
#endif

const char* MESH_VS = CB_GLSL_HEADER R"(layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iM0;
layout(location = 3) in vec4 iM1;
layout(location = 4) in vec4 iM2;
layout(location = 5) in vec4 iM3;
layout(location = 6) in vec4 iColor;
uniform mat4 uViewProj;
out vec3 vNormal;
out vec3 vWorld;
out vec4 vColor;
void main() {
  mat4 m = mat4(iM0, iM1, iM2, iM3);
  vec4 w = m * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vNormal = transpose(inverse(mat3(m))) * aNormal;
  vColor = iColor;
  gl_Position = uViewProj * w;
}
)";

// Wrapped diffuse from one directional light, a sky/ground ambient, a faint rim so shapes separate
// from the floor, and a little distance haze toward the sky colour.
const char* MESH_FS = CB_GLSL_HEADER R"(in vec3 vNormal;
in vec3 vWorld;
in vec4 vColor;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform vec3 uHaze;
out vec4 oColor;
void main() {
  vec3 n = normalize(vNormal);
  vec3 v = normalize(uCameraPos - vWorld);
  if (dot(n, v) < 0.0) n = -n;  // seen from inside (open plane underside, scaled by -1)
  float diffuse = max(dot(n, uToLight), 0.0);
  float sky = n.y * 0.5 + 0.5;
  vec3 ambient = uAmbient * mix(0.7, 1.0, sky);
  float rim = pow(1.0 - max(dot(n, v), 0.0), 3.0) * 0.12;
  vec3 c = vColor.rgb * (ambient + uLightColor * diffuse * 0.5) + rim;
  float dist = length(uCameraPos - vWorld);
  c = mix(c, uHaze, clamp((dist - 25.0) / 90.0, 0.0, 0.45));
  oColor = vec4(c, vColor.a);
}
)";

const char* SHADOW_VS = CB_GLSL_HEADER R"(layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aLocal;  // xy: -1..1 across the blob, z: strength
uniform mat4 uViewProj;
out vec3 vLocal;
void main() {
  vLocal = aLocal;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* SHADOW_FS = CB_GLSL_HEADER R"(in vec3 vLocal;
out vec4 oColor;
void main() {
  float r = length(vLocal.xy);
  float a = vLocal.z * (1.0 - smoothstep(0.35, 1.0, r));
  oColor = vec4(0.12, 0.14, 0.22, a);
}
)";

const char* OVERLAY_VS = CB_GLSL_HEADER R"(layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aShape;  // half width, half height, radius, fill
layout(location = 3) in float aMode;
layout(location = 4) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vShape;
flat out int vMode;
out vec4 vColor;
void main() {
  vUv = aUv;
  vShape = aShape;
  vMode = int(aMode + 0.5);
  vColor = aColor;
  gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, aPos.y / uScreen.y * 2.0 - 1.0, aPos.z, 1.0);
}
)";

const char* OVERLAY_FS = CB_GLSL_HEADER R"(in vec2 vUv;
in vec4 vShape;
flat in int vMode;
in vec4 vColor;
uniform sampler2D uAtlas;
out vec4 oColor;
void main() {
  int look = vMode % 4;
  int fillMethod = vMode / 4;
  float alpha = 1.0;
  if (look == 0) {
    alpha = texture(uAtlas, vUv).r;
  } else {
    vec2 hs = vShape.xy;
    float fill = vShape.w;
    vec2 t = vUv * 0.5 + 0.5;  // 0..1 across the quad
    if (fillMethod == 0 && t.x > fill) discard;
    if (fillMethod == 1 && t.y > fill) discard;
    if (fillMethod >= 2) {
      float a = atan(fillMethod == 2 ? vUv.x : -vUv.x, vUv.y) / 6.2831853;  // from the top
      if (fract(a + 1.0) > fill) discard;
    }
    vec2 p = vUv * hs;
    if (look == 1) {
      vec2 q = abs(p) - hs + vShape.z;
      float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vShape.z;
      alpha = clamp(0.5 - d, 0.0, 1.0);
    } else if (look == 2) {
      float r = length(vUv);
      float edge = 1.5 / max(min(hs.x, hs.y), 1.0);
      alpha = 1.0 - smoothstep(1.0 - edge, 1.0, r);
    } else {
      float r = length(vUv);
      float px = max(min(hs.x, hs.y), 1.0);
      float width = max(vShape.z, 2.0) / px;
      alpha = clamp((width * 0.5 - abs(r - 1.0 + width * 0.5)) * px, 0.0, 1.0);
    }
  }
  oColor = vec4(vColor.rgb, vColor.a * alpha);
  if (oColor.a <= 0.003) discard;
}
)";

GLuint Compile(GLenum kind, const char* src, std::string& error) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    std::array<char, 2048> log{};
    glGetShaderInfoLog(s, static_cast<GLsizei>(log.size()), nullptr, log.data());
    error = std::string("shader compile failed: ") + log.data();
    glDeleteShader(s);
    return 0;
  }
  return s;
}

GLuint Link(const char* vs, const char* fs, std::string& error) {
  GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
  if (!v) return 0;
  GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
  if (!f) {
    glDeleteShader(v);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    std::array<char, 2048> log{};
    glGetProgramInfoLog(p, static_cast<GLsizei>(log.size()), nullptr, log.data());
    error = std::string("shader link failed: ") + log.data();
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

const void* Offset(std::size_t bytes) { return reinterpret_cast<const void*>(bytes); }

constexpr std::size_t INSTANCE_FLOATS = 20;  // per mesh: model matrix (16) + colour (4)

// Points attributes 2..6 (the model's columns, the colour) of the bound VAO at instance `first` of
// the instance buffer bound to GL_ARRAY_BUFFER.
void InstanceAttributes(std::size_t first) {
  for (int k = 0; k < 5; ++k)
    glVertexAttribPointer(2 + k, 4, GL_FLOAT, GL_FALSE, INSTANCE_FLOATS * sizeof(float),
                          Offset((first * INSTANCE_FLOATS + static_cast<std::size_t>(k) * 4) * sizeof(float)));
}

}  // namespace

struct GlRenderer::Gl {
  GLuint meshProgram = 0, shadowProgram = 0, overlayProgram = 0;
  GLuint meshVao[static_cast<int>(Shape::Count)] = {};
  GLuint meshVbo[static_cast<int>(Shape::Count)] = {};
  GLuint meshIbo[static_cast<int>(Shape::Count)] = {};
  GLsizei meshIndexCount[static_cast<int>(Shape::Count)] = {};
  GLuint instanceVbo = 0;
  GLuint shadowVao = 0, shadowVbo = 0;
  GLuint overlayVao = 0, overlayVbo = 0;
  GLuint atlas = 0;
  // The smaller picture the scene is drawn into when the render scale is below 1.
  GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
  int sceneWidth = 0, sceneHeight = 0, sceneSamples = 0;
  // Uniform locations, looked up once.
  GLint meshViewProj = -1, meshToLight = -1, meshLightColor = -1, meshAmbient = -1, meshCameraPos = -1, meshHaze = -1;
  GLint shadowViewProj = -1, overlayScreen = -1, overlayAtlas = -1;
  std::size_t instanceCapacity = 0, shadowCapacity = 0, overlayCapacity = 0;  // bytes

  ~Gl() {
    glDeleteProgram(meshProgram);
    glDeleteProgram(shadowProgram);
    glDeleteProgram(overlayProgram);
    glDeleteVertexArrays(static_cast<GLsizei>(Shape::Count), meshVao);
    glDeleteBuffers(static_cast<GLsizei>(Shape::Count), meshVbo);
    glDeleteBuffers(static_cast<GLsizei>(Shape::Count), meshIbo);
    glDeleteBuffers(1, &instanceVbo);
    glDeleteVertexArrays(1, &shadowVao);
    glDeleteBuffers(1, &shadowVbo);
    glDeleteVertexArrays(1, &overlayVao);
    glDeleteBuffers(1, &overlayVbo);
    glDeleteTextures(1, &atlas);
    glDeleteFramebuffers(1, &sceneFbo);
    glDeleteRenderbuffers(1, &sceneColor);
    glDeleteRenderbuffers(1, &sceneDepth);
  }

  // Sizes the scene framebuffer (multisampled when samples > 0), making it the first time. False when
  // the driver refuses it.
  bool SceneTarget(int width, int height, int samples) {
    if (sceneFbo && width == sceneWidth && height == sceneHeight && samples == sceneSamples) return true;
    if (!sceneFbo) {
      glGenFramebuffers(1, &sceneFbo);
      glGenRenderbuffers(1, &sceneColor);
      glGenRenderbuffers(1, &sceneDepth);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, sceneColor);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, SCENE_COLOR_FORMAT, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    sceneWidth = ok ? width : 0;
    sceneHeight = ok ? height : 0;
    sceneSamples = samples;
    return ok;
  }
};

GlRenderer::GlRenderer() = default;
GlRenderer::~GlRenderer() = default;

bool GlRenderer::Init(const Font& font, std::string& error) {
  auto gl = std::make_unique<Gl>();
  gl->meshProgram = Link(MESH_VS, MESH_FS, error);
  if (!gl->meshProgram) return false;
  gl->shadowProgram = Link(SHADOW_VS, SHADOW_FS, error);
  if (!gl->shadowProgram) return false;
  gl->overlayProgram = Link(OVERLAY_VS, OVERLAY_FS, error);
  if (!gl->overlayProgram) return false;

  gl->meshViewProj = glGetUniformLocation(gl->meshProgram, "uViewProj");
  gl->meshToLight = glGetUniformLocation(gl->meshProgram, "uToLight");
  gl->meshLightColor = glGetUniformLocation(gl->meshProgram, "uLightColor");
  gl->meshAmbient = glGetUniformLocation(gl->meshProgram, "uAmbient");
  gl->meshCameraPos = glGetUniformLocation(gl->meshProgram, "uCameraPos");
  gl->meshHaze = glGetUniformLocation(gl->meshProgram, "uHaze");
  gl->shadowViewProj = glGetUniformLocation(gl->shadowProgram, "uViewProj");
  gl->overlayScreen = glGetUniformLocation(gl->overlayProgram, "uScreen");
  gl->overlayAtlas = glGetUniformLocation(gl->overlayProgram, "uAtlas");

  glGenBuffers(1, &gl->instanceVbo);
  constexpr int SHAPES = static_cast<int>(Shape::Count);
  glGenVertexArrays(SHAPES, gl->meshVao);
  glGenBuffers(SHAPES, gl->meshVbo);
  glGenBuffers(SHAPES, gl->meshIbo);
  for (int s = 0; s < SHAPES; ++s) {
    const MeshData m = BuildPrimitive(static_cast<Shape>(s));
    glBindVertexArray(gl->meshVao[s]);
    glBindBuffer(GL_ARRAY_BUFFER, gl->meshVbo[s]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(MeshVertex)), m.vertices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), Offset(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), Offset(sizeof(Vec3)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl->meshIbo[s]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(std::uint32_t)),
                 m.indices.data(), GL_STATIC_DRAW);
    gl->meshIndexCount[s] = static_cast<GLsizei>(m.indices.size());
    glBindBuffer(GL_ARRAY_BUFFER, gl->instanceVbo);
    for (int k = 0; k < 5; ++k) {
      glEnableVertexAttribArray(2 + k);
      glVertexAttribDivisor(2 + k, 1);
    }
    InstanceAttributes(0);
  }

  glGenVertexArrays(1, &gl->shadowVao);
  glGenBuffers(1, &gl->shadowVbo);
  glBindVertexArray(gl->shadowVao);
  glBindBuffer(GL_ARRAY_BUFFER, gl->shadowVbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), Offset(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), Offset(3 * sizeof(float)));

  glGenVertexArrays(1, &gl->overlayVao);
  glGenBuffers(1, &gl->overlayVbo);
  glBindVertexArray(gl->overlayVao);
  glBindBuffer(GL_ARRAY_BUFFER, gl->overlayVbo);
  const GLsizei stride = sizeof(OverlayVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(OverlayVertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(OverlayVertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(OverlayVertex, halfW)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(OverlayVertex, mode)));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, Offset(offsetof(OverlayVertex, color)));
  glBindVertexArray(0);

  glGenTextures(1, &gl->atlas);
  glBindTexture(GL_TEXTURE_2D, gl->atlas);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Mipmaps keep small labels (far price tags, a shrunk HUD) smooth; the glyphs are padded for them.
  // The levels are made here rather than by glGenerateMipmap, which on a software rasteriser compiles
  // and keeps a shader of its own for it (1.6 MB more at the peak of play).
  constexpr int ATLAS_LEVELS = 4;
  int size = font.atlasSize();
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, size, size, 0, GL_RED, GL_UNSIGNED_BYTE, font.atlas().data());
  std::vector<std::uint8_t> level, smaller;
  for (int l = 1; l < ATLAS_LEVELS && size > 1; ++l) {
    HalveGrey(l == 1 ? font.atlas() : level, size, size, smaller);
    size = std::max(1, size / 2);
    level.swap(smaller);
    glTexImage2D(GL_TEXTURE_2D, l, GL_R8, size, size, 0, GL_RED, GL_UNSIGNED_BYTE, level.data());
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, ATLAS_LEVELS - 1);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

  // Multisampling costs a software rasteriser more than it is worth (it quarters the frame rate of
  // Mesa's llvmpipe); graphics hardware does it nearly for free.
  const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const std::string renderer = name ? name : "";
  softwareGl_ = renderer.find("llvmpipe") != std::string::npos || renderer.find("softpipe") != std::string::npos ||
                renderer.find("SwiftShader") != std::string::npos;
  samples_ = softwareGl_ ? 0 : 4;

  gl_ = std::move(gl);
  return true;
}

namespace {
// Grows a GL buffer only when a frame needs more than it holds, then updates it in place.
void Upload(GLuint buffer, std::size_t& capacity, const void* data, std::size_t bytes) {
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  if (bytes > capacity) {
    capacity = bytes + bytes / 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
  }
  if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}
}  // namespace

// A software rasteriser (Mesa's llvmpipe) sorts a whole frame's triangles into screen tiles before it
// draws any, holding them all at once: drawing the world's meshes and then the shadows as soon as they
// are sorted lets the memory of one pass serve the next (4 MB less at the peak of a World 1 frame).
// A GPU is left alone: on a phone's tiled GPU a flush in mid-frame would write the picture out early.
void GlRenderer::SoftwareFlush() const {
  if (softwareGl_) glFlush();
}

void GlRenderer::Flush() const { glFlush(); }

void GlRenderer::SetRenderScale(float scale) { renderScale_ = std::clamp(scale, 0.1f, 1.0f); }

void GlRenderer::Draw(DrawList& list, const Font& font, int width, int height) {
  Gl& gl = *gl_;
  drawCalls_ = 0;
  // The scene goes into a smaller picture when the render scale asks for one (and the driver can).
  int sceneW = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * renderScale_)));
  int sceneH = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * renderScale_)));
  // Full size with smooth edges: a multisampled picture resolved into the window. Smaller: a plain
  // one scaled up. Either way the HUD goes straight into the window afterwards.
  const bool smaller = sceneW < width || sceneH < height;
  const int samples = smaller ? 0 : samples_;
  const bool scaled = (smaller || samples > 0) && gl.SceneTarget(smaller ? sceneW : width, smaller ? sceneH : height, samples);
  if (!scaled) sceneW = width, sceneH = height;
  glBindFramebuffer(GL_FRAMEBUFFER, scaled ? gl.sceneFbo : 0);
  glViewport(0, 0, sceneW, sceneH);
  glClearColor(list.clearColor.r, list.clearColor.g, list.clearColor.b, 1.0f);
#ifdef __EMSCRIPTEN__
  glClearDepthf(1.0f);
#else
  glClearDepth(1.0);
#endif
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  const Mat4 viewProj = list.projection * list.view;

  // 1. Lit primitives, one instanced draw per shape and winding. Closed shapes show their front faces
  //    only; mirrored instances wind the other way round; flat ones (planes, wedges) are seen from
  //    both sides.
  if (list.hasCamera && !list.meshes.empty()) {
    constexpr int SHAPES = static_cast<int>(Shape::Count);
    constexpr int GROUPS = SHAPES * 2;
    auto group = [](const MeshDraw& m) { return static_cast<int>(m.shape) * 2 + (m.mirrored ? 1 : 0); };
    std::array<std::size_t, GROUPS + 1> start{};
    for (const MeshDraw& m : list.meshes) ++start[group(m) + 1];
    for (int g = 0; g < GROUPS; ++g) start[g + 1] += start[g];
    std::array<std::size_t, GROUPS> cursor{};
    for (int g = 0; g < GROUPS; ++g) cursor[g] = start[g];
    instances_.resize(list.meshes.size() * INSTANCE_FLOATS);
    for (const MeshDraw& m : list.meshes) {
      float* dst = instances_.data() + cursor[group(m)]++ * INSTANCE_FLOATS;
      std::memcpy(dst, &m.model[0][0], 16 * sizeof(float));
      std::memcpy(dst + 16, &m.color[0], 4 * sizeof(float));
    }
    Upload(gl.instanceVbo, gl.instanceCapacity, instances_.data(), instances_.size() * sizeof(float));

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    glUseProgram(gl.meshProgram);
    glUniformMatrix4fv(gl.meshViewProj, 1, GL_FALSE, &viewProj[0][0]);
    const Vec3 toLight = -glm::normalize(list.lightDirection);
    const Vec3 light = Vec3(list.lightColor) * list.lightIntensity;
    glUniform3fv(gl.meshToLight, 1, &toLight[0]);
    glUniform3fv(gl.meshLightColor, 1, &light[0]);
    glUniform3fv(gl.meshAmbient, 1, &list.ambient[0]);
    glUniform3fv(gl.meshCameraPos, 1, &list.cameraPosition[0]);
    glUniform3fv(gl.meshHaze, 1, &list.clearColor[0]);
    for (int g = 0; g < GROUPS; ++g) {
      const auto count = static_cast<GLsizei>(start[g + 1] - start[g]);
      if (!count) continue;
      const int s = g / 2;
      const bool open = static_cast<Shape>(s) == Shape::Plane || static_cast<Shape>(s) == Shape::Wedge;
      if (open || !backFaceCulling_) {
        glDisable(GL_CULL_FACE);
      } else {
        glEnable(GL_CULL_FACE);
        glFrontFace(g % 2 ? GL_CW : GL_CCW);
      }
      glBindVertexArray(gl.meshVao[s]);
      glBindBuffer(GL_ARRAY_BUFFER, gl.instanceVbo);
      InstanceAttributes(start[g]);
      glDrawElementsInstanced(GL_TRIANGLES, gl.meshIndexCount[s], GL_UNSIGNED_INT, nullptr, count);
      ++drawCalls_;
    }
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    SoftwareFlush();
  }

  // 2. Blob shadows: flat discs just above the floor, under what stands on it.
  if (list.hasCamera && !list.shadows.empty()) {
    shadowVerts_.clear();
    for (const ShadowDraw& s : list.shadows) {
      const float r = s.radius;
      const Vec3 c = s.center + Vec3(0.0f, 0.02f, 0.0f);
      const float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
      for (const auto& k : corners) {
        const float v[6] = {c.x + k[0] * r, c.y, c.z + k[1] * r, k[0], k[1], s.strength};
        shadowVerts_.insert(shadowVerts_.end(), v, v + 6);
      }
    }
    Upload(gl.shadowVbo, gl.shadowCapacity, shadowVerts_.data(), shadowVerts_.size() * sizeof(float));
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -4.0f);
    glUseProgram(gl.shadowProgram);
    glUniformMatrix4fv(gl.shadowViewProj, 1, GL_FALSE, &viewProj[0][0]);
    glBindVertexArray(gl.shadowVao);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(shadowVerts_.size() / 6));
    ++drawCalls_;
    glDisable(GL_POLYGON_OFFSET_FILL);
    SoftwareFlush();
  }

  // 3. The overlay: world-placed items depth-tested without writing depth, then the HUD over all.
  overlay_.Build(list, font);
  if (!overlay_.vertices.empty()) {
    Upload(gl.overlayVbo, gl.overlayCapacity, overlay_.vertices.data(),
           overlay_.vertices.size() * sizeof(OverlayVertex));
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glUseProgram(gl.overlayProgram);
    glUniform2f(gl.overlayScreen, static_cast<float>(width),
                static_cast<float>(height));
    glUniform1i(gl.overlayAtlas, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, gl.atlas);
    glBindVertexArray(gl.overlayVao);
    if (overlay_.worldVertexCount) {
      glEnable(GL_DEPTH_TEST);
      glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(overlay_.worldVertexCount));
      ++drawCalls_;
    }
  }
  // The scene's picture goes to the window (resolved, or scaled up smoothly); the HUD is drawn over it
  // at full size.
  if (scaled) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, gl.sceneFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, sceneW, sceneH, 0, 0, width, height, GL_COLOR_BUFFER_BIT, smaller ? GL_LINEAR : GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    ++drawCalls_;
  }
  const auto hud = static_cast<GLsizei>(overlay_.vertices.size() - overlay_.worldVertexCount);
  if (hud) {
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(gl.overlayVao);
    glUseProgram(gl.overlayProgram);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(overlay_.worldVertexCount), hud);
    ++drawCalls_;
  }
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
}

void GlRenderer::ReadPixels(int width, int height, std::vector<std::uint8_t>& rgba) const {
  const std::size_t stride = static_cast<std::size_t>(width) * 4;
  rgba.resize(stride * static_cast<std::size_t>(height));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // GL's first row is the bottom one: turned over in place, a row at a time (no second picture).
  for (int y = 0, z = height - 1; y < z; ++y, --z)
    std::swap_ranges(rgba.begin() + static_cast<std::ptrdiff_t>(y * stride),
                     rgba.begin() + static_cast<std::ptrdiff_t>((y + 1) * stride),
                     rgba.begin() + static_cast<std::ptrdiff_t>(z * stride));
}

}  // namespace cb::render
