#pragma once
// The build controller of a level scene: the lanes, the block supply (weighted draw, spawn,
// tutorial block), the tower registry and its operations, the frame logic of both stages (turning
// the falling block, throwing, the spawn point's climb, dropping the stack onto the platform) and
// the measurements of the carried tower (barycenter, slope, tilt).
//
// Registry lists (insertion order; one block may be in several):
//   onSceneBlocks    the tower: every block that landed in the build stage
//   holdingBlocks    the stack: blocks the platform carries, in landing order
//   blocksOnPlatform the bottom layer: blocks resting on the platform
//   throwedBlocks    blocks between a throw and settling on the stack again
// Other components change them only through the add/remove operations below.

#include "game/build/blockData.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Routine.hpp"
#include "platform/core/Template.hpp"

#include <array>
#include <vector>

class Tutorial_Manager;

class BuildManager : public platform::Component {
public:
    using BlockRef = platform::Ref<platform::GameObject>;
    using BlockList = std::vector<BlockRef>;

    static platform::Ref<BuildManager> instance;

    // Scene data (defaults apply when a scene does not set them).
    float rotationOffsetPerBlock = 5;
    /// One template per kind; the template at position i has blockData.blockIndex == i.
    std::vector<platform::TemplateRef> blocksPrefab;
    /// Descent speed of the spawned block, units per second.
    float fallSpeed = 1;
    /// Its z is the first lane.
    platform::Ref<platform::GameObject> startPos;
    platform::Ref<platform::GameObject> endPos;
    float cameraGoUpDistance = 5;
    float cameraGoDownDistance = 10;
    /// Twice the lane spacing.
    float blockWidth = 0.038f;
    /// Number of lanes (lanes i = 0, 1, ... while i < gridSize).
    float gridSize = 5;
    platform::Ref<platform::GameObject> spawnTransform;
    platform::Ref<platform::GameObject> platform;
    platform::Ref<platform::GameObject> toThrowPosition;
    platform::Ref<platform::GameObject> toThrowedPosition;
    platform::Ref<platform::GameObject> reposPosition;
    float rotationFactor = 2;
    float forceAmount = 5;
    float randomSpawnOffset = 10;
    /// Set only in tutorial levels.
    platform::Ref<Tutorial_Manager> tutorial_Manager;

    // Run-time state.
    BlockList onSceneBlocks;
    BlockList holdingBlocks;
    /// Radians; the last slope computed.
    float platfomSlope = 0;
    std::vector<float> blockGridTransformsZ;
    BlockList blocksOnPlatform;
    BlockList throwedBlocks;
    /// The block under the player's control, at most one.
    BlockRef spawnedObject;
    /// Per kind: [weight, start, end].
    BlockKindMap<std::array<int, 3>> block_info;
    BlockKindMap<int> blockInSceneCounter;
    int sumOfWeight = 0;

    static void reflect(platform::TypeBuilder<BuildManager>& t);

    // ---- Supply ---------------------------------------------------------------------------------
    void InstantiateNewBlock();
    void instantiateTutorialBlock();
    int chooseRandomBlokIndex();
    void updateBlockInfo();
    void initializeBlockInfo();
    void initializeBlocksData();
    void openBloomOnTheStartScene();
    void printBlockInfo();
    void printOnPLatfromBlocks();

    // ---- Registry -------------------------------------------------------------------------------
    void addObject(platform::GameObject* newObject);
    void addHoldingObject(platform::GameObject* newObject);
    void addOnPlatformObject(platform::GameObject* newObject);
    void removeObject(platform::GameObject* toDeleteObject);
    void removeHoldingObject(platform::GameObject* toDeleteObject);
    void removeOnPlatformObject(platform::GameObject* toDeleteObject);

    static bool contains(const BlockList& list, const platform::GameObject* block);

    float getTopOfTower() const;
    float getTopOfHoldingBlocks() const;
    float getDownOfHoldingBlocks() const;
    float getHeight() const;
    /// The tower must not be empty; on a tie the earlier block wins.
    platform::GameObject* FindHighestYObject() const;

    void stablizeAllBlocks();
    void stabilizeAllHoldingBlocks();
    void downBlocks();
    void checkLanded();
    void deactivateColliders();
    void activateCollider();
    void massTo0();
    void closeAllBlockCheckers();
    void initializeReposPosition();

    // ---- Frame and actions ----------------------------------------------------------------------
    void throwBlock();
    void rotate90Degrees();
    void updateStartTranform();
    void updateStartTranformOnFall();
    void updateReposPosition();
    void destroySomeBlocks(int blockAmount);

    // ---- Tower measurements and tilt --------------------------------------------------------------
    platform::Vec3 calculateBarycenter() const;
    float getSlope();
    void updatePlatformRotation();
    void updatePlatformRotationPhysicBase();

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    platform::Routine platformRotationPhysicBase();
    void setKinematicAll(const BlockList& list, bool kinematic);
    void spawnTemplate(int index);
};
