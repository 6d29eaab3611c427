/*
 * Supplies blocks by weighted draw, keeps the lists of landed and carried blocks, and turns those
 * lists into physics switches, throws, spawn point steps and platform tilt. Supply runs from
 * updateBlockInfo through chooseRandomBlokIndex to spawnTemplate, which leaves the new block in
 * spawnedObject; while that reference is set, no further block is made. Landed blocks enter
 * through the add operations, and the per-kind counts kept there feed back into the next draw.
 * Each frame, update either handles throws or moves the spawn point and turns the block, depending
 * on the stage. List entries may read as null, so the loops test them before use.
 */
#include "game/build/BuildManager.hpp"

#include "game/build/BlockBehaviour.hpp"
#include "game/build/BlockChecker.hpp"
#include "game/build/Stage.hpp"
#include "game/build/TouchManager.hpp"
#include "game/meta/AudioManager.hpp"
#include "game/meta/CameraManager.hpp"
#include "game/meta/Tutorial_Manager.hpp"
#include "game/run/levelGenerator.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/input/Input.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Rigidbody.hpp"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>

using platform::GameObject;
using platform::Vec3;

// Claimed in awake and cleared in onDestroy, so it is null outside the manager's lifetime.
platform::Ref<BuildManager> BuildManager::instance;

namespace {

// Answer of the top queries for a list without live blocks. It lies so far down that an empty
// tower does not make the spawn point climb.
constexpr float kEmptyTop = -1000;
constexpr float kEmptyBottom = 1000;
// Touch distances below this count as a tap, which throws in the run stage and turns the block in
// the build stage.
constexpr float kTapPixels = 5;

// Accepts null, so callers can pass a list entry straight in and test only the result.
platform::Rigidbody* bodyOf(GameObject* block) {
    return block ? block->getComponent<platform::Rigidbody>() : nullptr;
}

blockData* dataOf(GameObject* block) {
    return block ? block->getComponent<blockData>() : nullptr;
}

// Reads the data on the template's root without instantiating it. An empty slot gives null, and
// the supply loops skip it.
const blockData* templateData(const platform::TemplateRef& t) {
    return t ? t->root().getComponent<blockData>() : nullptr;
}

/// The same turn as `degrees`, in -180..180.
float shortestDegrees(float degrees) {
    // Shifting by 180 before the remainder and back after it centres the range on zero: 350
    // becomes 530, then 170, then -10. An input of 180 comes out as -180.
    float d = std::fmod(degrees + 180.0f, 360.0f);
    // fmod keeps the sign of its first argument. For -350 it gives -170, which is lifted to 190
    // and ends as 10.
    if (d < 0) d += 360.0f;
    return d - 180.0f;
}

// Drops one entry, so a block listed twice stays listed once. The return must follow the erase
// directly, because erasing invalidates the iterator.
void removeFirst(BuildManager::BlockList& list, const GameObject* block) {
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == block) {
            list.erase(it);
            return;
        }
}

} // namespace

