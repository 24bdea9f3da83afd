/*
 * Hands reminders to the page's JavaScript object Module.tapstoryReminders. The scheduler passes
 * schedule and cancel calls straight through, while showDueReminder reads the save folder and
 * passes on at most one reminder. No state is held here, and without that object the calls do
 * nothing.
 */
#include "web/PageReminders.h"

#include "app/DesktopHost.h"

#include <emscripten.h>

namespace {

EM_JS(void, pageScheduleReminder, (const char* unit, int delaySeconds, const char* text), {
    if (Module.tapstoryReminders) Module.tapstoryReminders.schedule(UTF8ToString(unit), delaySeconds, UTF8ToString(text));
});
EM_JS(void, pageCancelReminder, (const char* unit), {
    if (Module.tapstoryReminders) Module.tapstoryReminders.cancel(UTF8ToString(unit));
});
EM_JS(void, pageShowDueReminder, (int number, const char* text), {
    if (Module.tapstoryReminders) Module.tapstoryReminders.due(number, UTF8ToString(text));
});

class PageReminderScheduler final : public ReminderScheduler {
public:
    bool schedule(const std::string& unit, int delaySeconds, const std::string& text) override {
        pageScheduleReminder(unit.c_str(), delaySeconds, text.c_str());
        // True even when the page has no reminders object, since the JavaScript call returns no
        // result.
        return true;
    }
    void cancel(const std::string& unit) override { pageCancelReminder(unit.c_str()); }
};

} // namespace

std::unique_ptr<ReminderScheduler> makePageReminderScheduler() { return std::make_unique<PageReminderScheduler>(); }

void showDueReminder(const std::string& folder, double now) {
    const Reminder* due = nullptr;
    const auto kept = DesktopHost::load(folder);
    // With fire times 100, 200 and 300 and now at 250, the second wins. This relies on the list
    // being in fire-time order.
    for (const auto& r : kept)
        if (r.fireAt <= now) due = &r; // by fire time: the last one that came due
    if (due) pageShowDueReminder(due->number, due->text.c_str());
}
