#pragma once
// A player made of code. It plays any level of the game through the screen only: it reads what a
// person sees (the customers' orders, the tower, the street ahead, obstacles and sewers, the
// controls on show), builds with the block bar and the new-block control by finger drags and taps,
// presses start, steers the courier with a finger on the joystick, taps to throw when the block a
// customer wants is not in the bottom layer, and presses the results panel's buttons. It never calls
// a game operation itself; everything it does goes through scripted touches.
//
// A skill setting makes it play like a person: its aim wanders (steering noise) and its hand follows
// what it sees a little late (reaction time).
//
// With PLAY_TRACE set it prints, during the run, the orders, the stack and what it aims at.

#include "e2e/GameSession.hpp"

#include "game/build/blockData.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class customerPoint;

namespace platform {
class GameObject;
}

namespace play {

struct Skill {
    /// Standard deviation of the aim's error across the street, world units; 0 steers exactly.
    float steerNoise = 0;
    /// Seconds between what the player sees and the finger following it.
    float reaction = 0;
    std::uint32_t seed = 1;
};

/// What one attempt at a level came to, as the player saw it.
struct LevelResult {
    int buildIndex = -1;
    int customers = 0;
    int served = 0;
    int blocksBuilt = 0;
    /// Blocks still carried when the finish line was crossed.
    int blocksCarried = 0;
    int lostToObstacles = 0;
    /// Blocks that left the stack without a delivery or an obstacle (sway, the floor).
    int lostOther = 0;
    int throws = 0;
    int obstacleHits = 0;
    bool fellInSewer = false;
    /// The results panel was reached and showed its button.
    bool finished = false;
    bool won = false;
    /// The level's gold as the results panel banks it (deliveries and the carried-block bonus).
    int gold = 0;
    /// Game seconds from the build stage to the results (or to the fall).
    float seconds = 0;
    /// Why the attempt stopped short of the results, empty when it reached them.
    std::string stopped;
};

class Autoplayer {
public:
    explicit Autoplayer(game_e2e::GameSession& session, Skill skill = {});

    /// On the title screen: presses play and waits for the level it loads.
    bool playFromTitle();
    /// Plays the level on show from its build stage to the results panel's button (left unpressed),
    /// or until the courier falls into a sewer and the level reloads.
    LevelResult playLevel();
    /// Presses the button the results panel shows (next level after a win, replay otherwise) and
    /// waits for the scene it loads. False when no button shows.
    bool pressResultButton();
    /// Plays the level on show until it is won, at most `attempts` times, replaying after each loss;
    /// after the win the next-level button is pressed. Every attempt's result, in order.
    std::vector<LevelResult> winLevel(int attempts);

    /// Screen centre of a UI object (pixels, origin bottom-left).
    platform::Vec2 screenPointOf(platform::GameObject& ui);
    /// A control at a path below a root object's name ("Build UI/Start"), when shown; else null.
    platform::GameObject* shownControl(const std::string& path);

private:
    platform::Engine& engine();
    void step(int n = 1);
    void fingerDown(platform::Vec2 at);
    void fingerMove(platform::Vec2 at);
    void fingerUp(platform::Vec2 at);
    void tap(platform::Vec2 at);
    bool tapControl(const std::string& path);
    bool waitFor(const std::function<bool()>& done, int maxFrames);

    // Build stage.
    bool build(LevelResult& r);
    bool dropFromBar(platform::GameObject& slot);
    bool askForBlock();
    float bestLane(platform::GameObject& block);
    void steerFallingBlock(float lane);
    bool moreBlocksWanted();

    // Run stage.
    bool run(LevelResult& r);
    float aimAlongTheStreet(int& wantThrow);
    float clearOfHazards(float aim, float courierX, float halfWidth);
    float towerHalfWidth();
    int depthOf(blockData::BlockType kind);

    game_e2e::GameSession& s_;
    Skill skill_;
    std::mt19937 random_;
    bool fingerHeld_ = false;
    platform::Vec2 fingerAt_{0, 0};
    platform::Vec2 pressedAt_{0, 0};
    int customers_ = 0;
    std::uint64_t liftedAt_ = 0;
    /// Where each hazard was at the last look, to judge how it moves.
    std::unordered_map<const platform::GameObject*, std::pair<platform::Vec3, std::uint64_t>> lastSeen_;
    /// Lanes of the tray where a new block lost a block from the tower, with how often.
    std::map<int, int> poorLanes_;
    /// The customer the last throws were for.
    const customerPoint* throwFor_ = nullptr;
    /// Seconds a throw takes from the tap to the block settling on the stack again.
    float throwSeconds_ = 1.0f;
};

} // namespace play
