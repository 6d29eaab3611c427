#include "kit/CrowdScene.hpp"

#include "kit/battle/BattleArea.hpp"
#include "kit/battle/BattleAreaTrigger.hpp"
#include "kit/input/InputChannelSO.hpp"
#include "kit/locomotion/Player.hpp"
#include "kit/locomotion/RunnerMover.hpp"
#include "platform/core/Log.hpp"

#include <cstdint>

namespace {

using namespace kit_test;

// The whole loop with real physics: a runner leading 30 runs into a trigger guarded by 20 whose
// members carry entity killers. The runner stops, the arena drops in, both crowds are pulled
// together and trade members one for one on contact until the guards are gone; the runner then
// resumes with the difference and the trigger removes itself.
void playThirtyAgainstTwenty(std::uint64_t seed) {
    CrowdScene s;
    s->random().seed(seed); // where members appear, and so how the crowds meet
    platform::LogCapture log;
    ASSERT_TRUE(s->scenes().loadPathNow("kit/battle/battle_30_20.json"));
    auto* channel = s->assets().load<Vantor::DataAssets::InputChannelSO>("kit/battle/input_channel.json");
    ASSERT_NE(channel, nullptr);
    platform::GameObject* runner = s->find("Runner");
    ASSERT_NE(runner, nullptr);
    auto* ally = runner->getComponent<CrowdManager>();
    auto* player = runner->getComponent<Vantor::Player>();
    platform::Ref<platform::GameObject> trigger = s->find("Battle Trigger");
    auto* enemy = trigger->getComponentInChildren<CrowdManager>();

    s.frames(1);
    EXPECT_EQ(CrowdScene::shown(*ally), 30);
    EXPECT_EQ(CrowdScene::shown(*enemy), 20);

    // The joystick's part: a press, then a centred stick every frame.
    channel->OnPointerDown();
    bool paused = false;
    int frame = 0;
    for (; frame < 3000 && !log.contains("battle won") && !log.contains("battle lost"); ++frame) {
        channel->OnJoystickUpdated({0, 0});
        s.frames(1);
        paused |= !player->enabled();
    }
    ASSERT_TRUE(log.contains("battle won")) << "after " << frame << " frames: " << CrowdScene::shown(*ally)
                                            << " against " << CrowdScene::shown(*enemy);
    EXPECT_TRUE(paused) << "the runner stood still during the battle";
    EXPECT_EQ(CrowdScene::shown(*ally), 10) << "losses are one for one";
    EXPECT_TRUE(player->enabled());

    const float z = runner->transform().position().z;
    for (int i = 0; i < 100; ++i) {
        channel->OnJoystickUpdated({0, 0});
        s.frames(1);
    }
    EXPECT_FALSE(trigger) << "a won battle removes its trigger";
    EXPECT_EQ(s->findObjectOfType<Vantor::BattleArea>(), nullptr);
    EXPECT_GT(runner->transform().position().z, z + 4) << "running again at full speed";
    EXPECT_EQ(CrowdScene::shown(*ally), 10);
}

TEST(HeadlessBattle, ThirtyAgainstTwentyIsWonWithTheDifference) {
    for (std::uint64_t seed : {1, 2, 3, 4, 5}) {
        SCOPED_TRACE(seed);
        playThirtyAgainstTwenty(seed);
    }
}

} // namespace
