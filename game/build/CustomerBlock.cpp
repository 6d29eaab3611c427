/*
 * Draws a random cargo colour in awake and paints it onto the listed renderers in start, so the
 * draw must come first.
 */
#include "game/build/CustomerBlock.hpp"

#include "platform/core/Engine.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/MeshRenderer.hpp"

void CustomerBlock::reflect(platform::TypeBuilder<CustomerBlock>& t) {
    t.field("renderers", &CustomerBlock::renderers)
        .field("cargoColor", &CustomerBlock::cargoColor)
        .op("setColor", &CustomerBlock::setColor);
}

void CustomerBlock::awake() {
    // One short of the colour count, as the spawned blocks draw: brown is never picked.
    cargoColor =
        static_cast<blockData::blockColor>(engine().random().range(0, blockData::kBlockColorCount - 1));
}

void CustomerBlock::start() {
    setColor();
}

void CustomerBlock::setColor() {
    const std::optional<platform::Color> c = blockData::tableColor(cargoColor);
    // A colour without a table entry leaves the materials as they are.
    if (!c) return;
    // Null renderers are skipped, and only the material in slot 0 is tinted.
    for (const auto& ref : renderers)
        if (platform::MeshRenderer* r = ref.get())
            if (platform::Material* m = r->material(0)) m->setColor("_Color", *c);
}
