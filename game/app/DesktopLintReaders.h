#pragma once
// The lint's readers on the desktop: pictures decoded by the current engine's backend, or by an
// offscreen SDL engine made for the lint, and fonts opened by the SDL backend's font resolver.
#include "app/Lint.h"

#include <memory>

// The readers share one decoder, started on the first picture; it lives as long as any copy.
LintReaders desktopLintReaders();
