/*
 * Paints a block's body from a fixed colour table and switches the emission of its border glow.
 * start() paints with the colour held at that moment, so a later change of colour needs another
 * setColor(). Both public glow calls go through setBloom(), which acts during the run stage only.
 * The enum tables serve enumEntries(), and the one for kinds also serves typeName().
 */
#include "game/build/blockData.hpp"

#include "game/build/Stage.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/MeshRenderer.hpp"

namespace {

constexpr int kGlowSlot = 0;
constexpr int kBodySlot = 1;

// typeName() searches by value, so the order is free, but a kind without an entry here would read
// as "?".
constexpr platform::EnumEntry kTypeEntries[] = {
    {"LONGBLOCK", blockData::LONGBLOCK}, {"LBLOCK", blockData::LBLOCK}, {"OBLOCK", blockData::OBLOCK},
    {"TBLOCK", blockData::TBLOCK},       {"ZBLOCK", blockData::ZBLOCK},
};
constexpr platform::EnumEntry kColorEntries[] = {
    {"RED", blockData::RED},       {"GREEN", blockData::GREEN}, {"BLUE", blockData::BLUE},
    {"YELLOW", blockData::YELLOW}, {"BROWN", blockData::BROWN},
};

// Maps 0..255 to 0..1 with alpha 1: 241 becomes about 0.945 and 85 about 0.333.
platform::Color fromBytes(int r, int g, int b) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
            1.0f};
}

} // namespace

// The unnamed parameter just picks the overload. The span points at a namespace-scope array, so it
// stays valid while the program runs.
std::span<const platform::EnumEntry> enumEntries(blockData::BlockType) {
    return kTypeEntries;
}
std::span<const platform::EnumEntry> enumEntries(blockData::blockColor) {
    return kColorEntries;
}

void blockData::reflect(platform::TypeBuilder<blockData>& t) {
    t.field("mass", &blockData::mass)
        .field("type", &blockData::type)
        .field("color", &blockData::color)
        .field("blockIndex", &blockData::blockIndex)
        .field("renderers", &blockData::renderers)
        .field("defaultRotationVector", &blockData::defaultRotationVector)
        .field("defaultPositionVector", &blockData::defaultPositionVector)
        .field("currentStableRotationX", &blockData::currentStableRotationX)
        .op("setColor", &blockData::setColor)
        .op("setBirderBloomOn", &blockData::setBirderBloomOn)
        .op("setBirderBloomOff", &blockData::setBirderBloomOff)
        .op("initializeBlockData", &blockData::initializeBlockData);
}

std::optional<platform::Color> blockData::tableColor(int colorValue) {
    switch (colorValue) {
    case RED:
        return fromBytes(241, 85, 85);
    case GREEN:
        return fromBytes(80, 204, 20);
    case BLUE:
        return fromBytes(74, 164, 243);
    case YELLOW:
        return fromBytes(255, 162, 42);
    case BROWN:
        return fromBytes(188, 100, 40);
    default:
        return std::nullopt;
    }
}

const char* blockData::typeName(int typeValue) {
    for (const platform::EnumEntry& e : kTypeEntries)
        if (e.value == typeValue) return e.name;
    return "?";
}

void blockData::start() {
    setColor();
}

void blockData::setColor() {
    const std::optional<platform::Color> c = tableColor(color);
    // A colour outside the table leaves the materials as they were.
    if (!c) return;
    for (const auto& ref : renderers) {
        platform::MeshRenderer* r = ref.get();
        if (!r) continue;
        // A renderer authored with a single slot has no body material to paint.
        if (platform::Material* body = r->material(kBodySlot)) body->setColor("_BaseColor", *c);
    }
}

// Switching off is ignored outside the run as well, so a lit glow has to be put out before the
// stage changes.
void blockData::setBloom(bool on) {
    // The glow marks what a customer can take, which only matters once the run is on.
    if (!stageIsRunning()) return;
    if (!tableColor(color)) return;
    for (const auto& ref : renderers) {
        platform::MeshRenderer* r = ref.get();
        if (!r) continue;
        platform::Material* glow = r->material(kGlowSlot);
        if (!glow) continue;
        if (on)
            glow->enableKeyword("_EMISSION");
        else
            glow->disableKeyword("_EMISSION");
    }
}

void blockData::setBirderBloomOn() {
    setBloom(true);
}
void blockData::setBirderBloomOff() {
    setBloom(false);
}

// The rotation is read in world space and the position relative to the parent, so after a change
// of parent the recorded position is still measured from the old one.
void blockData::initializeBlockData() {
    defaultRotationVector = transform().eulerAngles();
    defaultPositionVector = transform().localPosition();
}
