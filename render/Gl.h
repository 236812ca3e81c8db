#pragma once

// The GL the renderer draws with: OpenGL 3.3 core through epoxy on the desktop, WebGL 2 (OpenGL ES 3.0) in
// the browser. The calls the renderer makes are the ones both have.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
