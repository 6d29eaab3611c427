#pragma once
// The render module's subsystem: keeps the shown renderers, cameras, lights, particle systems and
// 3D texts, simulates particles on game time, and each frame gathers what the main camera sees (with
// the light's shadow volume and the overlays of the UI) into a RenderFrame for its device.

#include "platform/core/Math.hpp"
#include "platform/core/Subsystem.hpp"
#include "platform/render/RenderDevice.hpp"
#include "platform/render/RenderFrame.hpp"

#include <memory>
#include <vector>

namespace platform {

class Camera;
class Light;
class Material;
class MeshRenderer;
class OverlaySource;
class ParticleSystem;
class TextMesh;
class Transform;

/// Components that know their own place in the list, so showing and hiding is O(1).
template <class T>
class ShownList {
public:
    /// Room for a full scene from the start, so showing more mid-play allocates nothing.
    ShownList() { items_.reserve(512); }
    void add(T& c) {
        if (c.renderIndex >= 0) return;
        c.renderIndex = static_cast<int>(items_.size());
        items_.push_back(&c);
    }
    void remove(T& c) {
        if (c.renderIndex < 0) return;
        T* last = items_.back();
        items_[static_cast<std::size_t>(c.renderIndex)] = last;
        last->renderIndex = c.renderIndex;
        items_.pop_back();
        c.renderIndex = -1;
    }
    const std::vector<T*>& items() const { return items_; }

private:
    std::vector<T*> items_;
};

/// The shown mesh renderers with what the gather last worked out for each, side by side in one
/// array in the order shown: a frame walks it front to back, and for a renderer whose box and view
/// are unchanged it reads the slot and the transform's version, not the renderer's scattered state.
class RendererList {
public:
    struct Slot {
        const MeshRenderer* renderer = nullptr;
        const Transform* transform = nullptr;
        /// The world box, as of transformVersion and the mesh below (0: not worked out yet).
        Bounds world;
        std::uint64_t transformVersion = 0;
        std::uint64_t meshId = 0;
        std::uint32_t meshVersion = 0;
        float depth = 0; ///< of the box's centre along the view's forward
        /// The view the flags below were found for; 0 for none yet, or when the box changed.
        std::uint64_t view = 0;
        /// What the first sub-mesh draws with, as of the renderer's materialsVersion.
        const Material* firstMaterial = nullptr;
        std::uint32_t materialsVersion = 0;
        bool castShadows = false;
        bool visible = false;
        bool casts = false;
        /// How far the box, as judged, lay inside the nearest plane of the view and of the shadow
        /// volume (below zero: outside), less what it may have moved since without being judged.
        float marginView = 0, marginShadow = 0;
    };

    /// Room for a busy scene from the start (a track's scenery and crowd show well over a
    /// thousand), so showing more mid-play allocates nothing.
    RendererList() {
        items_.reserve(2048);
        slots_.reserve(2048);
    }
    void add(MeshRenderer& r);
    void remove(MeshRenderer& r);
    const std::vector<MeshRenderer*>& items() const { return items_; }
    std::vector<Slot>& slots() { return slots_; }

private:
    std::vector<MeshRenderer*> items_;
    std::vector<Slot> slots_;
};

class RenderSystem final : public Subsystem {
public:
    /// `fallback` is drawn for renderer slots without a material; it must outlive the system.
    RenderSystem(std::unique_ptr<RenderDevice> device, const Material& fallback);
    ~RenderSystem() override;

    void add(MeshRenderer& r);
    void remove(MeshRenderer& r);
    void add(ParticleSystem& p);
    void remove(ParticleSystem& p);
    void add(TextMesh& t);
    void remove(TextMesh& t);
    void add(Camera& c);
    void remove(Camera& c);
    void add(Light& l);
    void remove(Light& l);

    /// The first shown camera whose object is tagged "MainCamera"; null when there is none.
    Camera* mainCamera() const;
    /// The camera that draws: the main camera, else the first shown camera.
    Camera* drawingCamera() const;
    Light* light() const { return lights_.empty() ? nullptr : lights_.front(); }

    const std::vector<MeshRenderer*>& renderers() const { return renderers_.items(); }
    RenderDevice& device() { return *device_; }
    /// What the last drawn frame held.
    const RenderFrame& lastFrame() const { return frame_; }

    /// Fills `frame` with what the drawing camera sees now; `draw` does this, then hands it on.
    void gather(Engine& engine, RenderFrame& frame) const;

    void advance(Engine& engine, float dt, float unscaledDt) override;
    void draw(Engine& engine) override;

private:
    std::unique_ptr<RenderDevice> device_;
    const Material& fallback_;
    mutable RendererList renderers_;
    ShownList<ParticleSystem> particles_;
    ShownList<TextMesh> texts_;
    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
    RenderFrame frame_;
    /// Numbers the views the gather culled against; a new one starts when the camera, the light's
    /// volume or shadowing changes.
    mutable std::uint64_t view_ = 0;
    mutable Mat4 viewSeen_{0};
    mutable Mat4 lightSeen_{0};
    mutable bool shadowsSeen_ = false;
    /// The gather's list of the renderers whose box moved, kept to allocate nothing.
    mutable std::vector<std::uint32_t> moved_;
    mutable Vec3 cameraPositionSeen_{0};
    mutable Vec3 cameraForwardSeen_{0};
    /// The engine's subsystems when the overlay sources were last picked out of them.
    mutable std::vector<const Subsystem*> subsystemsSeen_;
    mutable std::vector<const OverlaySource*> overlaySources_;
};

} // namespace platform
