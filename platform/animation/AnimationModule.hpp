#pragma once
// Installs animation (controllers, clips, legacy player) and registers its component types:
// "Animator" and "Animation", the AnimationClip and AnimatorController asset loaders, and the
// AnimationSystem that advances them.
namespace platform {
class Engine;
void installAnimation(Engine& engine);
} // namespace platform