void BuildManager::reflect(platform::TypeBuilder<BuildManager>& t) {
    // Only scene settings are registered as fields. The block lists, counters and spawnedObject
    // are run-time state that the code fills itself.
    t.field("rotationOffsetPerBlock", &BuildManager::rotationOffsetPerBlock)
        .requiredField("blocksPrefab", &BuildManager::blocksPrefab)
        .field("fallSpeed", &BuildManager::fallSpeed)
        .requiredField("startPos", &BuildManager::startPos)
        .field("endPos", &BuildManager::endPos)
        .field("cameraGoUpDistance", &BuildManager::cameraGoUpDistance)
        .field("cameraGoDownDistance", &BuildManager::cameraGoDownDistance)
        .field("blockWidth", &BuildManager::blockWidth)
        .field("gridSize", &BuildManager::gridSize)
        .requiredField("spawnTransform", &BuildManager::spawnTransform)
        .requiredField("platform", &BuildManager::platform)
        .requiredField("toThrowPosition", &BuildManager::toThrowPosition)
        .field("toThrowedPosition", &BuildManager::toThrowedPosition)
        .requiredField("reposPosition", &BuildManager::reposPosition)
        .field("rotationFactor", &BuildManager::rotationFactor)
        .field("forceAmount", &BuildManager::forceAmount)
        .field("randomSpawnOffset", &BuildManager::randomSpawnOffset)
        .field("tutorial_Manager", &BuildManager::tutorial_Manager)
        .sceneCheck([](const BuildManager&, std::span<GameObject* const> roots) -> std::string {
            // The falling block follows the touch manager's steering point; a level without one
            // could never steer.
            for (GameObject* root : roots)
                for (const TouchManager* t : root->getComponentsInChildren<TouchManager>(true))
                    if (t->referencePoint) return {};
            // Reached only when no TouchManager under any root has its referencePoint set; one
            // that has it is enough to pass.
            return "the scene needs a TouchManager whose referencePoint (the steering point) is set";
        })
        .op("InstantiateNewBlock", &BuildManager::InstantiateNewBlock)
        .op("instantiateTutorialBlock", &BuildManager::instantiateTutorialBlock)
        .op("initializeBlocksData", &BuildManager::initializeBlocksData)
        .op("openBloomOnTheStartScene", &BuildManager::openBloomOnTheStartScene)
        .op("printBlockInfo", &BuildManager::printBlockInfo)
        .op("printOnPLatfromBlocks", &BuildManager::printOnPLatfromBlocks)
        .op("stablizeAllBlocks", &BuildManager::stablizeAllBlocks)
        .op("stabilizeAllHoldingBlocks", &BuildManager::stabilizeAllHoldingBlocks)
        .op("downBlocks", &BuildManager::downBlocks)
        .op("deactivateColliders", &BuildManager::deactivateColliders)
        .op("activateCollider", &BuildManager::activateCollider)
        .op("massTo0", &BuildManager::massTo0)
        .op("closeAllBlockCheckers", &BuildManager::closeAllBlockCheckers)
        .op("initializeReposPosition", &BuildManager::initializeReposPosition)
        .op("throwBlock", &BuildManager::throwBlock)
        .op("rotate90Degrees", &BuildManager::rotate90Degrees)
        .op("updateReposPosition", &BuildManager::updateReposPosition)
        .op("destroySomeBlocks", &BuildManager::destroySomeBlocks)
        .op("updatePlatformRotation", &BuildManager::updatePlatformRotation)
        .op("updatePlatformRotationPhysicBase", &BuildManager::updatePlatformRotationPhysicBase);
}

// ---- Lifecycle ------------------------------------------------------------------------------------

void BuildManager::awake() {
    platform::claimSceneSingleton(instance, this);
    // Whatever was registered before this point is lost, so blocks must be added after awake has
    // run.
    onSceneBlocks.clear();
    holdingBlocks.clear();
    blocksOnPlatform.clear();
    throwedBlocks.clear();
    blockGridTransformsZ.clear();
    const float origin = startPos ? startPos->transform().position().z : 0.0f;
    // Lanes lie half a block width apart. With the defaults they sit at 0, 0.019, 0.038, 0.057 and
    // 0.076 from the origin. gridSize is a float, so 4.5 also gives five lanes.
    for (int i = 0; static_cast<float>(i) < gridSize; ++i)
        blockGridTransformsZ.push_back(origin + static_cast<float>(i) * (blockWidth * 0.5f));
    blockInSceneCounter.clear();
}

// Gives block_info a valid table before the first draw; later draws rebuild the weights.
void BuildManager::start() {
    initializeBlockInfo();
}

void BuildManager::onDestroy() {
    // Clears the reference only if it still points here, so a manager that has claimed it since is
    // not unregistered.
    if (instance.get() == this) instance = nullptr;
}

