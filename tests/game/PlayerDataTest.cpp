/*
 * Checks how the player's state is created, loaded, held in range and written back to a key-value
 * store. The first getInstance after a start either writes the first-run values or loads the
 * stored ones, depending on the initialised flag, so tests that need a prepared store fill it
 * before that call. Saving is checked from three sides: a recording store shows the order and
 * grouping of writes, a second reader shows what reached the disk, and runs cut off at each write
 * show that a save is whole or absent. The last tests cover the field table, the JSON dump and
 * setting fields from text.
 */
#include "data/PlayerData.h"

#include "CrashAtEveryWrite.h"
#include "GameTestFixture.h"
#include "data/AppData.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace game_test;

class PlayerDataTest : public GameTest {};

TEST_F(PlayerDataTest, FirstStartWritesTheFirstRunValuesOnce) {
    // The capture has to exist before getInstance, because the message is logged during that first
    // call.
    LogCapture log;
    PlayerData* p = PlayerData::getInstance();
    EXPECT_EQ(log.count("initialized!"), 1);
    EXPECT_EQ(p->power, 5);
    EXPECT_EQ(p->stamina, 5);
    EXPECT_EQ(p->staminaMax, 5);
    EXPECT_EQ(p->battleLv, 1);
    EXPECT_EQ(p->toEvolve, -1);
    EXPECT_EQ(p->enemyBornMaxCount, 20);
    EXPECT_EQ(p->trainingLvMax, 1);
    EXPECT_EQ(p->needExpTraining, 50);
    EXPECT_EQ(p->soundBGM, 1);
    EXPECT_EQ(p->soundSE, 1);
    EXPECT_EQ(p->needExp, 30) << "column 7 of the first row of enemy.csv";
    EXPECT_EQ(p->charaId, 0);
    EXPECT_EQ(p->storyId, 0);
    EXPECT_EQ(p->exp, 0);
    EXPECT_FALSE(p->gameClear);
    EXPECT_EQ(p->userName, "");
    EXPECT_EQ(p->charaAName, "");
    EXPECT_EQ(p->charaBName, "");
    // The clock fields hold whole seconds in an int, hence the cast of the start clock.
    EXPECT_EQ(p->lastItemBornTime, static_cast<int>(kStartClock));
    EXPECT_EQ(p->recoveryExpUpTime, static_cast<int>(kStartClock));
    EXPECT_EQ(p->recoveryExpUpTimeTw, static_cast<int>(kStartClock));
    EXPECT_EQ(p->expUpTime, 0);
    EXPECT_EQ(p->lastStaminaChangeTime, 0.0);

    EXPECT_TRUE(store().getBool(SAVED_KEY_INITIALIZED));
    // The item count, the login time and the training count are not among the keys
    // PlayerData::save writes, so they are checked in the store and not through the object.
    EXPECT_EQ(store().getInt(SAVED_KEY_ITEM_BORN_COUNT), 20);
    EXPECT_EQ(store().getInt(SAVED_KEY_LOGIN_TIME), static_cast<int>(kStartClock));
    EXPECT_TRUE(store().has(SAVED_KEY_TRAINING_COUNT));
    EXPECT_EQ(store().getInt(SAVED_KEY_NEED_EXP), 30);
    EXPECT_EQ(PlayerData::getInstance(), p) << "one instance";
}

