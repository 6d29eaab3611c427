/*
 * Draws one frame from a RenderFrame with instanced GL calls. Each frame, collect turns the draws
 * into one array of instances and several lists of batches that index into it; the array is
 * uploaded once, and then the passes run in a fixed order: shadow map, opaque, transparent, text,
 * particles, glow and finally the overlays. The passes share GL state and the note of which mesh
 * program is bound, so a pass that binds another program must reset that note before mesh batches
 * are drawn again. Batches point into the mesh cache, whose clean-up therefore waits until the
 * drawing is done.
 */
#include "platform/render/GlRenderDevice.hpp"

#include "platform/core/Asset.hpp"
#include "platform/render/DrawList2D.hpp"
#include "platform/render/GlShaders.hpp"
#include "platform/render/MeshPrimitives.hpp"
#include "platform/render/TextMesh.hpp"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace platform {

namespace {
// GL takes an offset into the bound buffer in the guise of a pointer.
const void* byteOffset(std::size_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}
Vec4 toVec4(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}
// Makes and binds a vertex array whose attribute 0 walks the four corners of a triangle strip.
void makeCornerArray(const float (&corners)[8], GLuint& vao, GLuint& buffer) {
    // Both the array and its buffer stay bound on return, and the particle setup in init relies on
    // that to add its own attributes. The corners must come in strip order: bottom left, bottom
    // right, top left, top right.
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
}
} // namespace

std::unique_ptr<GlRenderDevice> GlRenderDevice::create(const AssetStore& store, std::string& error) {
    std::unique_ptr<GlRenderDevice> d(new GlRenderDevice(store));
    // When init fails, the half-built device is destroyed here and its destructor frees the GL
    // objects made so far; the reason stays in the error text.
    if (!d->init(error)) return nullptr;
    return d;
}

GlRenderDevice::GlRenderDevice(const AssetStore& store)
    : store_(store), textures_(store), texts_(store), quad_(makeQuadMesh()),
      defaultFont_(TextMesh::kDefaultFont) {}

GlRenderDevice::~GlRenderDevice() {
    // The glDelete calls ignore the name zero, so no name is tested first. The GL context has to
    // be current.
    glDeleteBuffers(1, &instanceBuffer_);
    glDeleteVertexArrays(1, &particleVao_);
    glDeleteBuffers(1, &particleCorners_);
    glDeleteBuffers(1, &particleBuffer_);
    glDeleteVertexArrays(1, &overlayVao_);
    glDeleteBuffers(1, &overlayCorners_);
    glDeleteFramebuffers(1, &shadowFbo_);
    glDeleteTextures(1, &shadowMap_);
    glDeleteFramebuffers(2, glowFbo_);
    glDeleteTextures(2, glowTexture_);
    glDeleteRenderbuffers(1, &glowDepth_);
}