void BuildManager::update() {
    const platform::Input* input = engine().subsystem<platform::Input>();
    TouchManager* touch = TouchManager::instance.get();
    // Throwing belongs to the run stage. Climbing and turning belong to the build stage, where the
    // same tap means a turn.
    if (stageIsRunning()) {
        if (input && input->keyDown(platform::Key::E)) throwBlock();
        if (touch && touch->getTouchDistance() < kTapPixels && !touch->touchedOnUI) throwBlock();
    } else {
        updateStartTranform();
        rotate90Degrees();
    }
    // With no block registered on the platform, the held stack is released every frame.
    // checkLanded has to come first: it makes the bodies kinematic and freezes their constraints,
    // then downBlocks takes back only the kinematic flag. In the reverse order the stack would end
    // the frame kinematic.
    if (blocksOnPlatform.empty()) {
        checkLanded();
        downBlocks();
    }
}

// ---- Supply ---------------------------------------------------------------------------------------

void BuildManager::initializeBlockInfo() {
    block_info.clear();
    sumOfWeight = 0;
    for (const platform::TemplateRef& t : blocksPrefab) {
        const blockData* d = templateData(t);
        if (!d) continue;
        // Equal chances to begin with: three different kinds get {1, 0, 1}, {1, 1, 2} and {1, 2,
        // 3}, and sumOfWeight ends at 3.
        block_info[d->type] = {1, sumOfWeight, sumOfWeight + 1};
        sumOfWeight += 1;
    }
}

// Rebuilds the draw table from what the level demands and what the tower already holds, so kinds
// still lacking come up more often. It must run before each draw, since both counts change during
// play.
void BuildManager::updateBlockInfo() {
    const levelGenerator* generator = levelGenerator::instance.get();
    sumOfWeight = 0;
    for (const platform::TemplateRef& t : blocksPrefab) {
        const blockData* d = templateData(t);
        if (!d) continue;
        const blockData::BlockType k = d->type;
        const int* demand = generator ? generator->blockInLevelCounter.find(k) : nullptr;
        const int* inTower = blockInSceneCounter.find(k);
        // Stands for a kind the level does not ask for, or for every kind when there is no
        // generator.
        int weight = 1;
        // A demand of 5 with 2 in the tower weighs 4, and a demand of 5 with none counted weighs
        // 6. The added 1 keeps a kind drawable when its demand is exactly met.
        if (demand && inTower)
            weight = *demand - *inTower + 1;
        else if (demand)
            weight = *demand + 1;
        // The ranges join end to end and exclude their end: weights 4, 1 and 6 give 0 to 4, 4 to 5
        // and 5 to 11, with a sum of 11.
        block_info[k] = {weight, sumOfWeight, sumOfWeight + weight};
        sumOfWeight += weight;
    }
}

int BuildManager::chooseRandomBlokIndex() {
    updateBlockInfo();
    // The upper bound is exclusive, which matches the half-open ranges in block_info.
    const int r = engine().random().range(0, sumOfWeight);
    for (const platform::TemplateRef& t : blocksPrefab) {
        const blockData* d = templateData(t);
        if (!d) continue;
        const std::array<int, 3>* info = block_info.find(d->type);
        // With the ranges 0 to 4, 4 to 5 and 5 to 11, a draw of 4 falls to the second kind. The
        // result is used as a position in blocksPrefab, so each template's blockIndex must equal
        // its place in that list.
        if (info && (*info)[1] <= r && r < (*info)[2]) return d->blockIndex;
    }
    // Fallback when no range holds the draw, for instance when no template carries blockData.
    return 0;
}

void BuildManager::spawnTemplate(int index) {
    // Covers both an index outside the list and an empty slot. spawnedObject then stays as it was,
    // so a later request can try again.
    if (index < 0 || index >= static_cast<int>(blocksPrefab.size()) || !blocksPrefab[index]) {
        platform::log::warning("no block template at position " + std::to_string(index));
        return;
    }
    const Vec3 at = spawnTransform ? spawnTransform->transform().position() : Vec3{0};
    GameObject& block = engine().instantiate(*blocksPrefab[index], at, platform::math::identity());
    // From here on the block is the one rotate90Degrees turns, and it holds back further spawns.
    spawnedObject = &block;
    if (blockData* d = block.getComponent<blockData>()) {
        // One short of the colour count: brown shows only where a template or scene sets it.
        d->color =
            static_cast<blockData::blockColor>(engine().random().range(0, blockData::kBlockColorCount - 1));
        d->setColor();
    }
    if (TouchManager* touch = TouchManager::instance.get()) touch->setReferenceToOriginalPos();
}

