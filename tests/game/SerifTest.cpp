// The speech dialogue: the balloon, typing at 20 letters a second with the talking sound on every
// other letter, the home screen's self-closing balloon, the battle screen's taps and "▼".
#include "BaseTestSupport.h"
#include "LayoutChecks.h"
#include "core/SceneManager.h"
#include "data/AppData.h"
#include "data/CSVLoader.h"

#include <nlohmann/json.hpp>

namespace {

using namespace game_test;

// Helpers for reading the dialogue of a running screen. Typing, pauses and fades are measured in
// stepped frames, 60 to a second.
class SerifTest : public ScreenTest {
protected:
    // The screen holds its label weakly and this hands out a bare pointer, null without a line.
    // Fetch it again after a line change, because the old label is gone by then.
    static eng::Label* line(Base* s) { return s->serifLabel.lock().get(); }
    // Gives the same empty text for a missing label and for an empty line, so check the layer or
    // isSerif to tell them apart.
    static std::string text(Base* s) { return line(s) ? line(s)->getString() : ""; }
    // Frames until the typing of the current line stops (at most `limit`).
    int typeToEnd(Base* s, int limit = 600) {
        // The count doubles as a measure of typing time; a result equal to the limit means the
        // line may not have finished.
        int n = 0;
        while (s->isReading && n < limit) {
            frames(1);
            ++n;
        }
        return n;
    }
    // Reading the effects empties their record, so this counts the talking sounds since the
    // previous read and not since the dialogue opened.
    int talks() {
        int n = 0;
        for (const auto& e : effects()) n += e == "se_talk_single";
        return n;
    }
};

// The balloon stands on the screen over what the screen shows, half see-through, and every line
// the shipped comment table holds fits on it; the battle's "▼" sits on it beside the text.
TEST_F(SerifTest, EveryShippedLineFitsTheBalloonOverTheScreen) {
    useFiles({TAPSTORY_ASSETS});
    const CsvTable rows = CSVLoader::get(AppData::COMMENTS_FILE);
    // An empty or unread table would let the loops below pass without checking a line.
    ASSERT_GT(rows.size(), 100u);
    for (const char* screen : {"MainScene", "BattleScene"}) {
        SCOPED_TRACE(screen);
        Base* s = runRecording(screen);
        // A full background at depth 100 stands for the screen's content, so the balloon has to be
        // placed above that depth to pass.
        auto room = eng::Sprite::create("Images/bg_home.png");
        room->setAnchorPoint({0, 0});
        s->addChild(room, 100);
        for (const CsvRow& row : rows) {
            // Column 4 holds the spoken text; the trace puts it into each failure message.
            const std::string text = CSVLoader::cell(row, 4);
            SCOPED_TRACE(text);
            s->showSerif({text});
            auto layer = s->serifLayer.lock();
            ASSERT_TRUE(layer);
            EXPECT_TRUE(layer->isCascadeOpacityEnabled()) << "the balloon fades as one";
            eng::Sprite* balloon = spriteOf(layer.get(), "Images/bg_comment.png");
            ASSERT_NE(balloon, nullptr);
            EXPECT_TRUE(layout::onScreen(balloon));
            EXPECT_TRUE(layout::drawnOver(*s, balloon, room.get()));
            EXPECT_GT(balloon->getOpacity(), 100);
            EXPECT_LT(balloon->getOpacity(), 255);
            eng::Label* label = line(s);
            ASSERT_NE(label, nullptr);
            EXPECT_TRUE(layout::textFits(label, balloon));
            eng::Label* mark = findLabel(layer.get(), "▼");
            EXPECT_EQ(mark != nullptr, std::string(screen) == "BattleScene") << "the mark is the battle screen's";
            if (mark) {
                EXPECT_TRUE(layout::textFits(mark, balloon));
                EXPECT_FALSE(layout::textBox(*mark).intersects(layout::textBox(*label))) << "clear of the line";
            }
            // Removes the balloon without a fade. While one is still up, the next showSerif would
            // be ignored and the old line measured again.
            s->hideSerif(false);
            frames(1);
            // Stops at the first line that fails, which keeps one layout fault from being repeated
            // for each remaining row.
            if (HasFailure()) return;
        }
    }
}

TEST_F(SerifTest, BattleBalloonShowsABlinkingMark) {
    Base* s = runRecording("BattleScene");
    s->showSerif({"出发！"});
    eng::Label* mark = findLabel(s->serifLayer.lock().get(), "▼");
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->font().file, "") << "the system font";
    // Counts hidden frames over one second. The bounds of 21 to 39 ask for roughly half the time
    // hidden, without depending on where in the blink the count begins.
    int hiddenFrames = 0;
    for (int i = 0; i < 60; ++i) {
        frames(1);
        hiddenFrames += !mark->isVisible();
    }
    EXPECT_GT(hiddenFrames, 20);
    EXPECT_LT(hiddenFrames, 40);
}

