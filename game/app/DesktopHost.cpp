/*
 * Keeps the pending reminders in a list sorted by fire time and mirrors it to a JSON file. The
 * constructor reads the file once; after that each known command changes the list and then
 * rewrites the whole file, so that a restart finds the same reminders and the unit names needed to
 * cancel them. A reminder whose time has passed stays until it is cancelled or replaced.
 */
#include "app/DesktopHost.h"

#include "app/HostCommands.h"
#include "engine/log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

fs::path reminderFile(const std::string& folder) { return fs::path(folder) / DesktopHost::FILE_NAME; }

// The kept reminders; a damaged file reads as none and, when `setAside`, is renamed so that the
// next write keeps it for a look.
std::vector<Reminder> readReminders(const std::string& folder, bool setAside) {
    const fs::path file = reminderFile(folder);
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    std::stringstream text;
    text << in.rdbuf();
    std::vector<Reminder> out;
    try {
        const auto doc = nlohmann::json::parse(text.str());
        // A missing key or a wrong type throws just as bad syntax does, so one bad entry rejects
        // the whole list. Only "unit" may be absent; it then reads as not arranged with the
        // scheduler.
        for (const auto& r : doc.at("reminders")) {
            out.push_back({r.at("number").get<int>(), r.at("text").get<std::string>(), r.at("fireAt").get<double>(),
                           r.value("unit", std::string{})});
        }
    } catch (const nlohmann::json::exception& e) {
        eng::log::warn("reminders: {} is damaged ({}); starting with none", file.string(), e.what());
        if (setAside) {
            std::error_code ec;
            const fs::path aside = file.string() + ".damaged-" + std::to_string(std::time(nullptr));
            fs::rename(file, aside, ec);
            if (!ec) eng::log::warn("reminders: the damaged file is kept as {}", aside.string());
        }
        return {};
    }
    std::stable_sort(out.begin(), out.end(), [](const Reminder& a, const Reminder& b) { return a.fireAt < b.fireAt; });
    return out;
}

std::string localTimeText(double epoch) {
    // A clock far off (or no number) has no date to show, and must not overflow time_t.
    constexpr double kFar = 1e15;
    if (!std::isfinite(epoch) || epoch > kFar || epoch < -kFar) return "(no date)";
    const std::time_t t = static_cast<std::time_t>(epoch);
    std::tm tm{};
    char buf[64];
    if (!localtime_r(&t, &tm) || std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm) == 0) return "(no date)";
    return buf;
}

} // namespace

// Members are initialised in the order they are declared, so folder_ is filled before reminders_
// reads from it; the parameter is already moved from by then.
DesktopHost::DesktopHost(std::string folder, std::function<double()> now, std::unique_ptr<ReminderScheduler> scheduler)
    : folder_(std::move(folder)), now_(std::move(now)), scheduler_(std::move(scheduler)),
      reminders_(readReminders(folder_, true)) {}

void DesktopHost::nativeLaunch(const eng::HostCall& call) {
    if (call.command == hostcommands::CANCEL_NOTIFICATIONS) {
        cancelAll();
    } else if (call.command == hostcommands::SCHEDULE_NOTIFICATION) {
        add(call);
    } else {
        eng::log::warn("desktop host: unknown command \"{}\" ignored", call.command);
        return;
    }
    store();
}

void DesktopHost::cancelAll() {
    for (const auto& r : reminders_) {
        if (scheduler_ && !r.unit.empty()) scheduler_->cancel(r.unit);
    }
    if (!reminders_.empty()) eng::log::info("reminders: {} cancelled", reminders_.size());
    reminders_.clear();
}

void DesktopHost::add(const eng::HostCall& call) {
    // int2 is the number and int1 the delay in seconds: at time 1000 a delay of 3600 gives fireAt
    // 4600. The unit starts empty and is set only once the scheduler accepts.
    Reminder r{call.int2, call.text1, now_() + call.int1, {}};
    // A number already kept is replaced, as the Android alarm of the same number would be.
    auto same = std::find_if(reminders_.begin(), reminders_.end(), [&](const Reminder& k) { return k.number == r.number; });
    if (same != reminders_.end()) {
        // The unit name is built from the number alone, so the old one must be cancelled before
        // the new one is scheduled: afterwards the same name would mean the new reminder.
        if (scheduler_ && !same->unit.empty()) scheduler_->cancel(same->unit);
        reminders_.erase(same);
    }
    if (scheduler_) {
        const std::string unit = "tapstory-reminder-" + std::to_string(r.number);
        // After a refusal the unit stays empty: the reminder is still kept, and later cancels skip
        // the scheduler for it.
        if (scheduler_->schedule(unit, call.int1, r.text)) r.unit = unit;
    }
    eng::log::info("reminder {} at {}{}: {}", r.number, localTimeText(r.fireAt), r.unit.empty() ? " (kept, not shown)" : "",
                   r.text);
    reminders_.push_back(std::move(r));
    std::stable_sort(reminders_.begin(), reminders_.end(),
                     [](const Reminder& a, const Reminder& b) { return a.fireAt < b.fireAt; });
}

void DesktopHost::store() {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& r : reminders_) {
        list.push_back({{"number", r.number}, {"text", r.text}, {"fireAt", r.fireAt}, {"unit", r.unit}});
    }
    const nlohmann::json doc = {{"reminders", list}};
    std::error_code ec;
    fs::create_directories(folder_, ec);
    const fs::path file = reminderFile(folder_);
    // The list goes to a temporary file first and is renamed over the old one only after a
    // successful flush, so a failed write leaves the previous list in place.
    const fs::path temp = file.string() + ".tmp";
    std::string failure;
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << doc.dump(2) << '\n';
        // A stream that failed to open also fails here, so a folder that could not be created ends
        // in this same message.
        if (!out.flush()) failure = "cannot write " + temp.string();
    }
    if (failure.empty()) {
        fs::rename(temp, file, ec);
        if (ec) failure = "cannot replace " + file.string() + ": " + ec.message();
    }
    if (!failure.empty()) {
        std::error_code ignored;
        fs::remove(temp, ignored); // a part-written list takes no room on a full disk
        // One line for a streak of failures (a full disk fails on every trip to the background).
        if (!writeFailing_) eng::log::error("reminders: {}; the list is written again with the next change", failure);
        writeFailing_ = true;
    } else if (writeFailing_) {
        writeFailing_ = false;
        eng::log::info("reminders: writing {} works again", file.string());
    }
}

// Reading this way renames nothing: a damaged file stays where it is until a DesktopHost is
// constructed on the folder.
std::vector<Reminder> DesktopHost::load(const std::string& folder) { return readReminders(folder, false); }

void DesktopHost::print(const std::string& folder, double now, std::ostream& out) {
    const auto reminders = load(folder);
    if (reminders.empty()) {
        out << "no pending reminders\n";
        return;
    }
    for (const auto& r : reminders) {
        // The mark depends on the time alone: at now = 500 a reminder due at 500 has it, one due
        // at 501 does not.
        out << localTimeText(r.fireAt) << (r.fireAt <= now ? "  (shown)  " : "  ") << r.text << '\n';
    }
}