void BuildManager::InstantiateNewBlock() {
    // Tested before the sound, so a request made while a block is still under control stays silent
    // and changes nothing.
    if (spawnedObject) return;
    AudioManager::playSound("dugme");
    spawnTemplate(chooseRandomBlokIndex());
}

void BuildManager::instantiateTutorialBlock() {
    if (spawnedObject) return;
    AudioManager::playSound("dugme");
    const Tutorial_Manager* tutorial = tutorial_Manager.get();
    // The tutorial does not draw: it spawns template 3 when spawnedBlockIndex is 1, and template 1
    // otherwise, also when no tutorial is set.
    spawnTemplate(tutorial && tutorial->spawnedBlockIndex == 1 ? 3 : 1);
}

void BuildManager::initializeBlocksData() {
    for (const BlockRef& b : onSceneBlocks)
        if (blockData* d = dataOf(b.get())) d->initializeBlockData();
}

void BuildManager::openBloomOnTheStartScene() {
    for (const BlockRef& b : blocksOnPlatform)
        if (blockData* d = dataOf(b.get())) d->setBirderBloomOn();
}

void BuildManager::printBlockInfo() {
    for (const auto& [kind, info] : block_info)
        platform::log::info("key : " + std::string(blockData::typeName(kind)) + " info " +
                            std::to_string(info[0]) + " " + std::to_string(info[1]) + " " +
                            std::to_string(info[2]));
}

void BuildManager::printOnPLatfromBlocks() {
    for (std::size_t p = 0; p < blocksOnPlatform.size(); ++p) {
        const GameObject* b = blocksOnPlatform[p].get();
        // A null entry is still logged, by its position alone.
        platform::log::info("object: " + std::to_string(p) + (b ? b->name() : std::string()));
    }
}

// ---- Registry -------------------------------------------------------------------------------------

bool BuildManager::contains(const BlockList& list, const GameObject* block) {
    // Without this test a null argument would match a list entry that has itself become null.
    if (!block) return false;
    for (const BlockRef& b : list)
        if (b.get() == block) return true;
    return false;
}

// Takes duplicates as they come: adding a block twice lists and counts it twice, so callers add it
// once per landing.
void BuildManager::addObject(GameObject* newObject) {
    if (!newObject) return;
    onSceneBlocks.emplace_back(newObject);
    // updateBlockInfo subtracts this count from the level's demand, so it has to follow the tower
    // list.
    if (const blockData* d = dataOf(newObject)) blockInSceneCounter[d->type] += 1;
}

void BuildManager::addHoldingObject(GameObject* newObject) {
    if (newObject) holdingBlocks.emplace_back(newObject);
}

void BuildManager::addOnPlatformObject(GameObject* newObject) {
    // A block resting on the platform may be reported repeatedly; only the first report lists it
    // and switches its bloom on.
    if (!newObject || contains(blocksOnPlatform, newObject)) return;
    blocksOnPlatform.emplace_back(newObject);
    if (blockData* d = dataOf(newObject)) d->setBirderBloomOn();
}

void BuildManager::removeObject(GameObject* toDeleteObject) {
    // Keeps the count in step with the list: removing a block that is not listed must not lower
    // it.
    if (!contains(onSceneBlocks, toDeleteObject)) return;
    removeFirst(onSceneBlocks, toDeleteObject);
    if (const blockData* d = dataOf(toDeleteObject))
        if (int* count = blockInSceneCounter.find(d->type)) *count -= 1;
}