bool GlRenderDevice::init(std::string& error) {
#ifndef __EMSCRIPTEN__
    // epoxy gives the version as major times ten plus minor: 21 is reported as 2.1 and refused, 33
    // is the lowest accepted.
    if (epoxy_gl_version() < 33) {
        error = "OpenGL 3.3 is needed, the context offers " + std::to_string(epoxy_gl_version() / 10) + "." +
                std::to_string(epoxy_gl_version() % 10);
        return false;
    }
#endif
    // The chain stops at the first program that fails, so the error text is that program's own.
    if (!lit_.build(glsl::kMeshVertex, glsl::kLitFragment, error) ||
        !unlit_.build(glsl::kMeshVertex, glsl::kUnlitFragment, error) ||
        !shadow_.build(glsl::kShadowVertex, glsl::kShadowFragment, error) ||
        !particle_.build(glsl::kParticleVertex, glsl::kParticleFragment, error) ||
        !overlay_.build(glsl::kOverlayVertex, glsl::kOverlayFragment, error) ||
        !glow_.build(glsl::kMeshVertex, glsl::kGlowFragment, error) ||
        !blur_.build(glsl::kFullscreenVertex, glsl::kBlurFragment, error) ||
        !composite_.build(glsl::kFullscreenVertex, glsl::kCompositeFragment, error))
        return false;
    blurSource_ = blur_.uniform("uSource");
    blurStep_ = blur_.uniform("uStep");
    compositeGlow_ = composite_.uniform("uGlow");
    compositeStrength_ = composite_.uniform("uStrength");

    // The three mesh programs are asked for the same names. A name that a program does not use
    // gives -1, which the glUniform calls ignore, so useMeshProgram can set the whole group for
    // whichever program it binds.
    for (auto [program, slots] :
         {std::pair{&lit_, &litSlots_}, std::pair{&unlit_, &unlitSlots_}, std::pair{&glow_, &glowSlots_}}) {
        slots->viewProjection = program->uniform("uViewProjection");
        slots->lightViewProjection = program->uniform("uLightViewProjection");
        slots->normalOffset = program->uniform("uShadowNormalOffset");
        slots->lightDirection = program->uniform("uLightDirection");
        slots->lightColor = program->uniform("uLightColor");
        slots->ambient = program->uniform("uAmbient");
        slots->shadows = program->uniform("uShadows");
        slots->shadowStrength = program->uniform("uShadowStrength");
        slots->shadowMap = program->uniform("uShadowMap");
        slots->shadowTexel = program->uniform("uShadowTexel");
        slots->useTexture = program->uniform("uUseTexture");
        slots->texture = program->uniform("uTexture");
        slots->cameraPosition = program->uniform("uCameraPosition");
        slots->fogColor = program->uniform("uFogColor");
        slots->fogRange = program->uniform("uFogRange");
    }
    shadowViewProjection_ = shadow_.uniform("uLightViewProjection");
    particleViewProjection_ = particle_.uniform("uViewProjection");
    particleRight_ = particle_.uniform("uRight");
    particleUp_ = particle_.uniform("uUp");
    overlayRect_ = overlay_.uniform("uRect");
    overlayUvRect_ = overlay_.uniform("uUvRect");
    overlayScreen_ = overlay_.uniform("uScreen");
    overlayKind_ = overlay_.uniform("uKind");
    overlayColor_ = overlay_.uniform("uColor");
    overlayHalf_ = overlay_.uniform("uHalf");
    overlayRadius_ = overlay_.uniform("uRadius");
    overlayTexture_ = overlay_.uniform("uTexture");

    // Filled by render each frame and tied to a mesh's vertex array by bindInstances.
    glGenBuffers(1, &instanceBuffer_);

    // Particles: a quad strip of corners, and one position-size and one colour per particle.
    const float centred[8] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
    makeCornerArray(centred, particleVao_, particleCorners_);
    glGenBuffers(1, &particleBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
    // These attributes are recorded in the particle array, still bound from makeCornerArray,
    // together with the particle buffer. particlePass then only has to refill that buffer. Each
    // particle takes two Vec4 in a row, and the divisor of 1 moves on once per particle instead of
    // once per corner.
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 2 * sizeof(Vec4), nullptr);
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 2 * sizeof(Vec4), byteOffset(sizeof(Vec4)));
    glVertexAttribDivisor(2, 1);

    const float unit[8] = {0, 0, 1, 0, 0, 1, 1, 1};
    makeCornerArray(unit, overlayVao_, overlayCorners_);
    glBindVertexArray(0);

    // The shadow map: depth only, compared in the sampler (free 2x2 filtering per tap).
    glGenTextures(1, &shadowMap_);
    glBindTexture(GL_TEXTURE_2D, shadowMap_);
    // ES takes 24-bit depth only as unsigned ints, and has no border colour: there the map clamps to
    // its edge, which the light's frustum keeps clear of casters anyway.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, RenderFrame::kShadowMapSize,
                 RenderFrame::kShadowMapSize, 0, GL_DEPTH_COMPONENT, kGlEs ? GL_UNSIGNED_INT : GL_FLOAT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
#ifdef __EMSCRIPTEN__
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
#else
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    // A lookup beyond the map compares with depth 1, the farthest there is, so the comparison
    // passes and nothing outside the map counts as shadowed.
    const float border[4] = {1, 1, 1, 1};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