TEST_F(SerifTest, LettersAppearTwentyASecondWithTheTalkOnEveryOtherLetter) {
    Base* s = runRecording("BattleScene");
    // Empties the record of sounds made before the dialogue.
    effects();
    s->showSerif({"一二三四五"});
    eng::Label* label = line(s);
    EXPECT_EQ(shownLetters(*label), 0);
    EXPECT_TRUE(s->isReading);
    // Twenty letters a second is one letter every 0.05 s, or 3 frames. The first letter therefore
    // appears after a full step and not at once.
    frames(3);
    EXPECT_EQ(shownLetters(*label), 1);
    EXPECT_EQ(talks(), 0);
    frames(3);
    EXPECT_EQ(shownLetters(*label), 2);
    EXPECT_EQ(talks(), 1) << "the 2nd letter talks";
    // Nine frames add letters 3, 4 and 5. Of these just the 4th is even, so one more sound is due,
    // and the 5th ends the line.
    frames(9);
    EXPECT_EQ(shownLetters(*label), 5);
    EXPECT_EQ(talks(), 1) << "the 4th letter talks";
    EXPECT_FALSE(s->isReading);
    EXPECT_EQ(s->letterIndex, 0);
    EXPECT_FALSE(s->isScheduled(Base::READ_SERIF_KEY));
    EXPECT_TRUE(s->isSerif) << "the battle balloon waits for a tap";
}

TEST_F(SerifTest, ADollarBreaksTheLine) {
    Base* s = runRecording();
    s->showSerif({"第一行$第二行$第三行"});
    EXPECT_EQ(text(s), "第一行\n第二行\n第三行");
    EXPECT_EQ(line(s)->lineCount(), 3);
}

TEST_F(SerifTest, ALineGivenAsItShowsKeepsItsDollarsAndItsBreaks) {
    Base* s = runRecording("BattleScene");
    // Unlike showSerif, this entry must not turn a dollar into a line break. The percent sign and
    // the underscores check that nothing else in the text is replaced either.
    s->showShownSerif({"小$蓝%s\n第二行", "__B__$"});
    EXPECT_EQ(text(s), "小$蓝%s\n第二行");
    EXPECT_EQ(line(s)->lineCount(), 2);
    typeToEnd(s);
    tap({320, 600});
    EXPECT_EQ(text(s), "__B__$") << "the next line as given too";
}

TEST_F(SerifTest, AnEmptyLineFinishesOnTheFirstTypingStep) {
    Base* s = runRecording("BattleScene");
    s->showSerif({""});
    EXPECT_TRUE(s->isReading);
    // One typing step. An empty line still opens in the reading state and is finished by the
    // timer, not by the call that shows it.
    frames(3);
    EXPECT_FALSE(s->isReading);
    EXPECT_FALSE(s->isScheduled(Base::READ_SERIF_KEY));
}