void BuildManager::removeHoldingObject(GameObject* toDeleteObject) {
    if (contains(holdingBlocks, toDeleteObject)) removeFirst(holdingBlocks, toDeleteObject);
}

// Counterpart of addOnPlatformObject, which is why the bloom goes off only for a block that was
// listed.
void BuildManager::removeOnPlatformObject(GameObject* toDeleteObject) {
    if (!contains(blocksOnPlatform, toDeleteObject)) return;
    removeFirst(blocksOnPlatform, toDeleteObject);
    if (blockData* d = dataOf(toDeleteObject)) d->setBirderBloomOff();
}

// Returns the highest position among live blocks. This is the height of the block's own origin,
// not of its upper face.
float BuildManager::getTopOfTower() const {
    float top = kEmptyTop;
    bool any = false;
    for (const BlockRef& b : onSceneBlocks)
        if (const GameObject* o = b.get()) {
            const float y = o->transform().position().y;
            // The first live block replaces the placeholder outright, so the result does not
            // depend on how kEmptyTop compares with real heights.
            top = any ? std::max(top, y) : y;
            any = true;
        }
    return top;
}

// Same measure as getTopOfTower, taken over the carried stack, so thrown blocks no longer count.
float BuildManager::getTopOfHoldingBlocks() const {
    float top = kEmptyTop;
    bool any = false;
    for (const BlockRef& b : holdingBlocks)
        if (const GameObject* o = b.get()) {
            const float y = o->transform().position().y;
            top = any ? std::max(top, y) : y;
            any = true;
        }
    return top;
}

float BuildManager::getDownOfHoldingBlocks() const {
    // Large and positive, the mirror of the top queries, so an empty stack reads as far above
    // anything real.
    float bottom = kEmptyBottom;
    bool any = false;
    for (const BlockRef& b : holdingBlocks)
        if (const GameObject* o = b.get()) {
            const float y = o->transform().position().y;
            bottom = any ? std::min(bottom, y) : y;
            any = true;
        }
    return bottom;
}

float BuildManager::getHeight() const {
    // A stack of none or one has a fixed height of 2, which also keeps kEmptyTop out of the
    // subtraction for an empty list. From two blocks on it is measured: a top at 3.5 over a
    // platform at 0.5 gives 3.
    if (holdingBlocks.size() < 2) return 2;
    const float base = platform ? platform->transform().position().y : 0.0f;
    return getTopOfHoldingBlocks() - base;
}

GameObject* BuildManager::FindHighestYObject() const {
    GameObject* best = nullptr;
    for (const BlockRef& b : onSceneBlocks) {
        GameObject* o = b.get();
        if (!o) continue;
        // The strict comparison keeps the earlier block on equal heights. The result is null when
        // no live block is left, and callers test for that.
        if (!best || o->transform().position().y > best->transform().position().y) best = o;
    }
    return best;
}

void BuildManager::setKinematicAll(const BlockList& list, bool kinematic) {
    for (const BlockRef& b : list)
        if (platform::Rigidbody* body = bodyOf(b.get())) body->setKinematic(kinematic);
}

// Takes the tower out of the physics simulation: kinematic bodies no longer respond to forces or
// collisions. The constraints matter once a body is made dynamic again, as downBlocks does.
void BuildManager::stablizeAllBlocks() {
    for (const BlockRef& b : onSceneBlocks)
        if (platform::Rigidbody* body = bodyOf(b.get())) {
            body->setKinematic(true);
            body->setConstraints(platform::ConstraintsVerticalOnly);
        }
}

void BuildManager::stabilizeAllHoldingBlocks() {
    for (const BlockRef& b : holdingBlocks)
        if (platform::Rigidbody* body = bodyOf(b.get())) {
            body->setKinematic(true);
            body->setConstraints(platform::ConstraintsVerticalOnly);
        }
}

// Only the kinematic flag changes; constraints set earlier stay in force and decide how the
// released blocks can move.
void BuildManager::downBlocks() {
    setKinematicAll(holdingBlocks, false);
}