#endif
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_, 0);
    // With depth as its one attachment, the framebuffer must name no colour buffer to draw to or
    // read from; desktop GL may otherwise report it incomplete.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        error = "the shadow map framebuffer is incomplete";
        return false;
    }
    // Spares the first frames repeated growth; a frame with more instances than this still grows
    // the array.
    instances_.reserve(4096);
    return true;
}

// ---- Gathering draws into instanced batches ----------------------------------------------------

std::uint64_t GlRenderDevice::stateKey(const MeshDraw& d, GLuint& texture, GpuMesh*& mesh) {
    // Packs the state of a draw into one sortable number: lit in bit 63, texture from bit 40, mesh
    // serial from bit 20, sub-mesh from bit 0. Sorting puts unlit draws first, then groups by
    // texture, mesh and sub-mesh. The masks keep each field to 20 bits, so none spills into the
    // next; two values that agree in those bits merely sort together, since addBatch compares the
    // real ones. The texture and mesh found on the way are handed back too.
    mesh = &meshes_.get(*d.mesh);
    texture = d.material->texture().empty() ? 0 : textures_.get(d.material->texture());
    const std::uint64_t lit = d.material->shader() == Material::Shader::Lit ? 1 : 0;
    return (lit << 63) | (std::uint64_t(texture & 0xFFFFF) << 40) |
           (std::uint64_t(mesh->serial & 0xFFFFF) << 20) | (d.subMesh & 0xFFFFF);
}

void GlRenderDevice::pushInstance(const Mat4& model, const Color& color, const Color& emission) {
    // Normals need the inverse transpose to stay at right angles to a surface scaled unevenly: a
    // scale of (2, 1, 1) gives normals a factor of (0.5, 1, 1). The three columns are padded to
    // Vec4 to fit the attribute slots.
    const Mat3 n = glm::transpose(glm::inverse(Mat3(model)));
    instances_.push_back(
        {model, Vec4(n[0], 0), Vec4(n[1], 0), Vec4(n[2], 0), toVec4(color), toVec4(emission)});
}

// Must follow the pushInstance it belongs to, as it files the newest instance. Only the last batch
// is tried, so draw order is kept: three like draws from instance 0 make one batch with first 0
// and count 3, and a fourth with another texture opens a batch at first 3. The test on first and
// count makes sure a batch covers one unbroken run of instances.
void GlRenderDevice::addBatch(std::vector<Batch>& batches, GpuMesh& mesh, std::uint32_t subMesh,
                              GLuint texture, bool lit, bool doubleSided) {
    const int index = static_cast<int>(instances_.size()) - 1;
    if (!batches.empty()) {
        Batch& b = batches.back();
        if (b.mesh == &mesh && b.subMesh == subMesh && b.texture == texture && b.lit == lit &&
            b.doubleSided == doubleSided && b.first + b.count == index) {
            ++b.count;
            return;
        }
    }
    batches.push_back({&mesh, subMesh, texture, lit, index, 1, doubleSided});
}

