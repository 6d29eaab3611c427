/*
 * Runs a particle effect from its cycle clock to the size and colour of each particle. Playing
 * resets the clock and fires a burst; each simulate call then ages and moves the living particles
 * before emitting new ones, so a newcomer first moves on the next call. Spawning works out a start
 * pose in local space and turns it into world space once, so particles do not follow the object
 * afterwards. Two flags carry the state: emitting ends with the cycle or a stop, while playing
 * lasts until the store is empty too.
 */
#include "platform/render/ParticleSystem.hpp"

#include "platform/core/Engine.hpp"
#include "platform/render/RenderSystem.hpp"

#include <algorithm>

namespace platform {

void ParticleSystem::reflect(TypeBuilder<ParticleSystem>& t) {
    t.field("duration", &ParticleSystem::duration)
        .field("loop", &ParticleSystem::loop)
        .field("playOnAwake", &ParticleSystem::playOnAwake)
        .field("prewarm", &ParticleSystem::prewarm)
        .field("burstCount", &ParticleSystem::burstCount)
        .field("emissionRate", &ParticleSystem::emissionRate)
        .field("maxParticles", &ParticleSystem::maxParticles)
        .limits(0, 100000, "the particle store is made at this size when the system wakes")
        .field("startLifetime", &ParticleSystem::startLifetime)
        .field("startSpeed", &ParticleSystem::startSpeed)
        .field("speedVariation", &ParticleSystem::speedVariation)
        .field("startSize", &ParticleSystem::startSize)
        .field("sizeVariation", &ParticleSystem::sizeVariation)
        .field("endSize", &ParticleSystem::endSize)
        .field("startColor", &ParticleSystem::startColor)
        .field("endColor", &ParticleSystem::endColor)
        .field("gravityModifier", &ParticleSystem::gravityModifier)
        .field("shape", &ParticleSystem::shape)
        .field("radius", &ParticleSystem::radius)
        .field("angle", &ParticleSystem::angle)
        .op("Play", &ParticleSystem::play)
        .op("Stop", &ParticleSystem::stop);
}

void ParticleSystem::awake() {
    reserveParticles();
}

void ParticleSystem::reserveParticles() {
    // A negative limit counts as zero; cast to an unsigned size it would ask for an enormous
    // store.
    particles_.reserve(static_cast<std::size_t>(std::max(0, maxParticles)));
}

void ParticleSystem::onEnable() {
    if (auto* rs = engine().subsystem<RenderSystem>()) rs->add(*this);
    if (playOnAwake) playSelf();
}

void ParticleSystem::onDisable() {
    if (auto* rs = engine().subsystem<RenderSystem>()) rs->remove(*this);
    // Hiding drops the living particles, so a system shown again starts from an empty store.
    particles_.clear();
    playing_ = emitting_ = false;
}

namespace {
// Effects play on every collection or hit, so the walk over child systems collects nothing.
template <class F>
void forEachSystem(GameObject& o, bool includeInactive, F&& f) {
    // Tested at every level, so an inactive object also cuts off its whole subtree unless inactive
    // ones are included.
    if (!includeInactive && !o.activeInHierarchy()) return;
    for (const auto& c : o.components())
        if (auto* p = dynamic_cast<ParticleSystem*>(c.get()); p && !p->isRemovalPending()) f(*p);
    for (Transform* t : o.transform().children())
        forEachSystem(t->gameObject(), includeInactive, f);
}
} // namespace

void ParticleSystem::play() {
    forEachSystem(gameObject(), false, [](ParticleSystem& p) { p.playSelf(); });
}

void ParticleSystem::stop() {
    forEachSystem(gameObject(), true, [](ParticleSystem& p) {
        p.emitting_ = false;
        // With nothing left to fade the system is idle at once; otherwise simulate clears the flag
        // when the last particle dies.
        if (p.particles_.empty()) p.playing_ = false;
    });
}

void ParticleSystem::playSelf() {
    // A hidden system is not simulated; it plays when it is shown (playOnAwake) or asked again.
    if (!enabled() || !gameObject().activeInHierarchy()) return;
    // Particles from an earlier play are kept and count towards maxParticles.
    playing_ = emitting_ = true;
    time_ = 0;
    emitCarry_ = 0;
    emit(burstCount);
    if (prewarm && loop) {
        // Long enough for the oldest particles of a steady stream to be on screen.
        constexpr float kStep = 1.0f / 30.0f;
        // The longer of the two wins: a duration of 1 and a lifetime of 3 run about 90 steps of
        // 1/30 second.
        const float warm = std::max(duration, startLifetime);
        for (float t = 0; t < warm; t += kStep)
            simulate(kStep);
    }
}

void ParticleSystem::emit(int count) {
    // Most frames of a steady emission spawn nothing: the world pose is not worth working out then.
    if (count <= 0 || particleCount() >= maxParticles) return;
    const Vec3 origin = transform().position();
    const Quat rotation = transform().rotation();
    // The limit is tested before each spawn, so a burst of 50 with room for 20 emits 20 and drops
    // the rest.
    for (int i = 0; i < count && particleCount() < maxParticles; ++i)
        spawnOne(origin, rotation);
}

void ParticleSystem::spawnOne(const Vec3& origin, const Quat& rotation) {
    // The order and number of draws below decide what a seeded run repeats; changing either shifts
    // every later draw from this source.
    Random& rng = engine().random();
    Vec3 dir, offset;
    if (shape == ParticleShape::Cone) {
        const float cosMax = std::cos(std::clamp(angle, 0.0f, 180.0f) * math::kDeg2Rad);
        // Drawing the cosine evenly, not the angle, spreads directions evenly over the cap instead
        // of crowding them at the axis. At 25 degrees it lies between about 0.906 and 1. The max
        // keeps rounding from giving the root a negative number.
        const float c = rng.range(cosMax, 1.0f), s = std::sqrt(std::max(0.0f, 1.0f - c * c));
        const float phi = rng.range(0.0f, 2 * math::kPi);
        dir = {s * std::cos(phi), s * std::sin(phi), c};
        // The square root spreads starts evenly over the disc: a draw of 0.25 gives half the
        // radius, and that inner disc holds a quarter of the area.
        const float r = radius * std::sqrt(rng.value()), a = rng.range(0.0f, 2 * math::kPi);
        offset = {r * std::cos(a), r * std::sin(a), 0};
    } else {
        // Uniform directions: z uniform in [-1, 1] and an angle around z.
        const float z = rng.range(-1.0f, 1.0f), phi = rng.range(0.0f, 2 * math::kPi);
        const float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
        dir = {s * std::cos(phi), s * std::sin(phi), shape == ParticleShape::Hemisphere ? std::abs(z) : z};
        // The cube root does the same for a volume: a draw of 0.125 gives half the radius, which
        // encloses an eighth of the ball.
        offset = dir * (radius * std::cbrt(rng.value()));
    }
    Particle p;
    p.position = origin + rotation * offset;
    // A speed of 5 with a variation of 0.3 gives 3.5 to 6.5.
    p.velocity = rotation * dir * (startSpeed * (1.0f + speedVariation * rng.range(-1.0f, 1.0f)));
    // Kept above zero because colorOf and sizeOf divide by it.
    p.lifetime = std::max(startLifetime, 1e-3f);
    p.size = startSize * (1.0f + sizeVariation * rng.range(-1.0f, 1.0f));
    particles_.push_back(p);
}

void ParticleSystem::simulate(float dt) {
    if (dt <= 0) return;
    const float fall = -9.81f * gravityModifier * dt;
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last particle fills the gap, so removal is cheap but order is not kept. The
            // index stays put because the particle moved in has not had its step yet.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.velocity.y += fall;
        p.position += p.velocity * dt;
        ++i;
    }
    if (emitting_) {
        // The floor gives a looping system of zero duration a cycle that still uses up time, so
        // the loop below can end.
        const float d = std::max(duration, 1e-3f);
        float left = dt;
        while (left > 0 && emitting_) {
            // Cut at the cycle's end, so a long frame can cross into the next cycle. With a
            // duration of 1, a clock at 0.9 and 0.25 to go, it takes 0.1, fires the burst, then
            // takes 0.15.
            const float step = std::min(left, d - time_);
            // The fraction of a particle is carried over. At 10 per second and steps of 0.25, the
            // first 2.5 emits 2 and keeps 0.5, and the next reaches 3 and emits 3.
            emitCarry_ += emissionRate * step;
            const int n = static_cast<int>(emitCarry_);
            emitCarry_ -= static_cast<float>(n);
            emit(n);
            time_ += step;
            left -= step;
            // The small allowance ends the cycle even when rounding leaves the clock just short of
            // it.
            if (time_ >= d - 1e-6f) {
                if (loop) {
                    time_ = 0;
                    emit(burstCount);
                } else {
                    emitting_ = false;
                }
            }
        }
    }
    if (!emitting_ && particles_.empty()) playing_ = false;
}

Color ParticleSystem::colorOf(const Particle& p) const {
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    // The end colour is a multiplier, so the default of white with zero alpha keeps the start
    // colour and only fades it.
    const Color end{startColor.r * endColor.r, startColor.g * endColor.g, startColor.b * endColor.b,
                    startColor.a * endColor.a};
    return Color::lerp(startColor, end, t);
}

float ParticleSystem::sizeOf(const Particle& p) const {
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    // With an endSize of 0.2, a particle of size 0.5 is 0.3 halfway through its life.
    return p.size * math::lerp(1.0f, endSize, t);
}

} // namespace platform
