// The end of a chapter: every branch of the step after the last row (home, the new cycle, chapter
// 10 running on into 11, the gallery after a replay), a chapter without rows, a second tap, and
// the clear bonus over three cycles.
#include "StoryTestSupport.h"
#include "engine/store.h"

namespace {

using namespace story_test;
using game_test::LogCapture;

// Reads short made-up chapters to their end and checks which screen follows and what is saved.
// SetUp installs the rows, progress stores where the player stands, and readChapter opens a
// chapter and taps until its row index passes the last row, which triggers the ending under test.
// The scene a chapter is opened from separates a first reading from a gallery replay. Endings show
// up in the stored scene numbers at once, while the fade to the next screen takes further frames.
class StoryEndingTest : public StoryTest {
protected:
    void SetUp() override {
        StoryTest::SetUp();
        names("小明", "小红", "小蓝");
        std::vector<Row> rows;
        // One row for each chapter from 0 to 12, with a text that names the chapter, so a check on
        // the line tells which chapter is showing.
        for (int chapter = 0; chapter <= 12; ++chapter) rows.push_back({chapter, 1, 0, 0, 0, "第" + std::to_string(chapter) + "章"});
        // Chapter 11 gets a second row, so a count of two rows proves that its own rows were
        // loaded and not those of chapter 10.
        rows.push_back({11, 1, 0, 0, 0, "十一的第二行"});
        useStory(rows);
    }
    // Opens the chapter and taps past its one row.
    StoryScene* readChapter(int storyId, int from = SM::SCENE_BATTLE) {
        // The loop below stops when the index equals the number of rows, which is the step past
        // the last one; by then the ending has already run and must not be triggered again.
        StoryScene* s = openAtFirstRow(storyId, from);
        while (s->rowIndex < static_cast<int>(s->rows.size())) nextRowOrEnd(s);
        return s;
    }
    void nextRowOrEnd(StoryScene* s) {
        // While a line is still being typed a tap only completes it, so a second tap is needed to
        // move on.
        if (s->storyState == StoryScene::STATE_TYPING) tapStory();
        tapStory();
    }
    // Sets the story and the character to the given chapter and experience and saves them, so that
    // later checks on the store start from known values.
    void progress(int storyId, int charaId, int exp) {
        player().storyId = storyId;
        player().charaId = charaId;
        player().exp = exp;
        PlayerData::save();
    }
};

struct EndCase {
    const char* name;
    int storyId;
    bool gameClear;
    int goesTo;
    int expAfter;
};

// Starts each case with 9 experience and a chapter marked as owed, so both clearing and keeping
// are visible. Ordinary endings clear the experience, chapter 11 keeps its 9, and the final
// chapter resets story, character and target and sets the clear flag.
TEST_F(StoryEndingTest, EachChapterEndLeadsToItsScreen) {
    const EndCase cases[] = {
        {"an ordinary chapter goes home and clears the experience", 3, false, SM::SCENE_MAIN, 0},
        {"the opening chapter before any clear goes home", 0, false, SM::SCENE_MAIN, 0},
        {"chapter 11 goes home and keeps the experience", 11, false, SM::SCENE_MAIN, 9},
        {"the final chapter starts a new cycle on the story screen", 12, false, SM::SCENE_STORY, 0},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        progress(c.storyId, c.storyId, 9);
        player().gameClear = c.gameClear;
        // Far from the 20 that a new cycle sets, so the reset of the target cannot pass by
        // accident.
        player().needExp = 500;
        store().setBool(SAVED_KEY_CHAPTER_OWED, true);
        StoryScene* s = readChapter(c.storyId);
        EXPECT_TRUE(s->isEnding);
        // The mark is removed at the end of a chapter, except after the final one, where it stays
        // set for the opening chapter of the next cycle.
        EXPECT_EQ(store().getBool(SAVED_KEY_CHAPTER_OWED), c.storyId == StoryScene::CHAPTER_FINAL)
            << "read to its end; a new cycle owes its opening chapter";
        EXPECT_EQ(nowScene(), c.goesTo);
        EXPECT_EQ(agoScene(), SM::SCENE_STORY);
        EXPECT_EQ(store().getInt(SAVED_KEY_EXP), c.expAfter) << "stored";
        if (c.storyId == StoryScene::CHAPTER_FINAL) {
            EXPECT_EQ(store().getInt(SAVED_KEY_STORY_ID), 0);
            EXPECT_EQ(store().getInt(SAVED_KEY_CHARA_ID), 0);
            EXPECT_EQ(store().getInt(SAVED_KEY_NEED_EXP), 20);
            EXPECT_TRUE(store().getBool(SAVED_KEY_GAME_CLEAR));
        } else {
            EXPECT_EQ(store().getInt(SAVED_KEY_STORY_ID), c.storyId) << "the chapter stays";
            EXPECT_FALSE(store().getBool(SAVED_KEY_GAME_CLEAR));
        }
        // Lets the change of screen finish before the next case opens a story of its own.
        frames(300); // the fade
    }
}

TEST_F(StoryEndingTest, TheNewCycleOpensTheStoryAgainWithTheOpeningChapter) {
    progress(12, 12, 0);
    readChapter(12);
    EXPECT_TRUE(store().getBool(SAVED_KEY_CLEAR_BONUS_OWED)) << "saved with the new cycle";
    EXPECT_EQ(store().getInt(SAVED_KEY_STORY_ID), 0);
    // Runs the fade out, after which the director holds a new story screen; the one that was read
    // is not touched again.
    frames(4 * 60 + 1);
    auto* next = dynamic_cast<StoryScene*>(Base::screenOf(director().getRunningScene()));
    ASSERT_NE(next, nullptr);
    // The new screen counts the story itself as the place it came from, which is neither a battle
    // nor the gallery.
    EXPECT_EQ(next->prevScene, SM::SCENE_STORY);
    EXPECT_EQ(next->chapterId(), 0);
    ASSERT_EQ(next->rows.size(), 1u);
    EXPECT_EQ(next->rows[0][6], "第0章");
}

struct ReplayCase {
    int chapter;
    bool positiveSound;
};

// Opened from the gallery, the screen takes its chapter from the gallery selection and not from
// the story id passed in, which stays 5. Even chapter 12 only leads back here: no new cycle starts
// and the experience stays 9. Chapter 11 is the one row that ends without the positive sound.
TEST_F(StoryEndingTest, AReplayGoesBackToTheGallery) {
    const ReplayCase cases[] = {{0, true}, {4, true}, {12, true}, {11, false}};
    for (const ReplayCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "chapter " << c.chapter);
        progress(5, 5, 9);
        player().selectedGalleryIds = c.chapter;
        StoryScene* s = openAtFirstRow(player().storyId, SM::SCENE_GALLERY);
        ASSERT_EQ(s->chapterId(), c.chapter);
        // Empties the list of sounds, so the count covers only the rows and the ending.
        effects();
        while (s->rowIndex < static_cast<int>(s->rows.size())) nextRowOrEnd(s);
        const std::vector<std::string> played = effects();
        EXPECT_EQ(std::count(played.begin(), played.end(), "se_btn_positive"), c.positiveSound ? 1 : 0);
        EXPECT_EQ(nowScene(), SM::SCENE_GALLERY);
        EXPECT_EQ(agoScene(), SM::SCENE_STORY);
        EXPECT_EQ(player().storyId, 5) << "a replay changes no progress";
        EXPECT_EQ(player().exp, 9);
        frames(300);
    }
}

