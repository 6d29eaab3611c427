#pragma once
// The one place that picks the GL flavour. The desktop draws with OpenGL 3.3 core, loaded through
// libepoxy; the browser has OpenGL ES 3.0 (WebGL2), whose headers declare the functions directly.
// The two share every call the renderer makes; where they differ, the renderer asks `kGlEs`.

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace platform {

#ifdef __EMSCRIPTEN__
inline constexpr bool kGlEs = true;
/// Put before every shader text: the version line and, for ES, the precisions GLSL ES asks for.
inline constexpr const char* kGlslHead = "#version 300 es\n"
                                         "precision highp float;\n"
                                         "precision highp int;\n"
                                         "precision highp sampler2DShadow;\n";
#else
inline constexpr bool kGlEs = false;
inline constexpr const char* kGlslHead = "#version 330 core\n";
#endif

} // namespace platform