// One block of the stack touching the platform is enough to freeze the whole stack, so the blocks
// keep their places relative to each other.
void BuildManager::checkLanded() {
    const GameObject* landed = nullptr;
    for (const BlockRef& b : holdingBlocks) {
        const GameObject* o = b.get();
        const BlockBehaviour* behaviour = o ? o->getComponent<BlockBehaviour>() : nullptr;
        if (behaviour && behaviour->onPlatform) {
            landed = o;
            break;
        }
    }
    if (!landed) return;
    platform::log::info(landed->name());
    for (const BlockRef& b : holdingBlocks)
        if (platform::Rigidbody* body = bodyOf(b.get())) {
            body->setKinematic(true);
            body->setConstraints(platform::ConstraintsAllFrozen);
        }
}

// Trigger colliders report overlaps but no longer push, so the blocks can pass through things
// until activateCollider restores them.
void BuildManager::deactivateColliders() {
    for (const BlockRef& b : onSceneBlocks)
        if (GameObject* o = b.get())
            if (platform::Collider* c = o->getComponent<platform::Collider>()) c->setTrigger(true);
}

void BuildManager::activateCollider() {
    for (const BlockRef& b : onSceneBlocks)
        if (GameObject* o = b.get())
            if (platform::Collider* c = o->getComponent<platform::Collider>()) c->setTrigger(false);
}

void BuildManager::massTo0() {
    for (const BlockRef& b : onSceneBlocks)
        if (platform::Rigidbody* body = bodyOf(b.get())) body->setMass(0);
}

void BuildManager::closeAllBlockCheckers() {
    // Switches off the checker's whole game object, not just the component, so anything else on
    // that object stops too.
    for (const BlockRef& b : onSceneBlocks)
        if (GameObject* o = b.get())
            if (BlockChecker* c = o->getComponentInChildren<BlockChecker>()) c->gameObject().setActive(false);
}

void BuildManager::initializeReposPosition() {
    const GameObject* highest = FindHighestYObject();
    GameObject* marker = reposPosition.get();
    if (!highest || !marker) return;
    const Vec3 own = marker->transform().localPosition();
    // Only x follows the highest block; the marker keeps its own height and depth.
    marker->transform().setLocalPosition({highest->transform().localPosition().x, own.y, own.z});
}

// ---- Frame and actions ----------------------------------------------------------------------------

void BuildManager::throwBlock() {
    if (blocksOnPlatform.empty()) return;
    AudioManager::playSound("kargo firlatma");
    // Any block of the bottom layer may be picked, with equal chance. The exclusive upper bound
    // keeps the index inside the list, which the test above has shown not to be empty.
    const int p = engine().random().range(0, static_cast<int>(blocksOnPlatform.size()));
    GameObject* b = blocksOnPlatform[static_cast<std::size_t>(p)].get();
    if (!b) return;
    throwedBlocks.emplace_back(b);
    // The block must leave the stack before updateReposPosition runs, so that the marker's height
    // is measured on the blocks that remain.
    removeHoldingObject(b);
    updateReposPosition();
    if (BlockBehaviour* behaviour = b->getComponent<BlockBehaviour>())
        behaviour->goToThrowPosition(0.02f, 0.05f, 0.02f);
    if (Tutorial_Manager* tutorial = tutorial_Manager.get()) tutorial->closeCurrentEvent();
}

// Turns the controlled block a quarter turn, by key or by a tap off the UI, and records the
// resulting angle as its new rest rotation.
void BuildManager::rotate90Degrees() {
    GameObject* block = spawnedObject.get();
    if (!block) return;
    const platform::Input* input = engine().subsystem<platform::Input>();
    const TouchManager* touch = TouchManager::instance.get();
    const bool key = input && input->keyDown(platform::Key::R);
    const bool tap = touch && touch->getTouchDistance() < kTapPixels && !touch->touchOnUI();
    if (!key && !tap) return;
    block->transform().rotate(platform::math::kRight, 90, platform::Space::Self);
    float x = block->transform().eulerAngles().x;
    // Angles read back in 0 to 360, so they are brought to the signed form: 270 is stored as -90
    // and 180 as -180.
    if (x >= 180) x -= 360;
    if (blockData* d = block->getComponent<blockData>()) d->currentStableRotationX = x;
    // Only tutorial event 3 is advanced by a turn; in other events the turn has no effect on the
    // tutorial.
    if (Tutorial_Manager* tutorial = tutorial_Manager.get())
        if (tutorial->currentEvent == 3) tutorial->openStartEvent();
}

