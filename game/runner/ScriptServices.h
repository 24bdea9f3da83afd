#pragma once
// The services of a scripted run, on an engine already made: a virtual wall clock, a seeded
// random source and the recording services that a dump reports on (music and effects, reminder
// requests, advertisements, opened pages). The desktop's runner and the page's scripted run both
// play a script on them, so that the same script reaches the same state on both.
#include "runner/Runner.h"

#include <cstdint>
#include <string>

namespace eng {
class AppDelegate;
class Engine;
}

// Sets the engine's clock (starting at `clock`), random seed, audio, host, ads and page opener,
// and `app` as its delegate; the context for a Runner (its `shot` is the caller's). With a
// `saveFolder` the reminders the game asks for are kept there, as the desktop keeps them.
Runner::Context attachScriptServices(eng::Engine& engine, eng::AppDelegate& app, const std::string& saveFolder,
                                     double clock, uint64_t seed);
