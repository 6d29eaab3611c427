#include "platform/render/RenderSystem.hpp"

#include "platform/core/Engine.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/DrawList2D.hpp"
#include "platform/render/Frustum.hpp"
#include "platform/render/Light.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/render/ParticleSystem.hpp"
#include "platform/render/TextMesh.hpp"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

// Casters this far behind the visible part of the scene (towards the light) still cast into it.
constexpr float kShadowCasterReach = 60;

// An orthographic box along the light that holds the first `distance` units of the view. Its
// centre is snapped to whole shadow-map texels so shadow edges keep still while the camera moves.
Mat4 fitShadowVolume(const Camera& cam, const Vec3& lightDir, float distance) {
    const float nearD = std::max(cam.nearClipPlane, 1e-3f);
    const float farD = std::clamp(distance, nearD + 0.1f, std::max(cam.farClipPlane, nearD + 0.1f));
    const float w = float(cam.pixelWidth()), h = float(cam.pixelHeight());
    Vec3 corners[8];
    int k = 0;
    for (float d : {nearD, farD})
        for (Vec2 s : {Vec2(0, 0), Vec2(w, 0), Vec2(0, h), Vec2(w, h)})
            corners[k++] = cam.screenToWorldPoint({s, d});
    Vec3 centre(0);
    for (const Vec3& c : corners)
        centre += c / 8.0f;
    float radius = 0;
    for (const Vec3& c : corners)
        radius = std::max(radius, glm::length(c - centre));
    radius = std::ceil(radius * 4.0f) / 4.0f;

    const Quat rot = math::lookRotation(lightDir, std::abs(lightDir.y) > 0.99f ? math::kForward : math::kUp);
    const float texel = 2.0f * radius / float(RenderFrame::kShadowMapSize);
    Vec3 local = glm::inverse(rot) * centre;
    local.x = std::floor(local.x / texel) * texel;
    local.y = std::floor(local.y / texel) * texel;
    centre = rot * local;

    const Vec3 eye = centre - lightDir * (radius + kShadowCasterReach);
    const Mat4 world = glm::translate(Mat4(1), eye) * glm::mat4_cast(rot);
    const Mat4 view = glm::scale(Mat4(1), Vec3(1, 1, -1)) * glm::inverse(world);
    const Mat4 proj = glm::ortho(-radius, radius, -radius, radius, 0.0f, 2.0f * radius + kShadowCasterReach);
    return proj * view;
}

Vec3 rgb(const Color& c) {
    return {c.r, c.g, c.b};
}

// Farthest first. A list already strictly in that order is left as it is, which is what sorting it
// would give (with no ties there is one order); lists with ties are sorted as always, so equal
// depths keep coming out the way they did.
template <class Draw>
void sortBackToFront(std::vector<Draw>& draws) {
    const auto farther = [](const Draw& a, const Draw& b) { return a.viewDepth > b.viewDepth; };
    bool strictly = true;
    for (std::size_t i = 1; strictly && i < draws.size(); ++i)
        strictly = farther(draws[i - 1], draws[i]);
    if (!strictly) std::sort(draws.begin(), draws.end(), farther);
}

// Asks for the memory at `p` ahead of its use; the gather knows which renderers and transforms it
// reads next long before it gets there, and they lie scattered over the heap.
inline void prefetch(const void* p) {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(p);
#else
    (void)p;
#endif
}

// How many slots ahead the gather asks for a renderer's and a transform's memory: far enough to
// cover a trip to main memory, near enough that what came in is still there when it is read.
constexpr std::size_t kPrefetchAhead = 8;

} // namespace

void RendererList::add(MeshRenderer& r) {
    if (r.renderIndex >= 0) return;
    r.renderIndex = static_cast<int>(items_.size());
    items_.push_back(&r);
    Slot s;
    s.renderer = &r;
    s.transform = &r.transform();
    slots_.push_back(s);
}

void RendererList::remove(MeshRenderer& r) {
    if (r.renderIndex < 0) return;
    const auto at = static_cast<std::size_t>(r.renderIndex);
    MeshRenderer* last = items_.back();
    items_[at] = last;
    slots_[at] = slots_.back();
    last->renderIndex = r.renderIndex;
    items_.pop_back();
    slots_.pop_back();
    r.renderIndex = -1;
}

RenderSystem::RenderSystem(std::unique_ptr<RenderDevice> device, const Material& fallback)
    : device_(std::move(device)), fallback_(fallback) {
    // Room for a busy scene from the start, so a scene filling up in play (a crowd growing, a
    // burst of particles) does not grow the lists mid-frame.
    frame_.opaque.reserve(1024);
    frame_.shadowCasters.reserve(1024);
    frame_.transparent.reserve(256);
    frame_.particles.reserve(2048);
    frame_.texts.reserve(64);
    frame_.overlays.reserve(8);
    moved_.reserve(2048);
}
RenderSystem::~RenderSystem() = default;