void BuildManager::updateStartTranform() {
    GameObject* spawn = spawnTransform.get();
    CameraManager* camera = CameraManager::instance.get();
    if (!spawn || !camera) return;
    Vec3 p = spawn->transform().position();
    // With the default distance of 5, a spawn point at 6 over a top at 2 leaves a gap of 4 and
    // climbs one step. Each call takes at most one step, so a large deficit is made up over
    // several frames.
    if (p.y - getTopOfTower() < cameraGoUpDistance) {
        p.y += camera->cameraGoUpValue;
        spawn->transform().setPosition(p);
        // Spawn point and camera must step together, or the new block would drift out of the
        // framing.
        camera->cameraGoUpOneUnit();
    }
}

void BuildManager::updateStartTranformOnFall() {
    GameObject* spawn = spawnTransform.get();
    CameraManager* camera = CameraManager::instance.get();
    if (!spawn || !camera) return;
    Vec3 p = spawn->transform().position();
    // The default limit of 10 is wider than the 5 that triggers a climb, so gaps from 5 to 10 move
    // the spawn point neither way.
    if (p.y - getTopOfTower() > cameraGoDownDistance) {
        p.y -= camera->cameraGoUpValue;
        spawn->transform().setPosition(p);
        camera->cameraGoDownOneUnit();
    }
}

void BuildManager::updateReposPosition() {
    GameObject* marker = reposPosition.get();
    if (!marker) return;
    const Vec3 base = platform ? platform->transform().position() : Vec3{0};
    // Centres the marker over the platform at the height of the highest held block. With an empty
    // stack that height is kEmptyTop.
    marker->transform().setPosition({base.x, getTopOfHoldingBlocks(), base.z});
}

// Knocks blocks off from the top down. They are released, pushed and dropped from the lists, but
// the objects themselves are not deleted here.
void BuildManager::destroySomeBlocks(int blockAmount) {
    // Limits the request to the tower's size: asking for 5 from a tower of 3 takes 3.
    const int n = std::min(static_cast<int>(onSceneBlocks.size()), blockAmount);
    for (int i = 0; i < n; ++i) {
        GameObject* b = FindHighestYObject();
        if (!b) break;
        // Detached first, so the falling block no longer moves with its former parent.
        b->transform().setParent(nullptr, true);
        platform::Rigidbody* body = bodyOf(b);
        if (!body) body = &b->addComponent<platform::Rigidbody>();
        // Must precede addForce, because a kinematic body ignores forces.
        body->setKinematic(false);
        // Each axis draws 1 to 9 on its own. With the default forceAmount of 5 that gives a push
        // between 50 and 450 per axis.
        const int fi = engine().random().range(1, 10);
        const int fj = engine().random().range(1, 10);
        const int fk = engine().random().range(1, 10);
        body->setConstraints(platform::ConstraintsFree);
        body->addForce(Vec3{10.0f * static_cast<float>(fi) * forceAmount,
                            10.0f * static_cast<float>(fj) * forceAmount,
                            10.0f * static_cast<float>(fk) * forceAmount},
                       platform::ForceMode::Force);
        // Has to happen inside the loop: a block still listed in the tower would be found as the
        // highest again in the next round.
        removeObject(b);
        removeHoldingObject(b);
        removeOnPlatformObject(b);
    }
    // Holds the rest of the stack in place after the blocks above it have been pushed away.
    stabilizeAllHoldingBlocks();
}

// ---- Tower measurements and tilt ------------------------------------------------------------------

