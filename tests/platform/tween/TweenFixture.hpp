#pragma once
// A headless engine with the tweening layer installed, stepped in 1/60 s frames. A tween started
// before a frame first moves in that frame, so after n frames it has played n/60 s.

#include "support/TestEngine.hpp"

#include "platform/tween/TweenModule.hpp"
#include "platform/tween/Tweens.hpp"

#include <gtest/gtest.h>

namespace tween_tests {

struct TweenFixture : ::testing::Test {
    testing_support::TestEngine t;
    TweenFixture() { platform::installTweens(t.engine()); }
    platform::TweenManager& manager() { return *t->subsystem<platform::TweenManager>(); }
    platform::Transform& object(const char* name = "Object") { return t->createObject(name).transform(); }
    /// Steps whole frames covering `s` seconds of 1/60 s frames.
    void play(float s) { t.frames(static_cast<int>(s * 60.0f + 0.5f)); }
};

} // namespace tween_tests
