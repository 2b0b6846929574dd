#pragma once
// Termination signals reach the event loop through a pipe.
#include "platform/windowing/WindowSystem.h"

// Whether SIGTERM, SIGINT or SIGHUP asked the program to end, at any point
// since the platform's start began.
bool TerminationRequested();

// For the platform's start:
// Catches SIGTERM, SIGINT and SIGHUP from here on: each is noted and kept
// in a pipe (TerminationSignalPipe) for the event loop to come.
void CatchTerminationSignals(WindowSystem::State& system);
// Once the application object is made: they close the program from its
// event loop.
void WatchTerminationSignals(WindowSystem::State& system);
// The pipe's reading end, readable once a signal came; -1 without one. For
// a step of the start that waits, so that it can stop waiting.
int TerminationSignalPipe();
// Puts the signal handlers back and closes the pipe.
void StopWatchingTerminationSignals(WindowSystem::State& system);
