/*
 * Steps a test engine frame by frame and compares what the mover, rotator and blink components do
 * to transforms and materials with values worked out from their easing and timing. Every test
 * builds its own engine with tweens and the kit registered, adds a component to a fresh object,
 * advances frames and reads the result. The mover and rotator tests spend one frame first, because
 * their motion begins from the scene start hook.
 */
#include "kit/Kit.hpp"
#include "kit/tweening/BlinkFeedback.hpp"
#include "kit/tweening/TweenMover.hpp"
#include "kit/tweening/TweenRotator.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/render/RenderModule.hpp"
#include "platform/tween/TweenModule.hpp"
#include "support/TestEngine.hpp"

#include <gtest/gtest.h>

#include <memory>

using namespace platform;
using testing_support::TestEngine;
using Vantor::BlinkFeedback;
using Vantor::Tweening::TweenMover;
using Vantor::Tweening::TweenRotator;

namespace {

// The base is constructed first, so engine() is usable in the constructor, and the kit types are
// registered before a test adds a component.
struct KitEngine : TestEngine {
    KitEngine() {
        installTweens(engine());
        Vantor::registerKit(engine());
    }
};

float headingOf(const GameObject& o) {
    return o.transform().eulerAngles().y;
}

} // namespace

TEST(TweenMover, MovesByItsOffsetAndBackForever) {
    KitEngine t;
    GameObject& prop = t->createObject("Car");
    prop.transform().setPosition({1, 0, 0});
    auto& mover = prop.addComponent<TweenMover>();
    // A delayed start would shift the positions expected below, which count from the start hook.
    mover._useDelayedStart = false;
    t.frames(1); // the scene start hook starts the move; it first moves in the next frame
    t.frames(60);
    // The offset is -6 in x over 2 s: 1 - 3 = -2 at half time, then 1 - 6 = -5 at the end.
    EXPECT_NEAR(prop.transform().position().x, -2.0f, 0.05f) << "half-way (in-out-quad) after 1 s";
    t.frames(60);
    EXPECT_NEAR(prop.transform().position().x, -5.0f, 0.01f);
    t.frames(120);
    EXPECT_NEAR(prop.transform().position().x, 1.0f, 0.01f) << "yoyo brings it back";
    t->destroy(prop);
    t.frames(1);
}

TEST(TweenRotator, PresetsSpinOnOrSwingBack) {
    {
        SCOPED_TRACE("roller");
        KitEngine t;
        GameObject& prop = t->createObject("Roller");
        prop.addComponent<TweenRotator>().SetupRoller();
        t.frames(1);
        t.frames(30);
        // Headings of 90 and 270 both pass the next check, so the direction of the spin is left
        // open.
        const float quarter = headingOf(prop);
        EXPECT_NEAR(std::abs(quarter - 180.0f), 90.0f, 1.0f) << "a quarter turn after 0.5 s, linear";
        t.frames(30);
        EXPECT_NEAR(headingOf(prop), 180.0f, 1.0f);
        t.frames(30);
        // From 90 the next half second leads to 270, a difference of 180; a turn that started over
        // would read 90 again and give 0.
        EXPECT_NEAR(std::abs(headingOf(prop) - quarter), 180.0f, 1.0f)
            << "incremental loops keep turning the same way instead of starting over";
    }
    {
        SCOPED_TRACE("smasher");
        KitEngine t;
        GameObject& prop = t->createObject("Smasher");
        prop.addComponent<TweenRotator>().SetupSmasher();
        t.frames(1);
        t.frames(30);
        // 0.5 cubed is 0.125, so 11.25 of the 90 degrees are done.
        EXPECT_NEAR(prop.transform().eulerAngles().z, 90.0f * 0.125f, 0.5f) << "in-cubic at half time";
        t.frames(30);
        EXPECT_NEAR(prop.transform().eulerAngles().z, 90.0f, 0.5f);
        t.frames(60);
        // An angle just below zero can read as 359.9; adding 1 before the wrap gives 0.9 instead
        // of a value near 360.
        EXPECT_NEAR(math::wrapDegrees(prop.transform().eulerAngles().z + 1.0f), 1.0f, 0.5f) << "swung back";
    }
}

TEST(BlinkFeedback, ABlinkDuringABlinkDoesNothing) {
    KitEngine t;
    installRender(t.engine());
    auto material = std::make_unique<Material>();
    material->setColor("_EmissionColor", Color::black());
    // The asset store takes ownership; the raw pointer is kept to read the shared material at the
    // end.
    auto* shared = static_cast<Material*>(&t->assets().add("test/blink.mat", std::move(material)));
    GameObject& o = t->createObject("Target");
    auto& renderer = o.addComponent<MeshRenderer>();
    renderer.setSharedMaterial(AssetRef<Material>(shared));
    auto& blink = o.addComponent<BlinkFeedback>();
    blink._rendererToBlink = &renderer;
    EXPECT_NE(blink._propertyId, 0) << "taken on creation";

    blink.Blink();
    EXPECT_FALSE(blink._canBlink);
    float brightest = 0;
    // Twelve frames are 0.2 s, two of the four cycles: there and back, so the maximum is collected
    // on the way.
    for (int i = 0; i < 12; ++i) {
        t.frames(1);
        brightest = std::max(brightest, renderer.material()->color("_EmissionColor").r);
    }
    EXPECT_GT(brightest, 0.9f) << "flashes towards white";
    blink.Blink(); // ignored: the first blink still runs
    t.frames(13);  // 25 frames: past the 0.4 s of four 0.1 s cycles
    EXPECT_TRUE(blink._canBlink);
    EXPECT_EQ(renderer.material()->color("_EmissionColor"), Color::black())
        << "an even count ends where it began";
    // Six frames are one 0.1 s cycle, long enough for a queued blink to reach its bright end.
    t.frames(6);
    EXPECT_EQ(renderer.material()->color("_EmissionColor"), Color::black()) << "no second blink was queued";
    EXPECT_EQ(shared->color("_EmissionColor"), Color::black()) << "only the renderer's own material blinks";
    blink.Blink();
    EXPECT_FALSE(blink._canBlink) << "a blink after the end starts again";
}
