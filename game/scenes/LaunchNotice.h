#pragma once
// What the save was found to be at launch, told to the player once: a save that cannot be
// written (progress is not kept), a damaged save set aside (where it was kept, what was read
// back from it) or no save at all. The first screen to come on shows it in its popup.
#include "engine/store.h"

#include <optional>
#include <string>

class Base;

namespace launch_notice {

struct Notice {
    std::string title, message;
};

// The notice for what the store said at open; none when it opened as it is.
std::optional<Notice> noticeFor(const eng::StoreOpening& opening);
// Keeps the notice for what the engine's store said, for the first screen (AppMain at launch).
void takeFromStore();
// Shows the kept notice in `screen`'s popup, once; nothing when none is kept.
void showOn(Base& screen);

} // namespace launch_notice
