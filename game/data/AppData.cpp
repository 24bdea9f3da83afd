#include "data/AppData.h"

#include "data/TextValue.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/store.h"

#include <fmt/format.h>

namespace {
eng::Store& store() { return eng::engine().store(); }
} // namespace

void AppData::setInt(const std::string& key, int value) { store().setInt(key, value); }
int AppData::getInt(const std::string& key) { return store().getInt(key); }
void AppData::setDouble(const std::string& key, double value) { store().setDouble(key, value); }
double AppData::getDouble(const std::string& key) { return store().getDouble(key); }
void AppData::setBool(const std::string& key, bool value) { store().setBool(key, value); }
bool AppData::getBool(const std::string& key) { return store().getBool(key); }
void AppData::setString(const std::string& key, const std::string& value) { store().setString(key, value); }
std::string AppData::getString(const std::string& key) { return store().getString(key); }

bool AppData::setFromText(const std::string& key, const std::string& value, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    auto type = savedKeyType(key);
    if (!type) return fail(fmt::format("unknown stored key {}", key));
    switch (*type) {
    case SavedType::Int:
        if (auto v = parseIntText(value)) {
            setInt(key, *v);
            return true;
        }
        return fail(fmt::format("{} takes a whole number, not \"{}\"", key, value));
    case SavedType::Double:
        if (auto v = parseDoubleText(value)) {
            setDouble(key, *v);
            return true;
        }
        return fail(fmt::format("{} takes a number, not \"{}\"", key, value));
    case SavedType::Bool:
        if (auto v = parseBoolText(value)) {
            setBool(key, *v);
            return true;
        }
        return fail(fmt::format("{} takes true or false, not \"{}\"", key, value));
    case SavedType::String:
        setString(key, value);
        return true;
    }
    return fail("unreachable");
}

std::string AppData::indexedKey(const std::string& base, int n) { return fmt::format("{}{}", base, n); }

void AppData::saveComment(int id) { setBool(indexedKey(SAVED_KEY_COMMENTS, id), true); }
bool AppData::isTutorialFinished(int n) { return getBool(indexedKey(SAVED_KEY_TUTORIAL, n)); }
void AppData::saveTutorialFinished(int n) { setBool(indexedKey(SAVED_KEY_TUTORIAL, n), true); }

CsvRow AppData::getComment(int charaId, int situation) {
    CsvTable table = CSVLoader::get(COMMENTS_FILE);
    std::vector<std::size_t> matches;
    for (std::size_t r = 0; r < table.size(); ++r) {
        const CsvRow& row = table[r];
        if (CSVLoader::cellInt(row, 1) != charaId) continue;
        if (situation == ANY_SITUATION || CSVLoader::cellInt(row, 2) == situation) matches.push_back(r);
    }
    if (matches.empty()) return {};
    std::size_t pick = matches[eng::engine().random().next() % matches.size()];
    saveComment(CSVLoader::cellInt(table[pick], 0));
    return std::move(table[pick]);
}