// Fills the shared instance array in the order shadow casters, opaque, transparent, text. An
// object that both casts a shadow and is seen gets an instance for each. Mesh pointers stored in
// batches stay good while later draws add meshes, because the cache's map does not move its
// entries.
void GlRenderDevice::collect(const RenderFrame& f) {
    instances_.clear();
    shadowBatches_.clear();
    opaqueBatches_.clear();
    transparentBatches_.clear();
    textBatches_.clear();
    GLuint texture = 0;
    GpuMesh* mesh = nullptr;
    anyEmission_ = false;

    if (f.shadows) {
        order_.clear();
        for (std::uint32_t i = 0; i < f.shadowCasters.size(); ++i) {
            const MeshDraw& d = f.shadowCasters[i];
            mesh = &meshes_.get(*d.mesh);
            // Only mesh and sub-mesh matter for depth, so casters with different materials can
            // share a batch.
            order_.push_back({(std::uint64_t(mesh->serial) << 20) | d.subMesh, i});
        }
        std::sort(order_.begin(), order_.end());
        for (const auto& [key, i] : order_) {
            const MeshDraw& d = f.shadowCasters[i];
            // The colours here are fillers; the instance layout is the same for all passes.
            pushInstance(d.model, Color::white(), Color::black());
            addBatch(shadowBatches_, meshes_.get(*d.mesh), d.subMesh, 0, true, false);
        }
    }

    order_.clear();
    for (std::uint32_t i = 0; i < f.opaque.size(); ++i)
        order_.push_back({stateKey(f.opaque[i], texture, mesh), i});
    std::sort(order_.begin(), order_.end());
    for (const auto& [key, i] : order_) {
        const MeshDraw& d = f.opaque[i];
        // The sorted list holds just key and index, so texture and mesh are looked up again.
        stateKey(d, texture, mesh);
        const bool lit = d.material->shader() == Material::Shader::Lit;
        const Color emission = lit ? d.material->emission() : Color::black();
        // One opaque lit draw whose emission adds up to more than 0.004 is enough to turn on
        // glowPass for the frame. Unlit materials count as black, and transparent draws do not set
        // the flag.
        anyEmission_ = anyEmission_ || emission.r + emission.g + emission.b > 0.004f;
        pushInstance(d.model, d.material->mainColor(), emission);
        addBatch(opaqueBatches_, *mesh, d.subMesh, texture, lit, false);
    }

    // Not sorted: blending depends on the order, so the frame's own order is kept and only
    // neighbours with equal state merge.
    for (const MeshDraw& d : f.transparent) {
        stateKey(d, texture, mesh);
        const bool lit = d.material->shader() == Material::Shader::Lit;
        pushInstance(d.model, d.material->mainColor(), lit ? d.material->emission() : Color::black());
        addBatch(transparentBatches_, *mesh, d.subMesh, texture, lit, false);
    }

    // All texts share this one quad, stretched to the size of each text's texture.
    GpuMesh& quad = meshes_.get(quad_);
    for (const TextDraw& d : f.texts) {
        const TextMesh& t = *d.text;
        const TextTexture* tex =
            texts_.get(t.font, t.fontSize, t.outline, static_cast<int>(t.alignment), t.text);
        if (!tex) continue;
        // characterSize is the height of one line, so a texture of several lines grows in
        // proportion. With size 0.5, a texture 240 by 96 and a line height of 48, h is 0.5 * 96 /
        // 48 = 1 and w is 1 * 240 / 96 = 2.5. A negative size counts as zero.
        const float h = std::max(t.characterSize, 0.0f) * float(tex->height) / float(tex->lineHeight);
        const float w = h * float(tex->width) / float(std::max(tex->height, 1));
        const Vec2 a = t.anchorOffset();
        // Read from right to left: the quad is scaled, shifted by the anchor as a fraction of its
        // size, then placed in the world.
        const Mat4 model = d.placement * glm::translate(Mat4(1), Vec3(a.x * w, a.y * h, 0)) *
                           glm::scale(Mat4(1), Vec3(w, h, 1));
        pushInstance(model, t.color, Color::black());
        // Drawn unlit and without face culling, so a text is visible from behind as well.
        addBatch(textBatches_, quad, 0, tex->texture, false, true);
    }
}

// ---- Drawing -----------------------------------------------------------------------------------

void GlRenderDevice::bindInstances(GpuMesh& mesh, int first) {
    // Points the instance attributes at the batch's first instance. The offset goes into the
    // pointers because neither GL 3.3 nor ES 3.0 can start an instanced draw at a later instance.
    // The pointers are stored in the mesh's own vertex array and overwritten at each call, so what
    // an earlier batch left there does no harm.
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const std::size_t base = static_cast<std::size_t>(first) * sizeof(Instance);
    const GLsizei stride = sizeof(Instance);
    // A matrix attribute takes one slot per column: 3 to 6 hold the model, after the mesh's own 0
    // to 2. The five vectors below follow in 7 to 11.
    for (int c = 0; c < 4; ++c) {
        glEnableVertexAttribArray(3 + c);
        glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, stride,
                              byteOffset(base + offsetof(Instance, model) + sizeof(Vec4) * c));
        glVertexAttribDivisor(3 + c, 1);
    }
    const std::size_t rest[5] = {offsetof(Instance, normal0), offsetof(Instance, normal1),
                                 offsetof(Instance, normal2), offsetof(Instance, color),
                                 offsetof(Instance, emission)};
    for (int k = 0; k < 5; ++k) {
        glEnableVertexAttribArray(7 + k);
        glVertexAttribPointer(7 + k, 4, GL_FLOAT, GL_FALSE, stride, byteOffset(base + rest[k]));
        glVertexAttribDivisor(7 + k, 1);
    }
}