TEST_F(SerifTest, HomeBalloonIsGone4_4SecondsAfterItsLastLetter) {
    Base* s = runRecording("MainScene");
    s->showSerif({"早上好"});
    const int typing = typeToEnd(s);
    // Three letters at 3 frames each make 9 frames; the home timing below counts from this point.
    EXPECT_EQ(typing, 9) << "three letters, 0.05 s apart";
    EXPECT_EQ(shownLetters(*line(s)), 3);
    // Holding the layer keeps it alive after the screen lets go of it, so its opacity and parent
    // can still be read.
    auto layer = s->serifLayer.lock();
    frames(3 * 60);
    EXPECT_EQ(layer->getOpacity(), 255) << "a 3 s pause";
    frames(60);
    EXPECT_GT(layer->getOpacity(), 0);
    EXPECT_LT(layer->getOpacity(), 255) << "then the fade";
    EXPECT_TRUE(s->isSerif);
    // 180 + 60 + 23 = 263 frames since the last letter; 4.4 s is 264, so the next frame must
    // remove the balloon.
    frames(23); // 263 frames
    EXPECT_TRUE(s->isSerif) << "still fading 1 frame before 4.4 s";
    EXPECT_EQ(layer->getParent(), s);
    frames(1);
    EXPECT_FALSE(s->isSerif);
    EXPECT_EQ(layer->getParent(), nullptr);
    // The local pointer still keeps the layer alive, so this passes because the screen cleared its
    // own reference and not because the layer was destroyed.
    EXPECT_FALSE(s->serifLayer.lock());
}

TEST_F(SerifTest, ASecondDialogueIsIgnoredOnScreenAndWhileFading) {
    Base* s = runRecording("MainScene");
    s->showSerif({"第一句"});
    s->showSerif({"第二句"});
    EXPECT_EQ(text(s), "第一句");
    typeToEnd(s);
    // 240 frames fall between the end of the pause at 180 and the removal at 264, so the balloon
    // is fading but still counts as on screen.
    frames(4 * 60); // fading
    ASSERT_TRUE(s->isSerif);
    s->showSerif({"第二句"});
    EXPECT_EQ(text(s), "第一句");
    EXPECT_EQ(findLabel(s, "第二句"), nullptr);
    // Brings the count to 270, past the removal at 264.
    frames(30);
    EXPECT_FALSE(s->isSerif);
    s->showSerif({"第二句"});
    EXPECT_EQ(text(s), "第二句") << "a new dialogue once the old one is gone";
}

TEST_F(SerifTest, BattleTapsCompleteThenTurnThenLeaveForHome) {
    Base* s = runRecording("BattleScene");
    s->showSerif({"呼，弄到了不少呢。", "好，我们先返回小蓝那里吧！"});
    // Three frames show one letter, which leaves the line unfinished for the first tap.
    frames(3);
    ASSERT_TRUE(s->isReading);
    tap(eng::Vec2{320, 600});
    EXPECT_FALSE(s->isReading) << "the first tap completes the line";
    EXPECT_EQ(shownLetters(*line(s)), line(s)->getStringLength());
    // Completing a line must not also turn the page; that takes a second tap.
    EXPECT_EQ(s->serifIndex, 0);

    tap(eng::Vec2{320, 600});
    EXPECT_EQ(s->serifIndex, 1);
    EXPECT_EQ(text(s), "好，我们先返回小蓝那里吧！");
    EXPECT_TRUE(s->isReading);
    EXPECT_EQ(findLabel(s, "呼，弄到了不少呢。"), nullptr) << "the old line is gone";
    typeToEnd(s);

    EXPECT_FALSE(director().isSceneChangePending());
    tap(eng::Vec2{320, 600});
    // The tap may already have stepped the director, so the change can be either waiting or under
    // way.
    EXPECT_TRUE(director().isSceneChangePending() || director().isInTransition());
    EXPECT_EQ(AppData::getInt(SAVED_KEY_NOW_SCENE), SceneManager::SCENE_MAIN);
    EXPECT_EQ(AppData::getInt(SAVED_KEY_AGO_SCENE), SceneManager::SCENE_BATTLE);
}