// Chapter 10 does not leave the screen: the progress moves to 11 at once, then the same screen
// waits and loads the next rows. A tap takes one frame, so 1 + 598 + 1 frames reach T + 600, and
// the check just before shows that the wait is no shorter.
TEST_F(StoryEndingTest, ChapterTenRunsIntoElevenAfter600Frames) {
    progress(10, 10, 9);
    StoryScene* s = openAtFirstRow(10);
    tapStory();
    tapStory(); // frame T: past the last row
    EXPECT_TRUE(s->isContinuing);
    // Were the ending flag set here, chapter 11 could not finish on this same screen later.
    EXPECT_FALSE(s->isEnding) << "the next chapter can end in its turn";
    EXPECT_EQ(player().storyId, 11);
    EXPECT_EQ(player().charaId, 11);
    EXPECT_EQ(store().getInt(SAVED_KEY_STORY_ID), 11) << "stored at once";
    EXPECT_EQ(store().getInt(SAVED_KEY_CHARA_ID), 11);
    EXPECT_TRUE(store().getBool(SAVED_KEY_CHAPTER_OWED)) << "chapter 11 is owed until it is read";
    EXPECT_EQ(nowScene(), 0) << "the screen stays";
    EXPECT_EQ(dumpOf(*s)["isContinuing"], true);
    tapStory(); // T + 1
    frames(598); // T + 599
    EXPECT_TRUE(s->isContinuing) << "taps wait for the next chapter";
    EXPECT_EQ(line(s)->getString(), "第10章");
    frames(1); // T + 600
    EXPECT_FALSE(s->isContinuing);
    EXPECT_EQ(s->rowIndex, 0);
    ASSERT_EQ(s->rows.size(), 2u) << "the rows of chapter 11, read again";
    ASSERT_NE(line(s), nullptr);
    EXPECT_EQ(line(s)->getString(), "第11章");
    EXPECT_EQ(s->storyState, StoryScene::STATE_TYPING) << "set up at once, without the start delay";

    while (s->rowIndex < static_cast<int>(s->rows.size())) nextRowOrEnd(s);
    EXPECT_EQ(nowScene(), SM::SCENE_MAIN) << "chapter 11 ends at home";
    EXPECT_FALSE(store().getBool(SAVED_KEY_CHAPTER_OWED));
    // Neither running on from chapter 10 nor the end of chapter 11 clears the experience.
    EXPECT_EQ(player().exp, 9);
}