Vec3 BuildManager::calculateBarycenter() const {
    const Vec3 base = platform ? platform->transform().position() : Vec3{0};
    Vec3 sum{0};
    int count = 0;
    for (const BlockRef& b : onSceneBlocks)
        if (const GameObject* o = b.get()) {
            sum += o->transform().position();
            ++count;
        }
    if (count == 0) return base;
    return sum / static_cast<float>(count);
}

float BuildManager::getSlope() {
    const Vec3 b = calculateBarycenter();
    const Vec3 p = platform ? platform->transform().position() : Vec3{0};
    // Angle from the vertical, positive towards +z: a barycenter 1 to the side and 1 above the
    // platform gives about 0.785.
    platfomSlope = std::atan2(b.z - p.z, b.y - p.y);
    return platfomSlope;
}

// Tilts towards the block added last, not the barycenter. The amount is added to the present
// angle, so repeated calls accumulate.
void BuildManager::updatePlatformRotation() {
    GameObject* plat = platform.get();
    const GameObject* last = onSceneBlocks.empty() ? nullptr : onSceneBlocks.back().get();
    if (!plat || !last) return;
    const Vec3 p = plat->transform().position();
    const Vec3 t = last->transform().position();
    Vec3 angles = plat->transform().eulerAngles();
    // The slope is in radians and is added to an angle in degrees as it stands: the tilt gain of the
    // scenes was tuned against that.
    angles.x += rotationFactor * std::atan2(t.z - p.z, t.y - p.y);
    plat->transform().setEulerAngles(angles);
}

void BuildManager::updatePlatformRotationPhysicBase() {
    // Each call starts its own routine, which then works towards the target it computed from the
    // tower at that moment.
    startRoutine(platformRotationPhysicBase());
}

// Weighs the two sides of the tower against each other and eases the platform to the matching tilt
// over several frames. The target is fixed before the loop, so blocks that land later do not alter
// it.
platform::Routine BuildManager::platformRotationPhysicBase() {
    float negative = 0;
    float positive = 0;
    for (const BlockRef& b : onSceneBlocks) {
        const GameObject* o = b.get();
        if (!o) continue;
        const blockData* d = o->getComponent<blockData>();
        // A block without blockData still counts, with a mass of 1.
        const float mass = d ? d->mass : 1.0f;
        const float z = o->transform().localPosition().z;
        if (z < 0)
            negative += std::fabs(z) * mass;
        else
            positive += std::fabs(z) * mass;
    }
    if (!platform) co_return;
    const Vec3 current = platform->transform().eulerAngles();
    // The factor 57.29578 turns radians into degrees. Sides of 0.03 and 0.02 with a rotationFactor
    // of 2 give a target of about 1.15 degrees; equal sides give a level platform.
    const Vec3 target{(positive - negative) * 57.29578f * rotationFactor, current.y, current.z};
    while (true) {
        // Fetched anew in every round, because the platform may have gone while the routine was
        // waiting.
        GameObject* plat = platform.get();
        if (!plat) co_return;
        const Vec3 c = plat->transform().eulerAngles();
        // Angles read back in 0..360, so a tilt towards negative angles would otherwise be chased
        // the long way round (and never settle): the gap is taken the short way.
        const Vec3 gap{shortestDegrees(target.x - c.x), shortestDegrees(target.y - c.y),
                       shortestDegrees(target.z - c.z)};
        // Halving alone would never reach the target exactly, so a remaining gap of 0.1 degrees
        // counts as done.
        if (glm::length(gap) <= 0.1f) co_return;
        platform::log::info("current vector is" + platform::math::toString(c));
        platform::log::info("target vector is" + platform::math::toString(target));
        // Covers half the gap per frame: 8 degrees shrink to 4, 2, 1, 0.5, 0.25, 0.125 and 0.0625,
        // so the routine settles after seven steps.
        plat->transform().setEulerAngles(c + gap * 0.5f);
        // Without this wait the whole easing would run within a single frame.
        co_await platform::nextFrame();
    }
}
