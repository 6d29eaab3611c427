#pragma once
// GLSL sources of the OpenGL back-end. Mesh shaders read per-instance attributes: the model matrix
// (locations 3-6), the normal matrix (7-9), the colour (10) and the emission (11).

namespace platform::glsl {

extern const char* const kMeshVertex;
extern const char* const kLitFragment;
extern const char* const kUnlitFragment;
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
extern const char* const kOverlayVertex;
extern const char* const kOverlayFragment;
extern const char* const kGlowFragment;
extern const char* const kFullscreenVertex;
extern const char* const kBlurFragment;
extern const char* const kCompositeFragment;

} // namespace platform::glsl
