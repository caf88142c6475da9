#pragma once
// The OpenGL 3.3 core entry points, called directly through GLVND's libOpenGL: the
// dispatcher routes each call to whichever context (EGL or SDL's) is current, so no
// loader table is kept.

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