// Binds lit (0), unlit (1) or glow (2) and sets the uniforms that hold for the whole frame.
// Nothing is done when that program is already noted as bound, so code that binds any other
// program must set lastBoundProgram_ to -1 before the next mesh batch; otherwise the uniforms and
// draws would go to the wrong program.
void GlRenderDevice::useMeshProgram(int program, const RenderFrame& f) {
    if (lastBoundProgram_ == program) return;
    lastBoundProgram_ = program;
    const GlProgram& p = program == 0 ? lit_ : (program == 1 ? unlit_ : glow_);
    const ShaderSlots& s = program == 0 ? litSlots_ : (program == 1 ? unlitSlots_ : glowSlots_);
    p.use();
    glUniformMatrix4fv(s.viewProjection, 1, GL_FALSE, glm::value_ptr(f.viewProjection));
    glUniformMatrix4fv(s.lightViewProjection, 1, GL_FALSE, glm::value_ptr(f.lightViewProjection));
    // One and a half shadow-map texels, in world units: the box is 2 / m[0][0] wide.
    const float texelWorld = f.shadows ? 2.0f / std::max(std::abs(f.lightViewProjection[0][0]), 1e-6f) /
                                             RenderFrame::kShadowMapSize
                                       : 0;
    glUniform1f(s.normalOffset, texelWorld * 1.5f);
    glUniform3fv(s.lightDirection, 1, glm::value_ptr(f.lightDirection));
    glUniform3fv(s.lightColor, 1, glm::value_ptr(f.lightColor));
    glUniform3fv(s.ambient, 1, glm::value_ptr(f.ambient));
    // Without casters this frame the map still holds an older frame's shadows.
    glUniform1i(s.shadows, f.shadows && !shadowBatches_.empty() ? 1 : 0);
    glUniform1f(s.shadowStrength, f.shadowStrength);
    // Unit 1 holds the shadow map, bound once by render; unit 0 takes the texture of each batch.
    glUniform1i(s.shadowMap, 1);
    glUniform2f(s.shadowTexel, 1.0f / RenderFrame::kShadowMapSize, 1.0f / RenderFrame::kShadowMapSize);
    glUniform1i(s.texture, 0);
    glUniform3fv(s.cameraPosition, 1, glm::value_ptr(f.cameraPosition));
    glUniform3f(s.fogColor, f.clearColor.r, f.clearColor.g, f.clearColor.b);
    glUniform2f(s.fogRange, f.fog ? f.fogStart : 0.0f, f.fog ? f.fogEnd : 0.0f);
}

// With glowOnly the same batches go through the glow program, whatever their material. The
// instance buffer must already hold this frame's data.
void GlRenderDevice::drawBatches(const std::vector<Batch>& batches, const RenderFrame& f, bool glowOnly) {
    for (const Batch& b : batches) {
        // A draw may name a sub-mesh that its mesh does not have; it is passed over, not read out
        // of range.
        if (b.subMesh >= b.mesh->subMeshes.size()) continue;
        const int program = glowOnly ? 2 : (b.lit ? 0 : 1);
        useMeshProgram(program, f);
        const ShaderSlots& s = program == 0 ? litSlots_ : (program == 1 ? unlitSlots_ : glowSlots_);
        glUniform1i(s.useTexture, b.texture ? 1 : 0);
        // render leaves unit 1 active after binding the shadow map, so unit 0 is chosen before the
        // batch's texture is bound.
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, b.texture);
        if (b.doubleSided)
            glDisable(GL_CULL_FACE);
        else
            glEnable(GL_CULL_FACE);
        bindInstances(*b.mesh, b.first);
        const GpuMesh::Range& r = b.mesh->subMeshes[b.subMesh];
        glDrawElementsInstanced(GL_TRIANGLES, r.count, GL_UNSIGNED_INT, byteOffset(r.offset), b.count);
    }
}

