#pragma once
// The player's whole progress, in memory. Screens change the fields and then save everything
// (`save`) or the group of keys of one activity (evolution, battle, stamina). Each save writes its
// keys as one grouped store write: a crash leaves the save whole or absent, never torn.
#include "data/CSVLoader.h"
#include "data/SavedKeys.h"

#include <initializer_list>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <variant>
#include <vector>

class PlayerData {
public:
    // The instance, created and loaded on first use: on the very first start the first-run
    // values are written to the store first.
    static PlayerData* getInstance();
    // Drops the instance (tests make a fresh engine each; the next getInstance loads again).
    static void destroyInstance();

    // Writes the first-run values to the store (not to the fields).
    void initData();
    // Loads every stored field from the store, then saves everything.
    void init();

    // Full save, and the partial saves of one activity each. They work on the instance.
    static void save();
    static void saveEvolveData();
    static void saveBattleLv();
    static void saveBattleData();
    static void saveStaminaData();

    // What the player has earned and not yet been given, each a mark in the store: set in the
    // same transaction as the save that earns it, cleared in the same transaction as the save
    // that gives it, so that it is given exactly once however the app ends in between.
    enum class Owed {
        ClearBonus, // a cycle's clear bonus, until the new cycle's opening chapter grants it
        Chapter,    // the chapter of storyId, unlocked and not yet read to its end
        Heart,      // a burst's heart, until it lands on the stamina
    };
    struct OwedMark {
        Owed what;
        bool owed;
    };
    static bool isOwed(Owed what);
    static void setOwed(Owed what, bool owed); // the mark alone
    static const char* owedKey(Owed what);
    // A save and the marks, in one transaction.
    static void save(std::initializer_list<OwedMark> marks);
    static void saveEvolveData(std::initializer_list<OwedMark> marks);
    static void saveStaminaData(std::initializer_list<OwedMark> marks);

    // The level-up: the next character with its experience target (column 7 of its row of
    // `enemyTable`; after the last character the first one's), the next chapter (owed from now
    // on), no experience, battle level 1 and a full field of `fieldSize` enemies. Stored at once,
    // in one transaction.
    void levelUp(const CsvTable& enemyTable, int fieldSize);
    // The experience target reached but the level-up not stored (a save from before it was one
    // transaction): a sound character and a positive target.
    bool hasLevelUpPending() const;
    // A heart owed (the app closed or home left while it flew) lands now: one stamina point
    // while the stamina is not full, as a landing heart gives. True when one was owed.
    static bool giveOwedHeart();
    // Experience in flight (SAVED_KEY_EXP_OWED): an enemy's falls owe `amount` at once; its
    // particle's landing pays it, in the landing's own transaction (`paid` is held to what is
    // owed); a launch gives what is still owed, added to the experience and saved. True when
    // something was owed.
    static void oweExp(int amount);
    static void payOwedExp(int paid);
    static int owedExp();
    static bool giveOwedExp();

    // The countdown label shown at home for the current storyId ("∞" at 11; above 11 the last
    // label, below 0 the first).
    static std::string getUnmeiLblStr();

    // --- fields, in declaration order ---
    int charaId = 0;
    int evolveStep = 0;
    int enemyCount = 0;
    int storyId = 0;
    int selectedGalleryIds = 0;
    int exp = 0;
    int needExp = 0;
    int trainingLvMax = 0;
    int expTraining = 0;
    int needExpTraining = 0;
    int enemyBornMaxCount = 0;
    int power = 0;
    int stamina = 0;
    int staminaMax = 0;
    int battleLv = 0;
    int battleLoseTimes = 0;
    int clearTimes = 0;
    std::string userName;
    std::string charaAName;
    std::string charaBName;
    int toEvolve = 0;
    int soundSE = 0;
    int soundBGM = 0;
    bool gameClear = false;
    int lastItemBornTime = 0;    // whole seconds since the epoch, stored as a double
    int expUpTime = 0;           // whole seconds, stored as a double
    int expUpTimeTw = 0;         // whole seconds, stored as a double
    int recoveryExpUpTime = 0;   // whole seconds, stored as a double
    int recoveryExpUpTimeTw = 0; // whole seconds, stored as a double
    double lastStaminaChangeTime = 0.0;
    std::string popupNegativeEvent; // not stored
    std::string popupPositiveEvent; // not stored

    // --- the field table, for tools (the runner's dump and `set`) ---
    enum class Storage { None, Int, Double, Bool, String, SecondsAsDouble };
    using Member =
        std::variant<int PlayerData::*, double PlayerData::*, bool PlayerData::*, std::string PlayerData::*>;
    struct Field {
        const char* name; // the field's own name, e.g. "charaId"
        const char* key;  // its stored key, or nullptr when it is not stored
        Storage storage;
        Member member;
        SavedType type() const; // the type of the field itself
    };
    // Every field, in declaration order.
    static const std::vector<Field>& fields();
    static const Field* findField(const std::string& name);
    // Every field by name with its value.
    nlohmann::json toJson() const;
    // Sets one field from text, typed by the field (bools "true"/"false" or "1"/"0"). False, with
    // the reason in `error`, for an unknown field or a value that does not read as its type.
    bool setFieldFromText(const std::string& name, const std::string& value, std::string* error = nullptr);

    PlayerData() = default;

private:
    void load();
    static void writeMarks(std::initializer_list<OwedMark> marks);
    static void writeFields(const std::vector<const Field*>& fields);
};
