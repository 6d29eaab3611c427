#pragma once
// A headless engine for tests: fixed 1/60 s frames, a seeded random source, assets from the project
// (or from tests/fixtures), and a private data folder of its own.

#include "platform/core/Engine.hpp"
#include "platform/core/HeadlessRunner.hpp"
#include "platform/core/Log.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace testing_support {

std::string fixturesDir();
std::string projectAssetsDir();
/// A fresh, empty folder under the build tree for one test.
std::string freshTempDir(const std::string& name);

class TestEngine {
public:
    explicit TestEngine(std::string assetsDir = projectAssetsDir());
    platform::Engine& engine() { return *engine_; }
    platform::Engine* operator->() { return engine_.get(); }
    void frames(int n = 1) { runner_->step(n); }
    void seconds(float s) { runner_->runFor(s); }
    platform::HeadlessRunner& runner() { return *runner_; }

private:
    std::unique_ptr<platform::Engine> engine_;
    std::unique_ptr<platform::HeadlessRunner> runner_;
};

} // namespace testing_support