void RenderSystem::add(MeshRenderer& r) {
    renderers_.add(r);
}
void RenderSystem::remove(MeshRenderer& r) {
    renderers_.remove(r);
}
void RenderSystem::add(ParticleSystem& p) {
    particles_.add(p);
}
void RenderSystem::remove(ParticleSystem& p) {
    particles_.remove(p);
}
void RenderSystem::add(TextMesh& t) {
    texts_.add(t);
}
void RenderSystem::remove(TextMesh& t) {
    texts_.remove(t);
}

void RenderSystem::add(Camera& c) {
    if (std::find(cameras_.begin(), cameras_.end(), &c) == cameras_.end()) cameras_.push_back(&c);
}
void RenderSystem::remove(Camera& c) {
    std::erase(cameras_, &c);
}
void RenderSystem::add(Light& l) {
    if (std::find(lights_.begin(), lights_.end(), &l) == lights_.end()) lights_.push_back(&l);
}
void RenderSystem::remove(Light& l) {
    std::erase(lights_, &l);
}

Camera* RenderSystem::mainCamera() const {
    for (Camera* c : cameras_)
        if (c->gameObject().compareTag("MainCamera")) return c;
    return nullptr;
}

Camera* RenderSystem::drawingCamera() const {
    if (Camera* c = mainCamera()) return c;
    return cameras_.empty() ? nullptr : cameras_.front();
}

void RenderSystem::advance(Engine&, float dt, float) {
    // Most systems are idle with no particles; asking ahead for each one's list spares the walk a
    // wait per system.
    const std::vector<ParticleSystem*>& systems = particles_.items();
    for (std::size_t k = 0; k < systems.size(); ++k) {
        if (k + kPrefetchAhead < systems.size()) prefetch(&systems[k + kPrefetchAhead]->particles());
        systems[k]->simulate(dt);
    }
}