// In a replay the gallery selection moves from 10 to 11 in place of the story progress, and the
// end of chapter 11 still leads back to the gallery, so the origin survives the change of rows.
TEST_F(StoryEndingTest, AReplayOfChapterTenRunsIntoElevenAndBackToTheGallery) {
    progress(11, 11, 0);
    player().selectedGalleryIds = 10;
    StoryScene* s = openAtFirstRow(player().storyId, SM::SCENE_GALLERY);
    tapStory();
    tapStory();
    EXPECT_TRUE(s->isContinuing);
    EXPECT_EQ(player().selectedGalleryIds, 11);
    EXPECT_EQ(player().storyId, 11) << "the progress is not moved by a replay";
    frames(600);
    EXPECT_EQ(line(s)->getString(), "第11章");
    while (s->rowIndex < static_cast<int>(s->rows.size())) nextRowOrEnd(s);
    EXPECT_EQ(nowScene(), SM::SCENE_GALLERY);
}

// With no row to tap past, the step after the last row has to run by itself on opening, with the
// same results as a chapter that was read: 4 goes home with the experience cleared, 10 runs on
// into 11.
TEST_F(StoryEndingTest, AChapterWithoutRowsEndsAtOnce) {
    useStory({{11, 1, 0, 0, 0, "十一"}});
    progress(4, 4, 9);
    // Capturing has to begin before the story opens, because the message is logged while it does.
    LogCapture log;
    StoryScene* s = open(4);
    EXPECT_EQ(log.count("story chapter 4 has no rows"), 1);
    EXPECT_TRUE(s->isEnding);
    EXPECT_EQ(nowScene(), SM::SCENE_MAIN) << "on the first frame, without the start delay";
    EXPECT_EQ(store().getInt(SAVED_KEY_EXP), 0);
    frames(300);

    // Chapter 10 without rows still runs on into chapter 11.
    progress(10, 10, 9);
    // The first half left the home screen recorded here; clearing it lets the last check show that
    // chapter 10 changed no scene.
    AppData::setInt(SAVED_KEY_NOW_SCENE, 0);
    s = open(10);
    EXPECT_TRUE(s->isContinuing);
    EXPECT_EQ(player().storyId, 11);
    // One frame more than in the tapped case: after 600 frames the wait is still on, and the 601st
    // ends it.
    frames(600); // counted from the frame after the end
    EXPECT_TRUE(s->isContinuing);
    frames(1);
    EXPECT_FALSE(s->isContinuing);
    ASSERT_NE(line(s), nullptr);
    EXPECT_EQ(line(s)->getString(), "十一");
    EXPECT_EQ(nowScene(), 0);
}

