#pragma once
// Termination signals reach the event loop through a pipe.
#include "platform/windowing/WindowSystem.h"

// Makes SIGTERM, SIGINT and SIGHUP close the program from its event loop.
void WatchTerminationSignals(WindowSystem::State& system);
// Puts the signal handlers back and closes the pipe.
void StopWatchingTerminationSignals(WindowSystem::State& system);
