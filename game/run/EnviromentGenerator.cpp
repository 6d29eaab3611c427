/*
 * Fills both sides of a street when the scene starts: first two rows of houses spaced by their
 * widths, then decorations at regular steps with random shifts. The pieces are made from randomly
 * picked templates and become children of this object. Two marker objects give the rows their
 * start positions, and without both of them nothing is placed.
 */
#include "game/run/EnviromentGenerator.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Template.hpp"
#include "platform/render/MeshRenderer.hpp"

namespace {
// The result is null for an empty list and may be null for an entry without a template, so callers
// test it before use.
const platform::Template* pick(platform::Engine& engine, const std::vector<platform::TemplateRef>& list) {
    if (list.empty()) return nullptr;
    return list[static_cast<std::size_t>(engine.random().range(0, static_cast<int>(list.size())))].get();
}
} // namespace

float meshSizeX(const platform::GameObject& object) {
    // Templates are not in the scene, so their renderers are looked up inactive ones included.
    const platform::MeshRenderer* renderer = object.getComponentInChildren<platform::MeshRenderer>(true);
    // Extents are half sizes, so an extent of 2 means a width of 4. An object with several meshes
    // is measured by the single renderer found here.
    return renderer ? renderer->bounds().extents.x * 2 : 0.0f;
}

void EnviromentGenerator::reflect(platform::TypeBuilder<EnviromentGenerator>& t) {
    t.requiredField("houses", &EnviromentGenerator::houses)
        .requiredField("enviromentObjects", &EnviromentGenerator::enviromentObjects)
        .requiredField("leftStartTransform", &EnviromentGenerator::leftStartTransform)
        .requiredField("rightStartTransform", &EnviromentGenerator::rightStartTransform)
        .field("enviromentObjectOffset", &EnviromentGenerator::enviromentObjectOffset)
        .field("envObjectDistance", &EnviromentGenerator::envObjectDistance)
        .field("variance", &EnviromentGenerator::variance)
        .field("endPosX", &EnviromentGenerator::endPosX)
        .field("currentX", &EnviromentGenerator::currentX)
        .op("instantiateHouses", &EnviromentGenerator::instantiateHouses)
        .op("instantiateEnviromentObjects", &EnviromentGenerator::instantiateEnviromentObjects);
}

void EnviromentGenerator::start() {
    instantiateHouses();
    instantiateEnviromentObjects();
}

void EnviromentGenerator::instantiateHouses() {
    const platform::GameObject* left = leftStartTransform.get();
    const platform::GameObject* right = rightStartTransform.get();
    if (!left || !right) return;
    platform::Engine& e = engine();
    platform::Transform* parent = &transform();
    const platform::Vec3 leftStart = left->transform().position();
    const platform::Vec3 rightStart = right->transform().position();
    currentX = leftStart.x;
    endPosX = leftStart.x + endPosX;

    const auto row = [&](const platform::Vec3& start, float heading) {
        const platform::Quat turn = platform::math::fromEuler(platform::Vec3(0, heading, 0));
        const platform::Template* next = pick(e, houses);
        // The limit is tested on the position where the house is placed, not on its far edge, so
        // the last house may reach past endPosX.
        while (next && currentX < endPosX) {
            platform::GameObject& house =
                e.instantiate(*next, platform::Vec3(currentX, start.y, start.z), turn, parent);
            // The following template is picked before the step is taken, because its width is part
            // of the step; it is placed in the next pass. An empty pick ends the row.
            next = pick(e, houses);
            const float nextWidth = next ? meshSizeX(next->root()) : 0.0f;
            // Half of each width is the distance between the centres of two touching houses:
            // widths of 4 and 6 give a step of 5.
            const float step = (nextWidth + meshSizeX(house)) / 2;
            // A house template without a renderer has no width and would never end the row.
            if (!(step > 0)) break;
            currentX += step;
        }
    };
    row(leftStart, 90);
    // currentX is shared by both rows and stands at the end of the left one by now, so it has to
    // go back to the right marker. Both rows stop at the same endPosX.
    currentX = rightStart.x;
    row(rightStart, -90);
}

void EnviromentGenerator::instantiateEnviromentObjects() {
    const platform::GameObject* left = leftStartTransform.get();
    const platform::GameObject* right = rightStartTransform.get();
    if (!left || !right || enviromentObjects.empty()) return;
    platform::Engine& e = engine();
    platform::Transform* parent = &transform();
    const platform::Vec3 leftStart = left->transform().position();
    const platform::Vec3 rightStart = right->transform().position();
    const platform::Quat turnLeft = platform::math::fromEuler(platform::Vec3(0, 90, 0));
    const platform::Quat turnRight = platform::math::fromEuler(platform::Vec3(0, -90, 0));
    // A spacing of 0 or less would place decorations for ever.
    if (envObjectDistance <= 0) return;
    // The start is cut to a whole number, so a marker at 3.7 with a distance of 10 gives 3, 13, 23
    // and so on. Both sides use this x; the right marker supplies only y and z.
    for (int a = static_cast<int>(leftStart.x); leftStart.x + endPosX > static_cast<float>(a);
         a += envObjectDistance) {
        // Each side draws its own shift from 0 to variance - 1: with a variance of 3, a decoration
        // due at 20 stands at 20, 21 or 22. The shift is added to the placed position and not to
        // `a`, so shifts do not add up along the street.
        const int jL = variance > 0 ? e.random().range(0, variance) : 0;
        const int jR = variance > 0 ? e.random().range(0, variance) : 0;
        // A positive enviromentObjectOffset moves the left decorations towards lower z and the
        // right ones towards higher z. An empty pick leaves a gap on that side only.
        if (const platform::Template* t = pick(e, enviromentObjects))
            e.instantiate(
                *t,
                platform::Vec3(static_cast<float>(a + jL), leftStart.y, leftStart.z - enviromentObjectOffset),
                turnLeft, parent);
        if (const platform::Template* t = pick(e, enviromentObjects))
            e.instantiate(*t,
                          platform::Vec3(static_cast<float>(a + jR), rightStart.y,
                                         rightStart.z + enviromentObjectOffset),
                          turnRight, parent);
    }
}
