#include "kit/tweening/BlinkFeedback.hpp"

#include "platform/render/Material.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/tween/Tweens.hpp"

#include <cstdint>
#include <string_view>

namespace Vantor {

namespace {
constexpr std::string_view kEmissionProperty = "_EmissionColor";

// Materials address their colours by name; the id is a stable hash of that name, so scenes and dumps
// that show it read the same number on every run.
int propertyId(std::string_view name) {
    std::uint32_t h = 2166136261u;
    for (char c : name) {
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return static_cast<int>(h);
}
} // namespace

void BlinkFeedback::reflect(platform::TypeBuilder<BlinkFeedback>& t) {
    t.field("_rendererToBlink", &BlinkFeedback::_rendererToBlink)
        .field("_blinkColor", &BlinkFeedback::_blinkColor)
        .field("_duration", &BlinkFeedback::_duration)
        .field("_blinkCount", &BlinkFeedback::_blinkCount)
        .field("_propertyId", &BlinkFeedback::_propertyId)
        .field("_canBlink", &BlinkFeedback::_canBlink)
        .op("Blink", &BlinkFeedback::Blink);
}

void BlinkFeedback::awake() {
    _propertyId = propertyId(kEmissionProperty);
    // The first blink comes in play, on a hit: the renderer's own materials are made now.
    if (platform::MeshRenderer* renderer = _rendererToBlink.get()) renderer->prepareMaterials();
}

void BlinkFeedback::Blink() {
    if (!_canBlink) return;
    platform::MeshRenderer* renderer = _rendererToBlink.get();
    platform::Material* material = renderer ? renderer->material() : nullptr;
    if (!material) return;
    _canBlink = false;
    blinkTween_ = platform::tw::color(*material, kEmissionProperty, _blinkColor, _duration)
                      .setLoops(_blinkCount, platform::LoopType::Yoyo)
                      .setEase(platform::Ease::InOutFlash)
                      .setLink(*renderer)
                      .onComplete([this] { _canBlink = true; });
}

void BlinkFeedback::onDestroy() {
    blinkTween_.kill();
}

} // namespace Vantor
