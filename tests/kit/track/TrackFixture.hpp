#pragma once
// A headless engine with physics, tweens, input and recorded sound, the kit's types, and helpers to
// build the small scenes the track pieces are tried in (templates and clips from tests/fixtures).

#include "support/TestEngine.hpp"

#include "kit/Kit.hpp"
#include "kit/population/CrowdManager.hpp"
#include "platform/audio/AudioModule.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/audio/NullAudioBackend.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Template.hpp"
#include "platform/input/InputModule.hpp"
#include "platform/physics/PhysicsModule.hpp"
#include "platform/tween/TweenModule.hpp"

#include <string>

namespace kit_track_test {

class TrackFixture {
public:
    TrackFixture() : t(testing_support::fixturesDir()) {
        platform::installInput(t.engine());
        platform::installPhysics(t.engine());
        platform::installTweens(t.engine());
        platform::installAudio(t.engine(), platform::AudioOptions{true});
        Vantor::registerKit(t.engine());
    }

    platform::Engine* operator->() { return t.operator->(); }
    void frames(int n = 1) { t.frames(n); }

    /// A sound on an object of its own.
    platform::AudioSource& sound(const std::string& name) {
        auto& s = t->createObject(name).addComponent<platform::AudioSource>();
        s.clip = t->assets().load<platform::AudioClip>("audio/beep.wav");
        s.playOnAwake = false;
        return s;
    }
    /// How often the sound on the object of that name has been played.
    int plays(const std::string& name) {
        int n = 0;
        for (const platform::PlayRecord& r :
             t->subsystem<platform::AudioSystem>()->recorder()->playsOf("audio/beep.wav"))
            n += r.source == name ? 1 : 0;
        return n;
    }

    /// A crowd of `count` shown members (pool of `max`) on an object of its own.
    Vantor::PopulationManagers::CrowdManager& crowd(int max, int count) {
        platform::GameObject& owner = t->createObject("Crowd");
        auto& c = owner.addComponent<Vantor::PopulationManagers::CrowdManager>();
        c.maxPopulationCount = max;
        c.populatedEntityPrefab = t->assets().load<platform::Template>("kit/population/member.json");
        c.instantiateRoot = &owner;
        c.CrowdOrganizingPoint = &t->createObject("Gather", &owner.transform());
        c.Initialize();
        if (count) c.AddPopulation(count);
        return c;
    }

    testing_support::TestEngine t;
};

} // namespace kit_track_test
