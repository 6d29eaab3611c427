/*
 * Holds the GLSL texts that turn instanced meshes, camera-facing particles, flat overlay shapes
 * and fullscreen passes into pixels. One mesh vertex text produces what the lit, unlit and glow
 * fragment texts read, so an output renamed there must be renamed in each of them. The fullscreen
 * vertex text pairs in the same way with the blur and composite texts through vUv. None of the
 * texts has a #version line, and one must be put in front before compiling, because GLSL's default
 * version knows no layout qualifiers.
 */
#include "platform/render/GlShaders.hpp"

#include <array>
#include <cstddef>

namespace platform::glsl {

// The normal is normalised before use, so a scaled normal matrix does no harm and
// uShadowNormalOffset stays a length in world units. The shifted point only goes into the shadow
// lookup; gl_Position uses the true one.
const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 aModel;
layout(location = 7) in vec4 aNormal0;
layout(location = 8) in vec4 aNormal1;
layout(location = 9) in vec4 aNormal2;
layout(location = 10) in vec4 aColor;
layout(location = 11) in vec4 aEmission;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
uniform float uShadowNormalOffset;
uniform vec3 uCameraPosition;
out vec3 vFromCamera;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec3 vEmission;
out vec4 vShadowPos;
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    mat3 normalMatrix = mat3(aNormal0.xyz, aNormal1.xyz, aNormal2.xyz);
    vNormal = normalize(normalMatrix * aNormal);
    vUv = aUv;
    vColor = aColor;
    vEmission = aEmission.rgb;
    // Looking the shadow up a little off the surface keeps lit faces free of self-shadowing.
    vShadowPos = uLightViewProjection * vec4(world.xyz + vNormal * uShadowNormalOffset, 1.0);
    // Interpolated as a vector: distances across a large triangle do not interpolate linearly.
    vFromCamera = world.xyz - uCameraPosition;
    gl_Position = uViewProjection * world;
}
)";

namespace {
// Joins two shader texts when the program is compiled, so that shaders can share their head.
template <std::size_t A, std::size_t B>
constexpr std::array<char, A + B - 1> join(const char (&a)[A], const char (&b)[B]) {
    // A and B both count a terminating zero. The first loop stops before a's, the second copies
    // b's, so the result is one C string: "ab" and "cd" (3 + 3) give 5 characters, a b c d and
    // zero.
    std::array<char, A + B - 1> out{};
    for (std::size_t i = 0; i + 1 < A; ++i)
        out[i] = a[i];
    for (std::size_t i = 0; i < B; ++i)
        out[A - 1 + i] = b[i];
    return out;
}

// What both mesh fragment shaders take from the mesh vertex shader, and the distance fog they share.
constexpr char kMeshFragmentHead[] = R"(
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec3 vEmission;
in vec4 vShadowPos;
in vec3 vFromCamera;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
vec3 fogged(vec3 color) {
    if (uFogRange.y > uFogRange.x)
        color = mix(color, uFogColor, smoothstep(uFogRange.x, uFogRange.y, length(vFromCamera)));
    return color;
}
)";

// A point outside the shadow map, or beyond its far end, counts as lit. Elsewhere nine depth
// comparisons, 1.5 texels apart, are averaged for a soft edge: with 3 of 9 lit and a strength of
// 0.6, visibility is 1 - 0.6 * (1 - 0.333) = 0.6. Surfaces turned from the light skip the lookup,
// having no diffuse part to darken. Emission is added before the fog, so distance fades it too.
constexpr auto kLitText = join(kMeshFragmentHead, R"(
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform bool uShadows;
uniform float uShadowStrength;
uniform sampler2DShadow uShadowMap;
uniform vec2 uShadowTexel;
uniform bool uUseTexture;
uniform sampler2D uTexture;
out vec4 fragColor;

float sunVisibility() {
    vec3 p = vShadowPos.xyz / vShadowPos.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float sum = 0.0;
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x)
            sum += texture(uShadowMap, vec3(p.xy + vec2(x, y) * uShadowTexel * 1.5, p.z));
    return sum / 9.0;
}

void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec4 base = vColor;
    if (uUseTexture) base *= texture(uTexture, vUv);
    float diffuse = max(dot(n, -uLightDirection), 0.0);
    float visibility = 1.0;
    if (uShadows && diffuse > 0.0) visibility = mix(1.0, sunVisibility(), uShadowStrength);
    // Ambient light comes a little more from the sky than from the ground.
    vec3 ambient = uAmbient * (0.85 + 0.15 * n.y);
    vec3 color = base.rgb * (ambient + uLightColor * diffuse * visibility) + vEmission;
    fragColor = vec4(fogged(color), base.a);
}
)");

// Fragments with next to no alpha are discarded, so they leave no depth behind that would hide
// later drawing. The shared fog runs only when its end lies beyond its start; an equal or reversed
// range switches it off, as smoothstep is undefined there.
constexpr auto kUnlitText = join(kMeshFragmentHead, R"(
uniform bool uUseTexture;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    vec4 c = vColor;
    if (uUseTexture) c *= texture(uTexture, vUv);
    if (c.a < 0.004) discard;
    fragColor = vec4(fogged(c.rgb), c.a);
}
)");
} // namespace

// The joined arrays have static storage and keep their terminator, so these pointers stay valid
// for the whole run. Everything here is a constant expression, ready before any dynamic
// initialisation.
const char* const kLitFragment = kLitText.data();
const char* const kUnlitFragment = kUnlitText.data();

