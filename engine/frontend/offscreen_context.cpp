/*
 * Creates an OpenGL 3.3 core context through EGL without any window or surface. Create checks the
 * extension, opens and initialises the display, selects desktop OpenGL, picks a config, then makes
 * the context and binds it; each step relies on the one before. Any failure writes a reason and
 * returns null, and the destructor of the half-built object undoes what was done so far. With no
 * surface there is no default framebuffer, so drawing needs a framebuffer object.
 */
#include "engine/frontend/offscreen_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>
#include <cstring>

#include "engine/frontend/gl.h"

namespace engine {

namespace {

std::string EglError(const char* step) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%04X", static_cast<unsigned>(eglGetError()));
  return std::string("EGL: ") + step + " failed (" + code + ")";
}

// Matches whole words in a space-separated list. Looking for "EGL_A" in "EGL_A_B EGL_A", the first
// hit is followed by '_' and is rejected; the search moves on and accepts the second. A null list,
// which EGL gives when it has no client extensions, counts as not found.
bool HasExtension(const char* list, const char* name) {
  if (list == nullptr) return false;
  const size_t n = std::strlen(name);
  for (const char* p = std::strstr(list, name); p != nullptr; p = std::strstr(p + 1, name)) {
    const bool starts = p == list || p[-1] == ' ';
    const bool ends = p[n] == '\0' || p[n] == ' ';
    if (starts && ends) return true;
  }
  return false;
}

}  // namespace

OffscreenContext::~OffscreenContext() {
  EGLDisplay display = static_cast<EGLDisplay>(display_);
  if (display == EGL_NO_DISPLAY) return;
  // Released first, because EGL puts off destroying a context while it is still current.
  eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (context_ != nullptr) eglDestroyContext(display, static_cast<EGLContext>(context_));
  // The display stays initialised: EGL displays are per process, and terminating one
  // makes Mesa drop state it later reports as leaked.
}

std::unique_ptr<OffscreenContext> OffscreenContext::Create(std::string* error) {
  std::string ignored;
  std::string& why = error != nullptr ? *error : ignored;
  const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (!HasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
    why = "EGL: the surfaceless platform (EGL_MESA_platform_surfaceless) is not available; install libegl-mesa0";
    return nullptr;
  }
  auto getDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (getDisplay == nullptr) {
    why = "EGL: eglGetPlatformDisplayEXT is missing";
    return nullptr;
  }
  // From here on an early return runs the destructor, which does nothing until display_ is set.
  std::unique_ptr<OffscreenContext> self(new OffscreenContext());
  EGLDisplay display = getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (display == EGL_NO_DISPLAY) {
    why = EglError("eglGetPlatformDisplayEXT");
    return nullptr;
  }
  EGLint major = 0;
  EGLint minor = 0;
  if (eglInitialize(display, &major, &minor) != EGL_TRUE) {
    why = EglError("eglInitialize");
    return nullptr;
  }
  self->display_ = display;
  // EGL starts with OpenGL ES as the bound API, so this must come before the context is created.
  if (eglBindAPI(EGL_OPENGL_API) != EGL_TRUE) {
    why = EglError("eglBindAPI");
    return nullptr;
  }
  // The surface type must be named, since EGL otherwise asks for window support, which a platform
  // without windows cannot offer.
  const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                     EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  if (eglChooseConfig(display, configAttributes, &config, 1, &count) != EGL_TRUE || count < 1) {
    why = EglError("eglChooseConfig");
    return nullptr;
  }
  const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                      EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                      EGL_NONE};
  EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
  if (context == EGL_NO_CONTEXT) {
    why = EglError("eglCreateContext");
    return nullptr;
  }
  self->context_ = context;
  if (!self->MakeCurrent()) {
    why = EglError("eglMakeCurrent");
    return nullptr;
  }
  // glGetString needs a current context, hence after MakeCurrent; a null answer is shown as "?".
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  self->description_ = std::string("GL ") + (version != nullptr ? version : "?") + " / " +
                       (renderer != nullptr ? renderer : "?");
  return self;
}

bool OffscreenContext::MakeCurrent() {
  return eglMakeCurrent(static_cast<EGLDisplay>(display_), EGL_NO_SURFACE, EGL_NO_SURFACE,
                        static_cast<EGLContext>(context_)) == EGL_TRUE;
}

}  // namespace engine
