/*
 * Readies the particle systems and audio sources of a copy and its children, asking for inactive
 * ones too because the copy is switched off.
 */
#include "kit/WaitingCopy.hpp"

#include "platform/audio/AudioSource.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/render/ParticleSystem.hpp"

namespace Vantor {

void prepareWaitingCopy(platform::GameObject& copy) {
    for (platform::ParticleSystem* p : copy.getComponentsInChildren<platform::ParticleSystem>(true))
        p->reserveParticles();
    for (platform::AudioSource* s : copy.getComponentsInChildren<platform::AudioSource>(true))
        s->prepare();
}

} // namespace Vantor