// The attribute locations agree with the mesh vertex shader, so the same vertex and instance
// layout can feed both.
const char* const kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in mat4 aModel;
uniform mat4 uLightViewProjection;
void main() { gl_Position = uLightViewProjection * aModel * vec4(aPosition, 1.0); }
)";

// Depth is written without any help from the fragment shader, so its body can stay empty.
const char* const kShadowFragment = R"(
void main() {}
)";

// The quad is spanned by uRight and uUp, which turns it towards the camera when they are the
// camera's axes. With corners at -0.5 and 0.5, aPositionSize.w is the full width and vLocal
// reaches 1 at the edges, where the fragment shader has faded to nothing.
const char* const kParticleVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aPositionSize;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vLocal;
out vec4 vColor;
void main() {
    vec3 world = aPositionSize.xyz + (aCorner.x * uRight + aCorner.y * uUp) * aPositionSize.w;
    vLocal = aCorner * 2.0;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// Alpha is full up to d = 0.35, half at 0.675 and zero from 1.0. The centre is mixed 60% towards
// white, which wears off by d = 0.45.
const char* const kParticleFragment = R"(
in vec2 vLocal;
in vec4 vColor;
out vec4 fragColor;
void main() {
    // A soft disc with a lighter core reads as a spark rather than a flat dot.
    float d = length(vLocal);
    float a = vColor.a * (1.0 - smoothstep(0.35, 1.0, d));
    if (a < 0.004) discard;
    float core = 1.0 - smoothstep(0.0, 0.45, d);
    fragColor = vec4(mix(vColor.rgb, vec3(1.0), core * 0.6), a);
}
)";

// uRect holds two opposite corners, not a corner and a size. There is no flip, so y = 0 is the
// bottom edge: on an 800 by 600 screen the point (400, 150) lands at (0, -0.5). vLocal is the
// offset from the rectangle's centre in the same units.
const char* const kOverlayVertex = R"(
layout(location = 0) in vec2 aCorner;
uniform vec4 uRect;
uniform vec4 uUvRect;
uniform vec2 uScreen;
out vec2 vLocal;
out vec2 vUv;
void main() {
    vec2 p = mix(uRect.xy, uRect.zw, aCorner);
    vLocal = (aCorner - 0.5) * (uRect.zw - uRect.xy);
    vUv = mix(uUvRect.xy, uUvRect.zw, aCorner);
    gl_Position = vec4(p / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Kinds 1 and 2 work out a signed distance to the outline, negative inside, and turn it into a
// smooth edge one unit wide. For a box with half size (50, 20) and radius 8, the point (50, 0)
// gives q = (8, -12), d = 0 and so half alpha. The radius is capped at the smaller half side. The
// ellipse's distance is exact for circles and approximate otherwise. A kind other than 1, 2 or 3
// gives the plain colour.
const char* const kOverlayFragment = R"(
in vec2 vLocal;
in vec2 vUv;
uniform int uKind;
uniform vec4 uColor;
uniform vec2 uHalf;
uniform float uRadius;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    vec4 c = uColor;
    if (uKind == 1) {
        float r = min(uRadius, min(uHalf.x, uHalf.y));
        vec2 q = abs(vLocal) - (uHalf - vec2(r));
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
        c.a *= clamp(0.5 - d, 0.0, 1.0);
    } else if (uKind == 2) {
        float d = (length(vLocal / max(uHalf, vec2(0.5))) - 1.0) * min(uHalf.x, uHalf.y);
        c.a *= clamp(0.5 - d, 0.0, 1.0);
    } else if (uKind == 3) {
        c *= texture(uTexture, vUv);
    }
    if (c.a < 0.004) discard;
    fragColor = c;
}
)";

// The glow pass: emission only, every other surface black so that it still hides what is behind.
const char* const kGlowFragment = R"(
in vec3 vEmission;
out vec4 fragColor;
void main() { fragColor = vec4(vEmission, 1.0); }
)";

// Needs no vertex attributes: vertices 0, 1 and 2 become (-1,-1), (3,-1) and (-1,3), one triangle
// that covers the screen, with vUv running from 0 to 1 across the visible part.
const char* const kFullscreenVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Blurs along uStep only, so a round blur takes one pass across and one down, with 9 reads each in
// place of 81. The centre weight plus twice the other four comes to 1, which keeps the overall
// brightness.
const char* const kBlurFragment = R"(
in vec2 vUv;
uniform sampler2D uSource;
uniform vec2 uStep;
out vec4 fragColor;
void main() {
    const float w[5] = float[](0.227027, 0.1945946, 0.1216216, 0.054054, 0.016216);
    vec3 sum = texture(uSource, vUv).rgb * w[0];
    for (int i = 1; i < 5; ++i) {
        sum += texture(uSource, vUv + uStep * float(i)).rgb * w[i];
        sum += texture(uSource, vUv - uStep * float(i)).rgb * w[i];
    }
    fragColor = vec4(sum, 1.0);
}
)";

// With additive (one, one) blending, the zero alpha leaves the target's alpha as it was.
const char* const kCompositeFragment = R"(
in vec2 vUv;
uniform sampler2D uGlow;
uniform float uStrength;
out vec4 fragColor;
void main() { fragColor = vec4(texture(uGlow, vUv).rgb * uStrength, 0.0); }
)";

} // namespace platform::glsl
