#pragma once
// The director of the current engine, or null when there is none or it is being torn down.
// Nodes released late (after the engine, or during its teardown) use this to leave it alone.
#include "engine/engine.h"

namespace eng {

inline Director* liveDirector() {
    Engine* e = Engine::current();
    return e ? e->directorIfAlive() : nullptr;
}

} // namespace eng
