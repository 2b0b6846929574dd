#pragma once
// Qt's message handler, the one the process has from the platform's start
// on (ToolkitMessages.cpp).
#include "platform/windowing/WindowSystem.h"

#include <functional>
#include <string>

// Runs, once, when Qt is about to end the process because its
// display connection broke (the X server or the compositor went away), on
// the program's thread. Every window went with the connection and the
// process ends as soon as it returns: only what needs no window may be done
// there, such as writing a file.
void SetDisplayLostHandler(std::function<void()> handler);

// For the platform's start:
// Held back from here on, and a fatal one ends the process with one line
// for the user naming the program and the platform that did not start.
void HoldToolkitMessages(const std::string& programName, const std::string& platform);
// Ends a start that is held with that line, saying what became of the
// platform ("has no screen"), and status 1.
[[noreturn]] void EndFailedStart(const std::string& what);
// Once the application object is made: the held messages go out, and from
// now on every message passes, and one given while the display connection
// is broken runs the display-lost handler first.
void PassToolkitMessages(WindowSystem::State& system);
// While the platform's start has Qt make a thread: from WatchThreadStart on,
// Qt's word that it could not make it is taken, not passed on, and
// ThreadStartFailed says whether it came.
void WatchThreadStart();
bool ThreadStartFailed();
// The handler the process had before is back; the display is no longer watched.
void StopWatchingToolkitMessages(WindowSystem::State& system);
