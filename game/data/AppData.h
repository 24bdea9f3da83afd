#pragma once
// The game's only door to the stored settings: typed reads and writes by key, the indexed flags
// (one per tutorial, one per comment) and the random comment picker. Every write is committed
// before it returns; a key never written reads as 0, 0.0, false or "".
#include "data/CSVLoader.h"
#include "data/SavedKeys.h"

#include <string>

class AppData {
public:
    AppData() = delete;

    static void setInt(const std::string& key, int value);
    static int getInt(const std::string& key);
    static void setDouble(const std::string& key, double value);
    static double getDouble(const std::string& key);
    static void setBool(const std::string& key, bool value);
    static bool getBool(const std::string& key);
    static void setString(const std::string& key, const std::string& value);
    static std::string getString(const std::string& key);

    // Writes a stored setting from text, typed by the key catalogue (indexed keys are bools;
    // bools are "true"/"false" or "1"/"0"). False, with the reason in `error`, for an unknown
    // key or a value that does not read as its type; nothing is written then.
    static bool setFromText(const std::string& key, const std::string& value, std::string* error = nullptr);

    // Indexed keys: base + decimal number, no separator ("SAVED_KEY_TUTORIAL3").
    static std::string indexedKey(const std::string& base, int n);
    // Marks comment `id` as seen (SAVED_KEY_COMMENTS + id).
    static void saveComment(int id);
    static bool isTutorialFinished(int n);
    static void saveTutorialFinished(int n);

    // One random row of "comments.csv" for the character and situation (-999: any situation of
    // that character), marked as seen; an empty row when none matches (nothing is written).
    // Column 4 is the line, column 5 the face number.
    static CsvRow getComment(int charaId, int situation);
    static constexpr int ANY_SITUATION = -999;
    // As getComment for any situation, but none of the reminders' (said while the player is away).
    static CsvRow getCommentBesideReminders(int charaId);
    static constexpr int REMINDER_SITUATIONS[] = {3, 4, 5};
    static constexpr const char* COMMENTS_FILE = "comments.csv";
};
