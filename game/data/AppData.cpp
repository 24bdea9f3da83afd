/*
 * Forwards typed reads and writes to the engine's store, and builds three things on them: settings
 * given as text, flags whose keys end in a number, and the random comment picker. Both comment
 * getters go through pickComment and differ only in the test they pass for the situation column.
 * The picker scans the raw rows, splits just the chosen one and sets its seen flag through the
 * same setters.
 */
#include "data/AppData.h"

#include "data/TextValue.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/store.h"

#include <algorithm>
#include <fmt/format.h>
#include <type_traits>
#include <variant>

namespace {
eng::Store& store() {
    return eng::engine().store();
}
} // namespace

void AppData::setInt(const std::string& key, int value) {
    store().setInt(key, value);
}
int AppData::getInt(const std::string& key) {
    return store().getInt(key);
}
void AppData::setDouble(const std::string& key, double value) {
    store().setDouble(key, value);
}
double AppData::getDouble(const std::string& key) {
    return store().getDouble(key);
}
void AppData::setBool(const std::string& key, bool value) {
    store().setBool(key, value);
}
bool AppData::getBool(const std::string& key) {
    return store().getBool(key);
}
void AppData::setString(const std::string& key, const std::string& value) {
    store().setString(key, value);
}
std::string AppData::getString(const std::string& key) {
    return store().getString(key);
}

// Finds the key's type first and parses the text by it; an unknown key leaves `parsed` empty as
// well, so one test covers both failures and the message tells them apart.
bool AppData::setFromText(const std::string& key, const std::string& value, std::string* error) {
    const auto type = savedKeyType(key);
    const auto parsed = type ? parseTypedText(*type, value) : std::nullopt;
    if (!parsed) {
        if (error)
            *error = type ? fmt::format("{} takes {}, not \"{}\"", key, describeType(*type), value)
                          : fmt::format("unknown stored key {}", key);
        return false;
    }
    // The alternative held by the parsed value picks the setter. T is decayed because v is a const
    // reference, which would match none of the plain types compared below.
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, int32_t>)
                setInt(key, v);
            else if constexpr (std::is_same_v<T, double>)
                setDouble(key, v);
            else if constexpr (std::is_same_v<T, bool>)
                setBool(key, v);
            else
                setString(key, v);
        },
        *parsed);
    return true;
}

std::string AppData::indexedKey(const std::string& base, int n) {
    return fmt::format("{}{}", base, n);
}

void AppData::saveComment(int id) {
    setBool(indexedKey(SAVED_KEY_COMMENTS, id), true);
}
bool AppData::isTutorialFinished(int n) {
    return getBool(indexedKey(SAVED_KEY_TUTORIAL, n));
}
void AppData::saveTutorialFinished(int n) {
    setBool(indexedKey(SAVED_KEY_TUTORIAL, n), true);
}

namespace {

// One random row of the character's comments whose situation `accepts` takes, marked as seen.
template <class Accepts> CsvRow pickComment(int charaId, Accepts accepts) {
    // Only the rows that match are kept, unsplit: the table can be long and is read every time.
    const std::string text = CSVLoader::readText(AppData::COMMENTS_FILE);
    // These views point into `text`, so it must stay alive and unchanged until the chosen row is
    // split into strings of its own.
    std::vector<std::string_view> matches;
    CSVLoader::forEachRow(text, [&](std::string_view row) {
        // Column 1 is the character and column 2 the situation; both are read without splitting
        // the row.
        if (CSVLoader::toInt(CSVLoader::cellOf(row, 1)) != charaId) return;
        if (accepts(CSVLoader::toInt(CSVLoader::cellOf(row, 2)))) matches.push_back(row);
    });
    // Must come before the pick, since the remainder by a size of zero is undefined.
    if (matches.empty()) return {};
    CsvRow pick = CSVLoader::split(matches[eng::engine().random().next() % matches.size()], ",");
    // Column 0 is the comment's id, which completes the key of its seen flag.
    AppData::saveComment(CSVLoader::cellInt(pick, 0));
    return pick;
}

} // namespace

CsvRow AppData::getComment(int charaId, int situation) {
    return pickComment(charaId, [situation](int s) { return situation == ANY_SITUATION || s == situation; });
}

CsvRow AppData::getCommentBesideReminders(int charaId) {
    // std::find, not std::ranges::find: the page build's libc++ has no ranges yet.
    return pickComment(charaId, [](int s) {
        // Reaching the end means the situation is not in the list: 2 is accepted, 4 is refused.
        return std::find(std::begin(REMINDER_SITUATIONS), std::end(REMINDER_SITUATIONS), s) == std::end(REMINDER_SITUATIONS);
    });
}