TEST_F(PlayerDataTest, SecondStartLoadsWhatIsStoredAndWritesNoFirstRunValues) {
    // This call writes the first-run values. The lines after it change the store directly, so the
    // object in memory still has the old values and only a new load can show the changes.
    PlayerData::getInstance();
    store().setInt(SAVED_KEY_STAMINA, 2);
    store().setInt(SAVED_KEY_BATTLE_LV, 7);
    store().setInt(SAVED_KEY_TO_EVOLVE, 3);
    store().setInt(SAVED_KEY_ITEM_BORN_COUNT, 4);
    store().setString(SAVED_KEY_USER_NAME, "小明");
    // The clock moves on by a day, 86400 seconds, so that first-run times written a second time
    // would differ from kStartClock and be noticed.
    restart(kStartClock + 86400);

    LogCapture log;
    PlayerData* p = PlayerData::getInstance();
    EXPECT_EQ(log.count("initialized!"), 0);
    EXPECT_EQ(p->stamina, 2);
    EXPECT_EQ(p->battleLv, 7);
    EXPECT_EQ(p->toEvolve, 3);
    EXPECT_EQ(p->userName, "小明");
    EXPECT_EQ(p->lastItemBornTime, static_cast<int>(kStartClock)) << "first-run clock values stay";
    // A repeated first run would have put this back to 20.
    EXPECT_EQ(store().getInt(SAVED_KEY_ITEM_BORN_COUNT), 4);
    EXPECT_EQ(store().getInt(SAVED_KEY_LOGIN_TIME), static_cast<int>(kStartClock));
}

TEST_F(PlayerDataTest, AnInitialisedStoreMissingKeysLoadsThemAsZero) {
    // The flag alone makes this a load and not a first run. Keys that are missing then read as 0,
    // not as the first-run values, which is why stamina is 0 below and not 5.
    store().setBool(SAVED_KEY_INITIALIZED, true);
    store().setInt(SAVED_KEY_STORY_ID, 4);
    PlayerData* p = PlayerData::getInstance();
    EXPECT_EQ(p->storyId, 4);
    EXPECT_EQ(p->stamina, 0);
    EXPECT_EQ(p->battleLv, 0);
    EXPECT_EQ(p->needExp, 0);
    EXPECT_EQ(store().getInt(SAVED_KEY_STAMINA), 0) << "loading ends with a full save";
    // A 0 read back could also come from an absent key, so has() is what shows that the load wrote
    // it.
    EXPECT_TRUE(store().has(SAVED_KEY_STAMINA));
}

TEST_F(PlayerDataTest, TimesHeldAsWholeSecondsAreTruncatedAndDamagedOnesClamped) {
    store().setBool(SAVED_KEY_INITIALIZED, true);
    store().setDouble(SAVED_KEY_LAST_ITEM_BORN_TIME, 100.75);
    store().setDouble(SAVED_KEY_EXP_UP_TIME, -3.9);
    // A NaN or a value outside the range of int has no defined conversion in C++, so it must be
    // dealt with before the cast. NaN becomes 0, and 1e300 and -1e300 become the largest and
    // smallest int.
    store().setDouble(SAVED_KEY_EXP_UP_TIME_TW, std::numeric_limits<double>::quiet_NaN());
    store().setDouble(SAVED_KEY_RECOVERY_EXP_UP_TIME, 1e300);
    store().setDouble(SAVED_KEY_RECOVERY_EXP_UP_TIME_TW, -1e300);
    store().setDouble(SAVED_KEY_LAST_STAMINA_CHANGE_TIME, 12.75);
    PlayerData* p = PlayerData::getInstance();
    EXPECT_EQ(p->lastItemBornTime, 100);
    // Truncation goes towards zero, so -3.9 gives -3 and not -4.
    EXPECT_EQ(p->expUpTime, -3);
    EXPECT_EQ(p->expUpTimeTw, 0);
    EXPECT_EQ(p->recoveryExpUpTime, INT32_MAX);
    EXPECT_EQ(p->recoveryExpUpTimeTw, INT32_MIN);
    EXPECT_EQ(p->lastStaminaChangeTime, 12.75) << "kept as the double itself";
    EXPECT_EQ(store().getDouble(SAVED_KEY_LAST_ITEM_BORN_TIME), 100.0) << "saved back as whole seconds";
}

