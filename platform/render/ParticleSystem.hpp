#pragma once
// Short particle effects (puffs, sparks, confetti): bursts at the start of each cycle and a steady
// emission over it, simulated on the CPU in world space each frame on game time, drawn as soft round
// quads facing the camera. Random draws come from the engine's random source, so a seeded run
// repeats. `play()` restarts the cycle (and fires the burst again) on this system and every system
// below it; `stop()` ends emission there, and particles already out live on until they fade.

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"

#include <span>
#include <vector>

namespace platform {

/// Where particles start and which way they fly: a sphere (outwards), the half of it in front
/// (local +z), or a cone around local +z opened by `angle`.
enum class ParticleShape { Sphere, Hemisphere, Cone };
inline std::span<const EnumEntry> enumEntries(ParticleShape) {
    static constexpr EnumEntry kEntries[] = {{"Sphere", 0}, {"Hemisphere", 1}, {"Cone", 2}};
    return kEntries;
}

class ParticleSystem : public Component {
public:
    // Emission
    float duration = 1;      ///< seconds of one cycle
    bool loop = false;       ///< start a new cycle when one ends
    bool playOnAwake = true; ///< play whenever the object is shown
    bool prewarm =
        false;          ///< a looping system starts as if it had been playing a while (a cycle or a lifetime)
    int burstCount = 0; ///< particles at the start of each cycle
    float emissionRate = 10; ///< particles per second during a cycle
    int maxParticles = 1000;
    // Particles
    float startLifetime = 1;
    float startSpeed = 5;
    float speedVariation = 0.3f; ///< speeds spread by up to this share either way
    float startSize = 0.25f;
    float sizeVariation = 0.3f;
    float endSize = 1; ///< size at the end of life, as a share of the start size
    Color startColor = Color::white();
    Color endColor{1, 1, 1, 0}; ///< multiplies the start colour by the end of life (fade out)
    float gravityModifier = 0;  ///< share of world gravity (9.81 down)
    ParticleShape shape = ParticleShape::Cone;
    float radius = 0.1f; ///< size of the shape particles start in
    float angle = 25;    ///< cone half angle, degrees

    struct Particle {
        Vec3 position{0};
        Vec3 velocity{0};
        float age = 0;
        float lifetime = 1;
        float size = 1;
    };

    static void reflect(TypeBuilder<ParticleSystem>& t);

    void play();
    void stop();
    /// Removes every particle at once (this system only).
    void clear() { particles_.clear(); }
    /// From `play()` until `stop()`, or until a cycle without `loop` is over and its particles gone.
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    /// Emits particles now, playing or not.
    void emit(int count);
    /// Makes the particle store for `maxParticles` now; a system makes it when it wakes otherwise.
    void reserveParticles();

    Color colorOf(const Particle& p) const;
    float sizeOf(const Particle& p) const;

    /// One step of game time; the render system calls it for every shown system.
    void simulate(float dt);

    void awake() override;
    void onEnable() override;
    void onDisable() override;

    int renderIndex = -1; ///< place in the render system's list while shown

private:
    void playSelf();
    void spawnOne(const Vec3& origin, const Quat& rotation);
    std::vector<Particle> particles_;
    float time_ = 0;
    float emitCarry_ = 0;
    bool playing_ = false;
    bool emitting_ = false;
};

} // namespace platform
