#pragma once
// Reminders in a page: a page cannot schedule a notification while it is closed (that needs a
// server), so the host keeps the four reminders in the save folder as the desktop does, and the
// page shows one as a notification when it comes due while the page is open, or, at start, the
// latest that came due while it was closed, once the player has allowed notifications.
#include "app/ReminderScheduler.h"

#include <memory>
#include <string>

std::unique_ptr<ReminderScheduler> makePageReminderScheduler();

// At start: the latest kept reminder of `folder` whose time has come by `now`, shown once.
void showDueReminder(const std::string& folder, double now);