TEST_F(SerifTest, MoreTapsAfterTheLastBattleLineLeaveOnlyOnce) {
    Base* s = runRecording("BattleScene");
    s->showSerif({"再见"});
    typeToEnd(s);
    // Clears earlier ad calls, because the banner calls counted below stand for scene changes.
    ads().take();
    // Two taps in one frame, before the scene change can start.
    for (int id : {1, 2}) {
        // All four events are queued before a frame is stepped, with a different touch id for each
        // tap, so both taps reach the screen in the same frame.
        for (auto type : {eng::InputEvent::Type::TouchDown, eng::InputEvent::Type::TouchUp}) {
            eng::InputEvent e;
            e.type = type;
            e.touchId = id;
            e.pos = {320, 600};
            director().queueInput(e);
        }
    }
    frames(1);
    int banners = 0;
    for (const auto& call : ads().take()) banners += call.what == "banner";
    EXPECT_EQ(banners, 1) << "one scene change";
}

TEST_F(SerifTest, HomeTapsJumpToTheNextLineAndTheLastTapDoesNothing) {
    Base* s = runRecording("MainScene");
    s->showSerif({"一", "二三四五六"});
    // One frame is short of the 3 a letter needs, so the first line is still typing when the tap
    // comes.
    frames(1);
    tap(eng::Vec2{320, 600});
    EXPECT_EQ(text(s), "二三四五六") << "a tap while typing jumps to the next line";
    EXPECT_TRUE(s->isReading);
    // On the last home line a tap neither completes the typing nor closes the balloon; it goes
    // away by its own timer.
    tap(eng::Vec2{320, 600});
    EXPECT_EQ(text(s), "二三四五六");
    EXPECT_TRUE(s->isSerif);
    EXPECT_FALSE(director().isSceneChangePending());
}

TEST_F(SerifTest, TheDialogueTapIsNeverClaimed) {
    Base* s = runRecording("BattleScene");
    // Kept as a reference, since the counter is raised later by the tap; a copy would stay at its
    // first value.
    const int& beneath = touchesBeneath(s, 0);
    s->showSerif({"一二三"});
    tap(eng::Vec2{320, 300});
    EXPECT_EQ(beneath, 1);
    EXPECT_FALSE(s->isReading) << "and the dialogue heard it too";
}

TEST_F(SerifTest, HidingAtOnceRemovesTheBalloon) {
    Base* s = runRecording("MainScene");
    s->showSerif({"一二三四"});
    frames(3);
    s->hideSerif(false);
    EXPECT_FALSE(s->isSerif);
    EXPECT_FALSE(s->isReading);
    EXPECT_EQ(s->letterIndex, 0);
    EXPECT_FALSE(s->isScheduled(Base::READ_SERIF_KEY));
    EXPECT_FALSE(s->serifLayer.lock());
    frames(1);
    EXPECT_EQ(findLabel(s, "一二三四"), nullptr);
}

TEST_F(SerifTest, AnEmptyDialogueShowsNothing) {
    Base* s = runRecording("MainScene");
    // No lines at all opens nothing, whereas a list with one empty line does open a balloon.
    s->showSerif({});
    EXPECT_FALSE(s->isSerif);
    EXPECT_FALSE(s->serifLayer.lock());
}

TEST_F(SerifTest, DumpShowsTheLineAndItsShownLetters) {
    Base* s = runRecording("BattleScene");
    nlohmann::json out;
    s->dumpScreen(out);
    EXPECT_TRUE(out.at("serif").is_null());
    s->showSerif({"一二三四"});
    // Six frames type two letters, which is the "shown" value expected below; "line" counts from
    // 0.
    frames(6);
    s->dumpScreen(out);
    EXPECT_EQ(out.at("serif"), (nlohmann::json{{"text", "一二三四"}, {"shown", 2}, {"line", 0}}));
}

} // namespace
