// The observer tests install on the live window system.
#include "platform/windowing/CallObserver.h"

#include "platform/windowing/WindowSystemState.h"

#include <utility>

CallObserver* SetCallObserver(CallObserver* observer) {
    WindowSystem::State* system = LiveWindowSystem();
    return system ? std::exchange(system->observer, observer) : nullptr;
}

CallObserver* CurrentCallObserver() {
    WindowSystem::State* system = LiveWindowSystem();
    return system ? system->observer : nullptr;
}