// Draws the casters' depth as seen from the light. It changes the viewport and culling, which
// render and drawBatches set again for the scene.
void GlRenderDevice::shadowPass(const RenderFrame& f) {
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, RenderFrame::kShadowMapSize, RenderFrame::kShadowMapSize);
    // glClear obeys the depth mask, so writing has to be on before the map is cleared.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE); // planes and quads have one side; both must cast
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth away from the light, more on steep surfaces, so that a lit surface
    // does not shadow itself in patches.
    glPolygonOffset(1.5f, 3.0f);
    // No reset of lastBoundProgram_ is needed: render has set it to -1 and no mesh program has
    // been bound since.
    shadow_.use();
    glUniformMatrix4fv(shadowViewProjection_, 1, GL_FALSE, glm::value_ptr(f.lightViewProjection));
    for (const Batch& b : shadowBatches_) {
        if (b.subMesh >= b.mesh->subMeshes.size()) continue;
        bindInstances(*b.mesh, b.first);
        const GpuMesh::Range& r = b.mesh->subMeshes[b.subMesh];
        glDrawElementsInstanced(GL_TRIANGLES, r.count, GL_UNSIGNED_INT, byteOffset(r.offset), b.count);
    }
    // Left on, the offset would also shift the scene's own depth.
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Draws all particles with one instanced call. Blending, depth testing and the switched-off depth
// writes are taken over from render, and particles blend in the order in which the frame lists
// them.
void GlRenderDevice::particlePass(const RenderFrame& f) {
    if (f.particles.empty()) return;
    particleData_.clear();
    for (const ParticleDraw& p : f.particles) {
        // Two vectors per particle, in the order and stride that init recorded in the vertex
        // array.
        particleData_.push_back(Vec4(p.position, p.size));
        particleData_.push_back(toVec4(p.color));
    }
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
    // Sized anew each frame, so the number of particles has no fixed limit here.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleData_.size() * sizeof(Vec4)),
                 particleData_.data(), GL_STREAM_DRAW);
    particle_.use();
    lastBoundProgram_ = -1;
    glUniformMatrix4fv(particleViewProjection_, 1, GL_FALSE, glm::value_ptr(f.viewProjection));
    glUniform3fv(particleRight_, 1, glm::value_ptr(f.cameraRight));
    glUniform3fv(particleUp_, 1, glm::value_ptr(f.cameraUp));
    glDisable(GL_CULL_FACE);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(f.particles.size()));
}

