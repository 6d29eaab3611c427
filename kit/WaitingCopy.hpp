#pragma once
// Copies made at load and switched off before any of their hooks ran (a pool, an arena waiting for
// its battle, a stack's thrown items) wake in play. What their parts would make as they wake (the
// particle stores of their effects, what the sound back-end keeps of their sources) is made with
// them instead.

namespace platform {
class GameObject;
}

namespace Vantor {

void prepareWaitingCopy(platform::GameObject& copy);

} // namespace Vantor