void RenderSystem::gather(Engine& engine, RenderFrame& f) const {
    f.clear();
    f.width = std::max(1, engine.screen().width);
    f.height = std::max(1, engine.screen().height);
    const auto& subsystems = engine.subsystems();
    bool sameSubsystems = subsystemsSeen_.size() == subsystems.size();
    for (std::size_t i = 0; sameSubsystems && i < subsystems.size(); ++i)
        sameSubsystems = subsystemsSeen_[i] == subsystems[i].get();
    if (!sameSubsystems) {
        subsystemsSeen_.clear();
        overlaySources_.clear();
        for (const auto& s : subsystems) {
            subsystemsSeen_.push_back(s.get());
            if (auto* o = dynamic_cast<const OverlaySource*>(s.get())) overlaySources_.push_back(o);
        }
    }
    for (const OverlaySource* o : overlaySources_)
        f.overlays.push_back(&o->overlay());

    const Camera* cam = drawingCamera();
    if (!cam) return;
    f.hasCamera = true;
    f.clearColor = cam->clearColor;
    f.fog = cam->fog && cam->fogEnd > cam->fogStart;
    f.fogStart = cam->fogStart;
    f.fogEnd = cam->fogEnd;
    f.view = cam->viewMatrix();
    f.projection = cam->projectionMatrix();
    f.viewProjection = f.projection * f.view;
    const Transform& ct = cam->transform();
    f.cameraPosition = ct.position();
    f.cameraForward = ct.forward();
    f.cameraRight = ct.right();
    f.cameraUp = ct.up();
    const Frustum view = Frustum::fromMatrix(f.viewProjection);

    if (const Light* l = light()) {
        f.lightDirection = glm::normalize(l->direction());
        f.lightColor = rgb(l->color) * l->intensity;
        f.ambient = rgb(l->ambientColor);
        f.shadows = l->shadows && l->shadowStrength > 0;
        f.shadowStrength = std::clamp(l->shadowStrength, 0.0f, 1.0f);
        if (f.shadows) f.lightViewProjection = fitShadowVolume(*cam, f.lightDirection, l->shadowDistance);
    } else {
        // Unlit scenes show their colours as authored.
        f.lightColor = Vec3(0);
        f.ambient = Vec3(1);
    }
    const Frustum shadowVolume = Frustum::fromMatrix(f.lightViewProjection);
    const FrustumPair viewAndShadow(view, shadowVolume);
    // The view also fixes each renderer's depth along it, so position and forward belong to it.
    const bool viewMoved = view_ == 0 || f.viewProjection != viewSeen_ ||
                           f.lightViewProjection != lightSeen_ || f.shadows != shadowsSeen_ ||
                           f.cameraPosition != cameraPositionSeen_ || f.cameraForward != cameraForwardSeen_;
    if (viewMoved) {
        ++view_;
        viewSeen_ = f.viewProjection;
        lightSeen_ = f.lightViewProjection;
        shadowsSeen_ = f.shadows;
        cameraPositionSeen_ = f.cameraPosition;
        cameraForwardSeen_ = f.cameraForward;
    }

    const bool shadows = f.shadows;
    std::vector<RendererList::Slot>& slots = renderers_.slots();
    const std::size_t count = slots.size();
    // In steps: a walk finds the renderers whose box moved; they get their matrices four at a time,
    // then their boxes; a last walk judges what needs it and draws. Apart, each step's work on one
    // renderer hangs on nothing from the one before, so the processor overlaps them, and each tight
    // loop keeps its values in registers.
    moved_.clear();
    for (std::size_t k = 0; k < count; ++k) {
        if (k + kPrefetchAhead < count) {
            const RendererList::Slot& ahead = slots[k + kPrefetchAhead];
            prefetch(&ahead.renderer->mesh);
            prefetch(reinterpret_cast<const char*>(&ahead.renderer->mesh) + 64);
            prefetch(ahead.transform);
            prefetch(reinterpret_cast<const char*>(ahead.transform) + 64);
        }
        // Half as far ahead, the transform asked for above has come in: its parent is next on the
        // way up when the version is worked out.
        if (k + kPrefetchAhead / 2 < count)
            if (const Transform* up = slots[k + kPrefetchAhead / 2].transform->parent()) prefetch(up);
        RendererList::Slot& c = slots[k];
        const MeshRenderer* r = c.renderer;
        const Mesh* mesh = r->mesh.get();
        if (!mesh) continue;
        const std::uint64_t version = c.transform->version();
        if (c.transformVersion != version || c.meshId != mesh->id() || c.meshVersion != mesh->version()) {
            c.transformVersion = version;
            c.meshId = mesh->id();
            c.meshVersion = mesh->version();
            moved_.push_back(static_cast<std::uint32_t>(k));
        }
    }
    // A moved box is judged again only when it may have crossed a plane. Between two boxes, no plane
    // sum changes by more than the sum of how far their centres and extents moved (the planes'
    // normals are of unit length); each sum as computed lies within a few roundings of its exact
    // value, far less than the allowance below. So a box that moved by less than its margins keeps
    // its answers: the very ones judging it would give.
    float farthestPlane = 0;
    for (const Frustum* v : {&view, &shadowVolume})
        farthestPlane = std::max(farthestPlane, v->farthestPlane());
    using Lanes = BoxLanes;
    using Bits = std::uint32_t __attribute__((vector_size(16)));
    const Bits noSign = {0x7fffffffu, 0x7fffffffu, 0x7fffffffu, 0x7fffffffu};
    const Bits firstThree = {~0u, ~0u, ~0u, 0};
    const auto abs = [&](Lanes v) { return reinterpret_cast<Lanes>(reinterpret_cast<Bits>(v) & noSign); };
    const auto xyz = [&](Lanes v) { return reinterpret_cast<Lanes>(reinterpret_cast<Bits>(v) & firstThree); };
    const auto keepsAnswers = [&](RendererList::Slot& c, Lanes centre, Lanes extents) {
        // The box as judged, read whole (a lane past each vector, dropped, lies in the slot too).
        Lanes wasCentre, wasExtents;
        std::memcpy(&wasCentre, &c.world.center, sizeof wasCentre);
        std::memcpy(&wasExtents, &c.world.extents, sizeof wasExtents);
        // The box as judged is no larger than the box now plus the move, which bounds its roundings.
        const Lanes moved = abs(centre - wasCentre) + abs(extents - wasExtents);
        const Lanes sizes = abs(centre) + abs(extents);
        const Lanes both = xyz(moved * (1 + 2e-5f) + sizes * 8e-6f);
        const float reach = both[0] + both[1] + both[2] + 8e-6f * farthestPlane;
        // Written so that a sum that is not a number judges the box again.
        if (!(std::abs(c.marginView) > reach && std::abs(c.marginShadow) > reach)) return false;
        c.marginView -= std::copysign(reach, c.marginView);
        c.marginShadow -= std::copysign(reach, c.marginShadow);
        return true;
    };
    for (std::size_t b = 0; b < moved_.size(); b += 4) {
        const std::size_t n = std::min<std::size_t>(4, moved_.size() - b);
        const Transform* four[4];
        for (std::size_t j = 0; j < n; ++j)
            four[j] = slots[moved_[b + j]].transform;
        Transform::updateWorlds(four, n);
        for (std::size_t j = 0; j < n; ++j) {
            const std::uint32_t k = moved_[b + j];
            RendererList::Slot& c = slots[k];
            // The same box MeshRenderer::bounds gives, worked out here from the matrix the draw
            // reads anyway.
            Lanes centre, extents;
            transformBounds(c.renderer->mesh->bounds(), c.transform->localToWorldMatrix(), centre, extents);
            const Bounds box{{centre[0], centre[1], centre[2]}, {extents[0], extents[1], extents[2]}};
            if (c.view == view_ && c.castShadows == c.renderer->castShadows &&
                keepsAnswers(c, centre, extents))
                c.depth = glm::dot(box.center - f.cameraPosition, f.cameraForward);
            else
                c.view = 0; // judged in the last walk
            c.world = box;
        }
    }
    for (std::size_t k = 0; k < count; ++k) {
        RendererList::Slot& c = slots[k];
        const MeshRenderer* r = c.renderer;
        const Mesh* mesh = r->mesh.get();
        if (!mesh) continue;
        const Transform& rt = *c.transform;
        // A box that kept still under a view that moved, or moved where it may have crossed a
        // plane, is judged again, from the box kept here.
        if (c.view != view_ || c.castShadows != r->castShadows) {
            const Bounds& b = c.world;
            c.view = view_;
            c.castShadows = r->castShadows;
            // Margins only pay off under a view that keeps still; while it moves, every box is judged
            // anyway. (With none, a moved box is judged again on the first still frame, which
            // finds them.)
            FrustumPair::Margins m = {};
            if (viewMoved)
                m.inside = viewAndShadow.intersects(b);
            else
                m = viewAndShadow.margins(b);
            c.visible = m.inside.a;
            c.casts = shadows && r->castShadows && m.inside.b;
            c.depth = glm::dot(b.center - f.cameraPosition, f.cameraForward);
            c.marginView = m.nearestA;
            c.marginShadow = m.nearestB;
        }
        const bool visible = c.visible;
        const bool casts = c.casts;
        if (!visible && !casts) {
            ++f.stats.culled;
            continue;
        }
        if (visible)
            ++f.stats.renderers;
        else
            ++f.stats.culled;
        const Mat4& model = rt.localToWorldMatrix();
        const float depth = c.depth;
        const std::uint32_t subMeshes = static_cast<std::uint32_t>(mesh->subMeshCount());
        for (std::uint32_t i = 0; i < subMeshes; ++i) {
            if (!mesh->hasIndices(i)) continue;
            const Material* m;
            if (i == 0) {
                // Kept in the slot, so a still renderer's draw need not reach into its material list.
                if (c.materialsVersion != r->materialsVersion()) {
                    c.firstMaterial = r->slotMaterial(0);
                    c.materialsVersion = r->materialsVersion();
                }
                m = c.firstMaterial;
            } else {
                m = r->slotMaterial(i);
            }
            const MeshDraw d{mesh, m ? m : &fallback_, model, i, depth};
            if (casts) f.shadowCasters.push_back(d);
            if (!visible) continue;
            (d.material->mainColor().a < 0.999f ? f.transparent : f.opaque).push_back(d);
        }
    }
    sortBackToFront(f.transparent);

    const std::vector<ParticleSystem*>& systems = particles_.items();
    for (std::size_t k = 0; k < systems.size(); ++k) {
        if (k + kPrefetchAhead < systems.size()) prefetch(&systems[k + kPrefetchAhead]->particles());
        const ParticleSystem* p = systems[k];
        for (const ParticleSystem::Particle& q : p->particles()) {
            const float size = p->sizeOf(q);
            if (!view.contains(q.position, size)) continue;
            f.particles.push_back(
                {q.position, size, p->colorOf(q), glm::dot(q.position - f.cameraPosition, f.cameraForward)});
        }
    }
    sortBackToFront(f.particles);

    const Quat camRot = ct.rotation();
    for (const TextMesh* t : texts_.items()) {
        if (t->text.empty()) continue;
        const Transform& tt = t->transform();
        const Vec3 pos = tt.position();
        if (!view.contains(pos, t->characterSize * 4.0f * float(t->text.size()))) continue;
        const Quat rot = t->faceCamera ? camRot : tt.rotation();
        TextDraw d;
        d.text = t;
        d.placement =
            glm::translate(Mat4(1), pos) * glm::mat4_cast(rot) * glm::scale(Mat4(1), tt.lossyScale());
        d.viewDepth = glm::dot(pos - f.cameraPosition, f.cameraForward);
        f.texts.push_back(d);
    }
    sortBackToFront(f.texts);

    f.stats.meshDraws = static_cast<int>(f.opaque.size() + f.transparent.size());
    f.stats.shadowCasters = static_cast<int>(f.shadowCasters.size());
    f.stats.particles = static_cast<int>(f.particles.size());
    f.stats.texts = static_cast<int>(f.texts.size());
}

void RenderSystem::draw(Engine& engine) {
    gather(engine, frame_);
    device_->render(frame_);
}

} // namespace platform