// Covers an ending that goes home and one that starts a new cycle. The tap before the capture
// completes the line; of the two that follow, the first ends the chapter and the second must not
// start another change of scene.
TEST_F(StoryEndingTest, ASecondTapAfterTheLastRowDoesNothing) {
    for (int chapter : {3, 12}) {
        SCOPED_TRACE(testing::Message() << "chapter " << chapter);
        progress(chapter, chapter, 9);
        StoryScene* s = openAtFirstRow(chapter);
        tapStory();
        LogCapture log;
        taps(2, {320, 700});
        EXPECT_TRUE(s->isEnding);
        EXPECT_EQ(log.count("oldScene:SCENE_STORY"), 1) << "one scene change";
        frames(300);
    }
}

struct BonusCase {
    const char* title;
    const char* message;
    int clearTimesAfter;
    int enemiesAfter;
};

// The counters carry over from row to row, so the order of the table matters. Clears go 1, 2, 3,
// and only the second raises the item limit, from 20 to 25; the first and third share a title and
// differ in the number within the message.
TEST_F(StoryEndingTest, TheClearBonusOverThreeCycles) {
    const BonusCase cycles[] = {
        {"谢谢你一直以来游玩本游戏♪", "恭喜你第1次通关！\n玩游戏不要太过头哦♪\n\n☆每个道具的经验值提升♪", 1, 20},
        {"通关奖励！", "恭喜你通关了！\n\n☆道具最大出现数量+5♪\n☆每个道具的经验值提升♪", 2, 25},
        {"谢谢你一直以来游玩本游戏♪", "恭喜你第3次通关！\n玩游戏不要太过头哦♪\n\n☆每个道具的经验值提升♪", 3, 25},
    };
    player().gameClear = true;
    player().clearTimes = 0;
    player().enemyBornMaxCount = 20;
    for (const BonusCase& c : cycles) {
        SCOPED_TRACE(testing::Message() << "cycle with clearTimes " << c.clearTimesAfter);
        // The bonus is paid only while it is owed, and each payment clears the mark, so every
        // cycle has to set it again.
        store().setBool(SAVED_KEY_CLEAR_BONUS_OWED, true);
        progress(0, 0, 9);
        // The previous cycle ended at home; clearing the recorded scene lets the check below prove
        // that nothing moves before OK is pressed.
        AppData::setInt(SAVED_KEY_NOW_SCENE, 0);
        StoryScene* s = readChapter(0);
        nlohmann::json p = popup(s);
        ASSERT_TRUE(p.is_object());
        EXPECT_EQ(p["title"], c.title);
        EXPECT_EQ(p["message"], c.message);
        EXPECT_EQ(p["buttons"], (nlohmann::json{"OK"}));
        EXPECT_EQ(store().getInt(SAVED_KEY_CLEAR_TIMES), c.clearTimesAfter);
        EXPECT_EQ(store().getInt(SAVED_KEY_ENEMY_BORN_MAX), c.enemiesAfter);
        EXPECT_EQ(store().getInt(SAVED_KEY_EXP), 0);
        EXPECT_FALSE(store().getBool(SAVED_KEY_CLEAR_BONUS_OWED)) << "paid with the bonus";
        EXPECT_EQ(nowScene(), 0) << "the popup waits for its OK";

        tapPopup(s, Base::POPUP_POSITIVE_TAG);
        EXPECT_EQ(nowScene(), SM::SCENE_MAIN);
        EXPECT_EQ(agoScene(), SM::SCENE_BATTLE) << "home greets the player as from a battle";
        // The count was already saved when the popup opened, so pressing OK must only change the
        // screen.
        EXPECT_EQ(store().getInt(SAVED_KEY_CLEAR_TIMES), c.clearTimesAfter) << "granted once";
        frames(60);
    }
}

// Coming from the gallery decides the ending even with the game cleared: no popup opens, the count
// of clears stays 1 and the gallery follows at once.
TEST_F(StoryEndingTest, AReplayOfTheOpeningChapterAfterAClearGrantsNothing) {
    player().gameClear = true;
    player().clearTimes = 1;
    player().selectedGalleryIds = 0;
    StoryScene* s = readChapter(0, SM::SCENE_GALLERY);
    EXPECT_FALSE(s->isPopup);
    EXPECT_EQ(nowScene(), SM::SCENE_GALLERY);
    EXPECT_EQ(player().clearTimes, 1);
}

} // namespace
