#pragma once
// A rendering back-end: turns a gathered frame into pixels. The null device draws nothing; the
// render system does all the gathering and camera maths either way.

namespace platform {

struct RenderFrame;

class RenderDevice {
public:
    virtual ~RenderDevice() = default;
    virtual void render(const RenderFrame& frame) = 0;
};

class NullRenderDevice final : public RenderDevice {
public:
    void render(const RenderFrame&) override {}
};

} // namespace platform
