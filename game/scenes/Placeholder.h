#pragma once
// What a screen that is not built yet shows: its class name in the middle of the screen.
#include "scenes/Base.h"

void addPlaceholderTitle(Base& screen);