// A damaged or edited save: the values that size the field and feed the experience and story
// arithmetic are held to what the game takes, each said in the log, and saved back so.
TEST_F(PlayerDataTest, ValuesBeyondWhatTheGameTakesAreHeldAtLoadAndSaidOnce) {
    // The key reaches the value in the store and the field name reaches the same value in the
    // object, so one loop can check both sides.
    struct Case {
        const char* key;
        const char* field;
        int stored, loaded;
    };
    // The stored values lie far outside the limits, and the loaded ones show the limit they are
    // held to: -7 enemies become 0 and INT32_MAX becomes 500. The last row shows that a value in
    // range passes unchanged.
    const Case cases[] = {
        {SAVED_KEY_ENEMY_BORN_MAX, "enemyBornMaxCount", INT32_MAX, 500},
        {SAVED_KEY_ENEMY_BORN_MAX, "enemyBornMaxCount", -7, 0},
        {SAVED_KEY_EXP, "exp", INT32_MAX, 1'000'000'000},
        {SAVED_KEY_EXP, "exp", INT32_MIN, 0},
        {SAVED_KEY_CLEAR_TIMES, "clearTimes", INT32_MAX, 1'000'000},
        {SAVED_KEY_STORY_ID, "storyId", INT32_MAX, 12},
        {SAVED_KEY_STORY_ID, "storyId", -1, 0},
        {SAVED_KEY_CHARA_ID, "charaId", INT32_MIN, 0},
        {SAVED_KEY_BATTLE_LV, "battleLv", INT32_MAX, 1000},
        {SAVED_KEY_ENEMY_BORN_MAX, "enemyBornMaxCount", 45, 45}, // in range: as stored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.field << " " << c.stored);
        // A restart drops the loaded object, so the getInstance below reads the store again
        // instead of returning the one from the previous pass.
        restart();
        store().setBool(SAVED_KEY_INITIALIZED, true);
        // This is set before c.key so that the battleLv case can overwrite it. In the passes after
        // that case it also puts the level back from 1000 to 1.
        store().setInt(SAVED_KEY_BATTLE_LV, 1);
        store().setInt(c.key, c.stored);
        LogCapture log;
        PlayerData* p = PlayerData::getInstance();
        const PlayerData::Field* f = PlayerData::findField(c.field);
        // The table entry holds a pointer to the member in a variant. std::get throws if the named
        // field is not an int, so new cases here must name int fields.
        EXPECT_EQ(p->*std::get<int PlayerData::*>(f->member), c.loaded);
        EXPECT_EQ(store().getInt(c.key), c.loaded) << "saved back as loaded";
        // A count of exactly one also shows that the other fields loaded in the same call were in
        // range, including those left by earlier passes.
        EXPECT_EQ(log.count("out of range"), c.stored == c.loaded ? 0 : 1);
    }
}

TEST_F(PlayerDataTest, ValuesSetFromTextAreHeldAsLoadedOnesAre) {
    PlayerData* p = PlayerData::getInstance();
    LogCapture log;
    // Text beyond the limit is not an error: the call returns true and the field gets the limit.
    // False is for text that cannot be read as the field's type and for unknown names.
    ASSERT_TRUE(p->setFieldFromText("enemyBornMaxCount", "2147483647"));
    EXPECT_EQ(p->enemyBornMaxCount, 500);
    ASSERT_TRUE(p->setFieldFromText("clearTimes", "-5"));
    EXPECT_EQ(p->clearTimes, 0);
    ASSERT_TRUE(p->setFieldFromText("power", "2147483647"));
    EXPECT_EQ(p->power, INT32_MAX) << "a value the arithmetic never uses is left as set";
    // The two held values are logged, one line each. Power is set as given and adds no line.
    EXPECT_EQ(log.count("out of range"), 2);
}

TEST_F(PlayerDataTest, UnmeiLabelFollowsTheStoryAndStaysInsideTheList) {
    const std::pair<int, const char*> cases[] = {{-3, "0"}, {0, "0"},  {1, "99"}, {5, "50"}, {9, "7"},
                                                 {10, "0"}, {11, "∞"}, {12, "∞"}, {99, "∞"}};
    PlayerData* p = PlayerData::getInstance();
    for (auto [storyId, label] : cases) {
        // The member is set directly, past the limits applied at load, so the label lookup has to
        // keep its own index inside the list. Thus -3 gives the label of 0, and 99 gives the same
        // one as 12.
        p->storyId = storyId;
        EXPECT_EQ(PlayerData::getUnmeiLblStr(), label) << storyId;
    }
}

// --- saving ---

// Wraps a memory store and records each write with the group depth it happened at.
class RecordingStore : public eng::Store {
public:
    // One entry for each write or group call, in the order they arrive. Reads are passed through
    // without an entry.
    struct Event {
        std::string what; // a key, or "begin" / "commit"
        int depth;
    };
    std::vector<Event> events;

    int32_t getInt(const std::string& k) const override { return inner_->getInt(k); }
    double getDouble(const std::string& k) const override { return inner_->getDouble(k); }
    bool getBool(const std::string& k) const override { return inner_->getBool(k); }
    std::string getString(const std::string& k) const override { return inner_->getString(k); }
    bool has(const std::string& k) const override { return inner_->has(k); }
    void setInt(const std::string& k, int32_t v) override {
        note(k);
        inner_->setInt(k, v);
    }
    void setDouble(const std::string& k, double v) override {
        note(k);
        inner_->setDouble(k, v);
    }
    void setBool(const std::string& k, bool v) override {
        note(k);
        inner_->setBool(k, v);
    }
    void setString(const std::string& k, const std::string& v) override {
        note(k);
        inner_->setString(k, v);
    }
    std::map<std::string, eng::StoreValue> all() const override { return inner_->all(); }
    void beginGroup() override {
        // The depth is raised before it is recorded and, in commitGroup, lowered after. A begin
        // and its commit therefore carry the same number: a nested pair reads begin 1, begin 2,
        // commit 2, commit 1.
        events.push_back({"begin", ++depth_});
        inner_->beginGroup();
    }
    void commitGroup() override {
        events.push_back({"commit", depth_--});
        inner_->commitGroup();
    }
    uint64_t writeCount() const override { return inner_->writeCount(); }
    std::string location() const override { return "recording"; }

private:
    // A depth of 0 marks a write made outside any group.
    void note(const std::string& k) { events.push_back({k, depth_}); }
    // The values live in this inner store, so loading and reading back work as usual while the
    // writes are being recorded.
    std::unique_ptr<eng::Store> inner_ = eng::makeMemoryStore();
    int depth_ = 0;
};

struct SaveCase {
    const char* name;
    // The saves are static and act on the single instance, so a plain function pointer can hold
    // each of them.
    void (*save)();
    std::vector<std::string> keys;
};

TEST_F(PlayerDataTest, EachSaveWritesItsKeysInOrderAsOneGroupCommittedBeforeItReturns) {
    auto owned = std::make_unique<RecordingStore>();
    // The reference is taken before the store is moved into the engine. Moving the unique_ptr does
    // not move the object, so rec stays valid for as long as the engine keeps this store.
    RecordingStore& rec = *owned;
    engine().setStore(std::move(owned));
    // The instance is created here so that its first-run writes come before the loop, where
    // clearing the events discards them.
    PlayerData::getInstance();

    // The keys are spelled out instead of using the constants. A constant whose text changed would
    // no longer find the values in existing saves, and here it fails the comparison.
    const std::vector<SaveCase> cases = {
        {"save",
         &PlayerData::save,
         {"SAVED_KEY_USER_NAME",
          "SAVED_KEY_CHARA_A_NAME",
          "SAVED_KEY_CHARA_B_NAME",
          "SAVED_KEY_CHARA_ID",
          "SAVED_KEY_STORY_ID",
          "SAVED_KEY_GAME_CLEAR",
          "SAVED_KEY_SELECTED_GALLERY_IDs",
          "SAVED_KEY_POWER",
          "SAVED_KEY_STAMINA",
          "SAVED_KEY_BATTLE_LV",
          "SAVED_KEY_BATTLE_LOSE_TIMES",
          "SAVED_KEY_STAMINA_MAX",
          "SAVED_KEY_EVOLVE_STEP",
          "SAVED_KEY_TO_EVOLVE",
          "SAVED_KEY_ENEMY_COUNT",
          "SAVED_KEY_ENEMY_BORN_MAX",
          "SAVED_KEY_EXP",
          "SAVED_KEY_NEED_EXP",
          "SAVED_KEY_TRAINING_LV_MAX",
          "SAVED_KEY_EXP_TRAINING",
          "SAVED_KEY_NEED_EXP_TRAINING",
          "SAVED_KEY_SOUND_BGM",
          "SAVED_KEY_SOUND_SE",
          "SAVED_KEY_LAST_STAMINA_CHANGE_TIME",
          "SAVED_KEY_LAST_ITEM_BORN_TIME",
          "SAVED_KEY_RECOVERY_EXP_UP_TIME",
          "SAVED_KEY_RECOVERY_EXP_UP_TIME_TW",
          "SAVED_KEY_EXP_UP_TIME",
          "SAVED_KEY_EXP_UP_TIME_TW",
          "SAVED_KEY_CLEAR_TIMES"}},
        {"saveEvolveData",
         &PlayerData::saveEvolveData,
         {"SAVED_KEY_CHARA_ID", "SAVED_KEY_STORY_ID", "SAVED_KEY_EVOLVE_STEP", "SAVED_KEY_TO_EVOLVE",
          "SAVED_KEY_EXP", "SAVED_KEY_NEED_EXP", "SAVED_KEY_BATTLE_LV", "SAVED_KEY_ENEMY_COUNT"}},
        {"saveBattleLv", &PlayerData::saveBattleLv, {"SAVED_KEY_BATTLE_LV", "SAVED_KEY_BATTLE_LOSE_TIMES"}},
        {"saveBattleData",
         &PlayerData::saveBattleData,
         {"SAVED_KEY_LAST_ITEM_BORN_TIME", "SAVED_KEY_ENEMY_COUNT", "SAVED_KEY_EXP",
          "SAVED_KEY_BATTLE_LOSE_TIMES"}},
        {"saveStaminaData",
         &PlayerData::saveStaminaData,
         {"SAVED_KEY_STAMINA", "SAVED_KEY_STAMINA_MAX", "SAVED_KEY_LAST_STAMINA_CHANGE_TIME"}},
    };
    for (const auto& c : cases) {
        rec.events.clear();
        c.save();
        // The test must stop here if there are fewer than two events, as front() and back() on an
        // empty vector are undefined.
        ASSERT_GE(rec.events.size(), 2u) << c.name;
        EXPECT_EQ(rec.events.front().what, "begin") << c.name;
        EXPECT_EQ(rec.events.front().depth, 1) << c.name;
        EXPECT_EQ(rec.events.back().what, "commit") << c.name;
        EXPECT_EQ(rec.events.back().depth, 1) << c.name << ": the outermost commit ends the save";
        std::vector<std::string> written;
        // The loop leaves out the first begin and the last commit. A nested begin or commit in
        // between would land in the written list and fail the comparison with the keys.
        for (std::size_t i = 1; i + 1 < rec.events.size(); ++i) {
            EXPECT_GE(rec.events[i].depth, 1)
                << c.name << " wrote " << rec.events[i].what << " outside the group";
            written.push_back(rec.events[i].what);
        }
        EXPECT_EQ(written, c.keys) << c.name;
    }
}

TEST_F(PlayerDataTest, PartialSavesChangeOnlyTheirKeys) {
    PlayerData* p = PlayerData::getInstance();
    const auto before = store().all();
    p->stamina = 1;
    p->staminaMax = 9;
    p->lastStaminaChangeTime = 5.5;
    // This change stays in memory. If saveStaminaData wrote it, the stores compared at the end
    // would differ in the story id.
    p->storyId = 6; // not a stamina field
    PlayerData::saveStaminaData();
    auto after = store().all();
    EXPECT_EQ(std::get<int32_t>(after.at(SAVED_KEY_STAMINA)), 1);
    EXPECT_EQ(std::get<int32_t>(after.at(SAVED_KEY_STAMINA_MAX)), 9);
    EXPECT_EQ(std::get<double>(after.at(SAVED_KEY_LAST_STAMINA_CHANGE_TIME)), 5.5);
    after.erase(SAVED_KEY_STAMINA);
    after.erase(SAVED_KEY_STAMINA_MAX);
    after.erase(SAVED_KEY_LAST_STAMINA_CHANGE_TIME);
    // The three stamina keys are taken out of both copies, so what is left must match in its
    // values and also in its set of keys.
    auto expected = before;
    expected.erase(SAVED_KEY_STAMINA);
    expected.erase(SAVED_KEY_STAMINA_MAX);
    expected.erase(SAVED_KEY_LAST_STAMINA_CHANGE_TIME);
    EXPECT_EQ(after, expected);
}

TEST_F(PlayerDataTest, ASaveIsOnDiskWhenItReturns) {
    PlayerData* p = PlayerData::getInstance();
    p->userName = "韩梅梅";
    p->exp = 17;
    p->lastItemBornTime = 1234;
    PlayerData::save();
    // The game's own store is still open, so its reads could come from memory. A separately opened
    // store shows what the file itself holds.
    auto other = eng::openStore(saveDir_.path()); // a second reader of the same file
    EXPECT_EQ(other->getString(SAVED_KEY_USER_NAME), "韩梅梅");
    EXPECT_EQ(other->getInt(SAVED_KEY_EXP), 17);
    // The member is an int, but the time is stored as a double and has to be read back as one.
    EXPECT_EQ(other->getDouble(SAVED_KEY_LAST_ITEM_BORN_TIME), 1234.0);
}

TEST_F(PlayerDataTest, ACrashDuringASaveLeavesTheOldSaveOrTheNewOneWhole) {
    PlayerData::getInstance();
    PlayerData::save();
    stop();
    // Every run starts from the first-run save and saves every field changed.
    const int crashes = gametest::crashAtEveryWrite(
        saveDir_.path(),
        [] {
            PlayerData* p = PlayerData::getInstance();
            // Every int field goes up by the same 1000, so an old and a new value cannot be
            // confused: power is 5 or 1005, and needExpTraining 50 or 1050.
            for (const auto& f : PlayerData::fields())
                if (f.type() == SavedType::Int) p->*std::get<int PlayerData::*>(f.member) += 1000;
            p->userName = "new";
            PlayerData::save();
        },
        [](const std::string& copy, bool crashed, int n) {
            // The copy is read through a plain store and not through PlayerData, so the limits
            // applied at load cannot change the raised values.
            auto s = eng::openStore(copy);
            // The user name is the first key a full save writes and the clear count the last. A
            // save torn in between would show "new" beside a clear count of 0, where 1000 is
            // expected.
            const bool isNew = s->getString(SAVED_KEY_USER_NAME) == "new";
            const int base = isNew ? 1000 : 0;
            EXPECT_EQ(s->getInt(SAVED_KEY_POWER), 5 + base) << "crash at write " << n;
            EXPECT_EQ(s->getInt(SAVED_KEY_CLEAR_TIMES), base) << "crash at write " << n;
            EXPECT_EQ(s->getInt(SAVED_KEY_NEED_EXP_TRAINING), 50 + base) << "crash at write " << n;
            // The run that was not cut off must show the new save. Without this check, a save that
            // wrote nothing lasting would pass as the old one.
            if (!crashed) {
                EXPECT_TRUE(isNew) << "a save that finished is on disk";
            }
        });
    // With no crashes the checks on interrupted saves would not have run, and the test would pass
    // without showing anything about them.
    EXPECT_GT(crashes, 0) << "the save writes to the file";
    // Undoes the stop() above, so the fixture is running again when the test ends.
    start();
}

// --- the field table ---

TEST_F(PlayerDataTest, FieldTableNamesEveryFieldWithItsType) {
    std::vector<std::string> names;
    for (const auto& f : PlayerData::fields())
        names.push_back(f.name);
    // The comparison covers the order as well as the names. The last two, the popup events, are
    // fields of the object but have no key in a full save, which writes the other thirty.
    const std::vector<std::string> expected = {"charaId",
                                               "evolveStep",
                                               "enemyCount",
                                               "storyId",
                                               "selectedGalleryIds",
                                               "exp",
                                               "needExp",
                                               "trainingLvMax",
                                               "expTraining",
                                               "needExpTraining",
                                               "enemyBornMaxCount",
                                               "power",
                                               "stamina",
                                               "staminaMax",
                                               "battleLv",
                                               "battleLoseTimes",
                                               "clearTimes",
                                               "userName",
                                               "charaAName",
                                               "charaBName",
                                               "toEvolve",
                                               "soundSE",
                                               "soundBGM",
                                               "gameClear",
                                               "lastItemBornTime",
                                               "expUpTime",
                                               "expUpTimeTw",
                                               "recoveryExpUpTime",
                                               "recoveryExpUpTimeTw",
                                               "lastStaminaChangeTime",
                                               "popupNegativeEvent",
                                               "popupPositiveEvent"};
    EXPECT_EQ(names, expected);

    PlayerData* p = PlayerData::getInstance();
    p->popupPositiveEvent = "onGotoBattle";
    const nlohmann::json j = p->toJson();
    // A JSON object holds each name once, so a duplicate in the table would make it smaller than
    // the list.
    EXPECT_EQ(j.size(), expected.size());
    EXPECT_EQ(j.at("needExp"), 30);
    EXPECT_EQ(j.at("gameClear"), false);
    EXPECT_EQ(j.at("lastStaminaChangeTime"), 0.0);
    EXPECT_EQ(j.at("userName"), "");
    EXPECT_EQ(j.at("popupPositiveEvent"), "onGotoBattle");
}

TEST_F(PlayerDataTest, FieldsAreSetFromTextByTheirType) {
    PlayerData* p = PlayerData::getInstance();
    std::string error;
    EXPECT_TRUE(p->setFieldFromText("storyId", "3", &error)) << error;
    EXPECT_TRUE(p->setFieldFromText("gameClear", "true", &error)) << error;
    // The half second must survive, as this field is a double and not one of the times held in
    // whole seconds.
    EXPECT_TRUE(p->setFieldFromText("lastStaminaChangeTime", "1767225600.5", &error)) << error;
    EXPECT_TRUE(p->setFieldFromText("userName", "小 明", &error)) << error;
    // Empty text is a valid name, while for the number field storyId it is refused in the list
    // below.
    EXPECT_TRUE(p->setFieldFromText("charaAName", "", &error)) << error;
    EXPECT_EQ(p->storyId, 3);
    EXPECT_TRUE(p->gameClear);
    EXPECT_EQ(p->lastStaminaChangeTime, 1767225600.5);
    EXPECT_EQ(p->userName, "小 明");

    // Text is taken whole or not at all: "3.5" is not cut down to 3 for an int field, and "nan" is
    // refused for a double although common number parsers accept it.
    const std::pair<const char*, const char*> bad[] = {{"storyId", "three"},
                                                       {"storyId", "3.5"},
                                                       {"storyId", ""},
                                                       {"gameClear", "maybe"},
                                                       {"lastStaminaChangeTime", "later"},
                                                       {"lastStaminaChangeTime", "nan"},
                                                       {"nosuchField", "1"}};
    // Taken before the refused calls, so the comparison at the end shows that none of them changed
    // a field on the way to failing.
    const nlohmann::json before = p->toJson();
    for (auto [name, value] : bad) {
        // The first four cases all name storyId, so a message left from one would satisfy the
        // check of the next if it were not cleared.
        error.clear();
        EXPECT_FALSE(p->setFieldFromText(name, value, &error)) << name << " " << value;
        EXPECT_NE(error.find(name), std::string::npos) << error;
    }
    EXPECT_EQ(p->toJson(), before);
}

} // namespace
