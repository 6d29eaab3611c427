/*
 * Animates a label from a rest pose that awake stores once. Each run begins from those stored
 * values, because the previous run leaves the transform raised.
 */
#include "game/run/CoinPop.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/tween/Tweens.hpp"

void CoinPop::reflect(platform::TypeBuilder<CoinPop>& t) {
    t.field("rise", &CoinPop::rise).field("duration", &CoinPop::duration);
}

void CoinPop::awake() {
    home_ = transform().localPosition();
    scale_ = transform().localScale();
}

void CoinPop::onEnable() {
    startRoutine(pop());
}

platform::Routine CoinPop::pop() {
    platform::Transform& t = transform();
    t.setLocalPosition(home_);
    t.setLocalScale(scale_ * 0.4f);
    // With the default values the growth takes 0.9 * 0.3 = 0.27 s, while the rise of 1.2 lasts the
    // full 0.9 s.
    platform::tw::scale(t, scale_, duration * 0.3f).setEase(platform::Ease::OutBack);
    platform::tw::localMove(t, home_ + platform::Vec3(0, rise, 0), duration).setEase(platform::Ease::OutQuad);
    co_await platform::WaitForSeconds{duration};
    gameObject().setActive(false);
}