// Draws one item as a four-corner strip. overlayPass must have bound the overlay program, its
// vertex array and texture unit 0. The shader is given a kind number: 0 plain, 1 rounded, 2
// circle, 3 textured, where images and text share the last.
void GlRenderDevice::drawOverlayItem(const DrawItem2D& item) {
    Vec2 mn = item.min, mx = item.max;
    int kind = 0;
    GLuint texture = 0;
    Vec4 uv(item.uvMin, item.uvMax);
    switch (item.kind) {
    case DrawItem2D::Kind::Rect:
        kind = 0;
        break;
    case DrawItem2D::Kind::RoundedRect:
        kind = 1;
        break;
    case DrawItem2D::Kind::Circle:
        kind = 2;
        break;
    case DrawItem2D::Kind::Image:
        kind = 3;
        texture = textures_.get(item.image);
        // A picture that gives no texture is drawn as a plain rectangle in the item's colour.
        if (!texture) kind = 0;
        break;
    case DrawItem2D::Kind::Text: {
        const int align =
            item.align == DrawItem2D::Align::Left ? 0 : (item.align == DrawItem2D::Align::Right ? 2 : 1);
        const std::string& font = item.font.empty() ? defaultFont_ : item.font;
        // The font size is rounded to whole pixels before the lookup, so 31.6 asks for size 32.
        const TextTexture* t =
            texts_.get(font, static_cast<int>(std::lround(item.fontSize)), 0, align, item.text);
        if (!t) return;
        const Vec2 size(float(t->width), float(t->height));
        Vec2 at;
        // Text keeps its texture's size and is neither scaled nor clipped to the box. In a box
        // from 100 to 300, a text 80 wide starts at 100 on the left, 160 in the centre or 220 on
        // the right; one wider than the box sticks out.
        at.x = align == 0 ? item.min.x
                          : (align == 2 ? item.max.x - size.x : (item.min.x + item.max.x - size.x) * 0.5f);
        // The origin is at the bottom, so text at the top hangs down from max.y.
        at.y = item.valign == DrawItem2D::VAlign::Top      ? item.max.y - size.y
               : item.valign == DrawItem2D::VAlign::Bottom ? item.min.y
                                                           : (item.min.y + item.max.y - size.y) * 0.5f;
        // Snapped to whole pixels so that texels fall on pixels and the letters stay sharp: 160.5
        // becomes 161. Adding the size afterwards keeps the width and height exact.
        mn = glm::floor(at + 0.5f);
        mx = mn + size;
        kind = 3;
        texture = t->texture;
        uv = Vec4(0, 0, 1, 1);
        break;
    }
    }
    glUniform4f(overlayRect_, mn.x, mn.y, mx.x, mx.y);
    glUniform4fv(overlayUvRect_, 1, glm::value_ptr(uv));
    glUniform1i(overlayKind_, kind);
    glUniform4f(overlayColor_, item.color.r, item.color.g, item.color.b, item.color.a);
    glUniform2f(overlayHalf_, (mx.x - mn.x) * 0.5f, (mx.y - mn.y) * 0.5f);
    glUniform1f(overlayRadius_, item.cornerRadius);
    glBindTexture(GL_TEXTURE_2D, texture);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

// Readies two colour targets at half the frame's size, 960 by 540 for 1920 by 1080, and at least
// one pixel each way, so a tiny window still gets valid storage. When the size has not changed,
// the targets are used as they are.
bool GlRenderDevice::prepareGlowTargets(int width, int height) {
    const int w = std::max(1, width / 2), h = std::max(1, height / 2);
    if (glowFbo_[0] && w == glowWidth_ && h == glowHeight_) return true;
    // The names are made once; a change of size only gives them new storage.
    if (!glowFbo_[0]) {
        glGenFramebuffers(2, glowFbo_);
        glGenTextures(2, glowTexture_);
        glGenRenderbuffers(1, &glowDepth_);
    }
    glowWidth_ = w;
    glowHeight_ = h;
    glBindRenderbuffer(GL_RENDERBUFFER, glowDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    bool complete = true;
    for (int i = 0; i < 2; ++i) {
        glBindTexture(GL_TEXTURE_2D, glowTexture_[i]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Keeps the blur from picking up colour from the opposite edge of the picture.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindFramebuffer(GL_FRAMEBUFFER, glowFbo_[i]);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, glowTexture_[i], 0);
        // Only the first target needs depth, since the emitters are drawn into it; the second just
        // receives blurred colour.
        if (i == 0)
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, glowDepth_);
        complete = complete && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return complete;
}

void GlRenderDevice::glowPass(const RenderFrame& f) {
    // Frames without emission skip the extra drawing and do not even create the targets.
    if (!anyEmission_ || !prepareGlowTargets(f.width, f.height)) return;
    // Emitters, hidden where other opaque surfaces stand in front of them.
    glBindFramebuffer(GL_FRAMEBUFFER, glowFbo_[0]);
    glViewport(0, 0, glowWidth_, glowHeight_);
    // Starts from black, since whatever is in the target is later added to the picture.
    glClearColor(0, 0, 0, 0);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    // Every opaque batch is drawn, not just the glowing ones, because this target has its own
    // depth buffer and needs the other surfaces to cover emitters behind them.
    drawBatches(opaqueBatches_, f, true);

    // Blurred across and then up, twice, into a soft halo.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    // Core GL draws nothing without a vertex array. The overlay's will do, as its four corners
    // cover the three vertices used here.
    glBindVertexArray(overlayVao_);
    blur_.use();
    lastBoundProgram_ = -1;
    glUniform1i(blurSource_, 0);
    glActiveTexture(GL_TEXTURE0);
    for (int pass = 0; pass < 4; ++pass) {
        // Reads one target and writes the other, as a texture must not be sampled while it is
        // drawn to. The passes go 0 to 1, 1 to 0, 0 to 1, 1 to 0; the number of passes has to stay
        // even, because the composite below reads target 0.
        const int from = pass % 2, to = 1 - from;
        glBindFramebuffer(GL_FRAMEBUFFER, glowFbo_[to]);
        glBindTexture(GL_TEXTURE_2D, glowTexture_[from]);
        const float spread = pass < 2 ? 1.0f : 2.0f;
        if (pass % 2 == 0)
            glUniform2f(blurStep_, spread / glowWidth_, 0);
        else
            glUniform2f(blurStep_, 0, spread / glowHeight_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, f.width, f.height);
    glEnable(GL_BLEND);
    // The halo is added to the picture and can only brighten it. overlayPass sets its own blending
    // afterwards.
    glBlendFunc(GL_ONE, GL_ONE);
    composite_.use();
    glUniform1i(compositeGlow_, 0);
    glUniform1f(compositeStrength_, 1.1f);
    glBindTexture(GL_TEXTURE_2D, glowTexture_[0]);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glEnable(GL_DEPTH_TEST);
}

// Draws the lists in the frame's order, later ones on top, over the finished scene. With no items
// at all it returns before touching any state.
void GlRenderDevice::overlayPass(const RenderFrame& f) {
    bool any = false;
    for (const DrawList2D* l : f.overlays)
        any = any || !l->items().empty();
    if (!any) return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    overlay_.use();
    lastBoundProgram_ = -1;
    // Items are placed in pixels, so the shader needs the size of the frame to convert them.
    glUniform2f(overlayScreen_, float(f.width), float(f.height));
    glUniform1i(overlayTexture_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(overlayVao_);
    for (const DrawList2D* l : f.overlays)
        for (const DrawItem2D& item : l->items())
            drawOverlayItem(item);
}

// Draws the whole frame into the default framebuffer. Without a camera the 3D passes are left out,
// but the picture is still cleared and the overlays drawn.
void GlRenderDevice::render(const RenderFrame& f) {
    // The frame's matrices and lights are new, so the first batch must set the uniforms even if
    // its program is the one used last.
    lastBoundProgram_ = -1;
    collect(f);
    // Bound after collect, because a mesh upload there leaves its own vertex buffer bound.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // Asking for new storage before filling it lets the driver leave the old block to draws still
    // under way instead of waiting for them.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(Instance)), nullptr,
                 GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(instances_.size() * sizeof(Instance)),
                    instances_.data());

    if (f.hasCamera && f.shadows && !shadowBatches_.empty()) shadowPass(f);

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, f.width, f.height);
    // Without depth writes the clear below would leave the depth buffer as it was.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glClearColor(f.clearColor.r, f.clearColor.g, f.clearColor.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    if (f.hasCamera) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        // Front faces are those wound clockwise on screen, the reverse of GL's default, so a mesh
        // wound the other way would show its back faces.
        glFrontFace(GL_CW);
        glCullFace(GL_BACK);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadowMap_);
        drawBatches(opaqueBatches_, f);

        glEnable(GL_BLEND);
        // Alpha has its own factors so that the picture stays opaque: half-transparent paint over
        // alpha 1 gives 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // See-through things are still hidden by opaque ones, but do not hide each other; what
        // lies on top is decided by drawing order.
        glDepthMask(GL_FALSE);
        drawBatches(transparentBatches_, f);
        drawBatches(textBatches_, f);
        particlePass(f);
        // glowPass runs after the blended draws, so the halo also lies over them, and before the
        // overlays, which it leaves untouched.
        glDepthMask(GL_TRUE);
        glowPass(f);
    }
    overlayPass(f);

    glBindVertexArray(0);
    glDisable(GL_BLEND);
    texts_.endFrame();
    // Comes last because it may free meshes that the batches point to. After this the batch lists
    // must not be used until collect has rebuilt them.
    meshes_.endFrame();
}

} // namespace platform
