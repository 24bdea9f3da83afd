/*
 * Checks how saved values are written, read back and typed, and how a character's comment lines
 * are picked. Tests write through AppData and look at the result through store(), or the other way
 * round, so the key names themselves are part of what is checked. Where nothing may be written,
 * the whole store is compared before and after. Random picks are repeated over a row of fixed
 * seeds, which makes the set of possible results testable.
 */
#include "data/AppData.h"

#include "GameTestFixture.h"

#include <gtest/gtest.h>
#include <set>

namespace {

using namespace game_test;

class AppDataTest : public GameTest {};

TEST_F(AppDataTest, KeysNeverWrittenReadAsZero) {
    EXPECT_EQ(AppData::getInt("SAVED_KEY_NEVER"), 0);
    EXPECT_EQ(AppData::getDouble("SAVED_KEY_NEVER"), 0.0);
    EXPECT_FALSE(AppData::getBool("SAVED_KEY_NEVER"));
    EXPECT_EQ(AppData::getString("SAVED_KEY_NEVER"), "");
}

TEST_F(AppDataTest, ValuesSurviveARestart) {
    AppData::setInt(SAVED_KEY_NOW_SCENE, 5);
    AppData::setDouble(SAVED_KEY_EXP_UP_TIME, 12.5);
    AppData::setBool(SAVED_KEY_REVIEWD, true);
    AppData::setString(SAVED_KEY_CURRENT_BGM, "bgm_bko");
    // The values are read back only after the restart, so they have to come from the save.
    restart();
    EXPECT_EQ(AppData::getInt(SAVED_KEY_NOW_SCENE), 5);
    EXPECT_EQ(AppData::getDouble(SAVED_KEY_EXP_UP_TIME), 12.5);
    EXPECT_TRUE(AppData::getBool(SAVED_KEY_REVIEWD));
    EXPECT_EQ(AppData::getString(SAVED_KEY_CURRENT_BGM), "bgm_bko");
}

TEST_F(AppDataTest, TutorialFlagIsFalseUntilSavedThenStaysAcrossRestarts) {
    EXPECT_FALSE(AppData::isTutorialFinished(4));
    AppData::saveTutorialFinished(4);
    // The number is appended to the key, so each tutorial has its own flag: finishing 4 leaves 3
    // unfinished.
    EXPECT_TRUE(store().getBool("SAVED_KEY_TUTORIAL4"));
    EXPECT_FALSE(AppData::isTutorialFinished(3));
    restart();
    EXPECT_TRUE(AppData::isTutorialFinished(4));
}

TEST_F(AppDataTest, CommentPickMatchesCharacterAndSituationAndMarksItSeen) {
    std::set<std::string> picked;
    for (uint64_t seed = 1; seed <= 24; ++seed) {
        // A fixed seed for each draw keeps the picks repeatable, while 24 different seeds give
        // both matching lines a chance to turn up.
        engine().random().reseed(seed);
        const CsvRow row = AppData::getComment(2, 3);
        ASSERT_EQ(row.size(), 6u);
        const std::string id = row[0];
        ASSERT_TRUE(id == "201" || id == "202") << id;
        EXPECT_TRUE(store().getBool("SAVED_KEY_COMMENTS" + id));
        picked.insert(id);
    }
    EXPECT_EQ(picked.size(), 2u) << "both matching lines are picked at times";
    // 203 belongs to the same character but another situation, and 101 is no line of this
    // character. Neither may be marked as seen by a pick that passed it over.
    EXPECT_FALSE(store().has("SAVED_KEY_COMMENTS203"));
    EXPECT_FALSE(store().has("SAVED_KEY_COMMENTS101"));
}

TEST_F(AppDataTest, AnySituationPicksAmongAllLinesOfTheCharacter) {
    std::set<std::string> picked;
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        engine().random().reseed(seed);
        picked.insert(AppData::getComment(2, AppData::ANY_SITUATION).at(0));
    }
    EXPECT_EQ(picked, (std::set<std::string>{"201", "202", "203"}));
}

TEST_F(AppDataTest, TheHomeScreensAnySituationLeavesOutTheReminders) {
    std::set<std::string> picked;
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        engine().random().reseed(seed);
        picked.insert(AppData::getCommentBesideReminders(2).at(0));
    }
    EXPECT_EQ(picked, (std::set<std::string>{"203"})) << "201 and 202 are reminders (situation 3)";
    const auto before = store().all();
    // Every line of character 3 is a reminder, so nothing is left to pick: the row is empty and no
    // line is marked as seen.
    EXPECT_TRUE(AppData::getCommentBesideReminders(3).empty()) << "situations 3, 4 and 5 only";
    EXPECT_EQ(store().all(), before);
}

