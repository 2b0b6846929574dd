#pragma once
// Modal windows take activation as they are shown, centred over their owner,
// and tell the owner when they close (ModalActivation.cpp).
#include "platform/windowing/WindowSystem.h"

// Every modal window takes activation when it is shown.
void ActivateModalWindows(WindowSystem::State& system);
