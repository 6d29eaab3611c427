/*
 * Draws strings into cached GL textures and checks that a lookup returns the picture made for
 * exactly that key, even after older entries were freed. The window is opened first because the
 * cache needs a current GL context.
 */
#include "support/TestEngine.hpp"

#include "platform/app/GameWindow.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/render/GlTextCache.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace platform;

namespace {
const std::string kFont = "fonts/DejaVuSans-Bold.ttf";
} // namespace

TEST(GlTextCache, StringsDrawnAfterOthersWereFreedGetTheirOwnPicturesUnderTheirOwnKeys) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    GameWindow window;
    std::string error;
    ASSERT_TRUE(window.open("text cache", 64, 64, error)) << error;
    Engine e;
    GlTextCache cache(e.assets());

    const TextTexture* wide = cache.get(kFont, 40, 0, 1, "MMMMMMMM");
    ASSERT_TRUE(wide);
    // Copied now, because the entry behind the pointer is freed by the idle frames below.
    const int wideWidth = wide->width;
    EXPECT_EQ(cache.get(kFont, 40, 0, 1, "MMMMMMMM"), wide) << "drawn once, then found";

    // Unused for longer than the cache keeps anything: freed, its room kept for what comes next.
    for (int i = 0; i < 300; ++i)
        cache.endFrame();
    const TextTexture* narrow = cache.get(kFont, 40, 0, 1, "i");
    ASSERT_TRUE(narrow);
    // One thin letter against eight wide ones: a reused slot that kept the old picture would fail
    // here.
    EXPECT_LT(narrow->width, wideWidth / 4);
    EXPECT_EQ(glIsTexture(narrow->texture), GL_TRUE);
    const TextTexture* back = cache.get(kFont, 40, 0, 1, "MMMMMMMM");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, wideWidth) << "drawn afresh, not given the newer string's picture";
    EXPECT_EQ(cache.get(kFont, 40, 0, 1, "i"), narrow) << "the newer string is found under its own key";
    EXPECT_NE(cache.get(kFont, 40, 0, 2, "i"), narrow) << "alignment is part of the key";

    LogCapture log;
    EXPECT_EQ(cache.get("fonts/missing.ttf", 40, 0, 1, "x"), nullptr);
    // Another string with the same missing font: the report is made per font, not per key.
    EXPECT_EQ(cache.get("fonts/missing.ttf", 40, 0, 1, "y"), nullptr);
    EXPECT_EQ(log.count("fonts/missing.ttf"), 1) << "a font that cannot be opened is reported once";
}