TEST_F(AppDataTest, NoMatchingCommentGivesNothingAndWritesNothing) {
    const auto before = store().all();
    EXPECT_TRUE(AppData::getComment(4, 5).empty());
    // Two ways to find nothing: a character without a line for the situation, and a character
    // without lines.
    EXPECT_TRUE(AppData::getComment(9, AppData::ANY_SITUATION).empty());
    EXPECT_EQ(store().all(), before);
}

TEST_F(AppDataTest, SetFromTextIsTypedByTheKeyCatalogue) {
    std::string error;
    EXPECT_TRUE(AppData::setFromText("SAVED_KEY_NOW_SCENE", "9", &error)) << error;
    EXPECT_TRUE(AppData::setFromText("SAVED_KEY_EXP_UP_TIME", "1.25", &error)) << error;
    EXPECT_TRUE(AppData::setFromText("SAVED_KEY_REVIEWD", "true", &error)) << error;
    EXPECT_TRUE(AppData::setFromText("SAVED_KEY_TUTORIAL3", "true", &error)) << error;
    EXPECT_TRUE(AppData::setFromText("SAVED_KEY_USER_NAME", "李 雷", &error)) << error;
    EXPECT_EQ(store().getInt("SAVED_KEY_NOW_SCENE"), 9);
    EXPECT_EQ(store().getDouble("SAVED_KEY_EXP_UP_TIME"), 1.25);
    EXPECT_TRUE(store().getBool("SAVED_KEY_REVIEWD"));
    EXPECT_TRUE(AppData::isTutorialFinished(3));
    EXPECT_EQ(store().getString("SAVED_KEY_USER_NAME"), "李 雷");
}

TEST_F(AppDataTest, SetFromTextRefusesUnknownKeysAndBadValuesWritingNothing) {
    const auto before = store().all();
    // A whole number refuses a word, a fraction, empty text and 99999999999, which is beyond a
    // 32-bit int. A bool refuses "yes", and a tutorial key needs a number after its prefix.
    const std::pair<const char*, const char*> bad[] = {{"SAVED_KEY_NOW_SCENE", "nine"},
                                                       {"SAVED_KEY_NOW_SCENE", "9.5"},
                                                       {"SAVED_KEY_NOW_SCENE", ""},
                                                       {"SAVED_KEY_NOW_SCENE", "99999999999"},
                                                       {"SAVED_KEY_EXP_UP_TIME", "soon"},
                                                       {"SAVED_KEY_REVIEWD", "yes"},
                                                       {"SAVED_KEY_TUTORIAL", "true"},
                                                       {"SAVED_KEY_TUTORIALx", "true"},
                                                       {"NOT_A_KEY", "1"}};
    for (auto [key, value] : bad) {
        std::string error;
        EXPECT_FALSE(AppData::setFromText(key, value, &error)) << key << " " << value;
        // The message has to name the refused key.
        EXPECT_NE(error.find(key), std::string::npos) << error;
    }
    EXPECT_EQ(store().all(), before);
}

TEST(SavedKeyCatalogue, EveryKeyIsListedOnceAndIndexedKeysAreBools) {
    std::set<std::string> keys;
    // insert() reports false for a key already in the set, so a duplicate fails here with its
    // name.
    for (const auto& info : SAVED_KEY_CATALOGUE)
        EXPECT_TRUE(keys.insert(info.key).second) << info.key;
    // Changes with the catalogue: a key added or removed there needs this number updated.
    EXPECT_EQ(keys.size(), 44u);
    EXPECT_EQ(savedKeyType("SAVED_KEY_COMMENTS120"), SavedType::Bool);
    EXPECT_EQ(savedKeyType("SAVED_KEY_LAST_STAMINA_CHANGE_TIME"), SavedType::Double);
    EXPECT_EQ(savedKeyType("SAVED_KEY_SELECTED_GALLERY_IDs"), SavedType::Int);
    // The lookup is case sensitive: the catalogue has the key ending in a small s only.
    EXPECT_EQ(savedKeyType("SAVED_KEY_SELECTED_GALLERY_IDS"), std::nullopt);
    // What follows an indexed prefix must be a whole number, and a minus sign is allowed. A sign
    // alone or a trailing letter makes the key unknown.
    EXPECT_EQ(savedKeyType("SAVED_KEY_COMMENTS-1"), SavedType::Bool);
    EXPECT_EQ(savedKeyType("SAVED_KEY_COMMENTS-"), std::nullopt);
    EXPECT_EQ(savedKeyType("SAVED_KEY_COMMENTS1a"), std::nullopt);
}

} // namespace
