// Name entry on the story screen: the three variants and their popups, the name saved as typed
// and used by the later rows, the empty name refused, a name the fonts cannot draw refused with
// the reason, "更正" asking again, at most eight letters, and a gallery replay that asks nothing.
#include "StoryTestSupport.h"
#include "engine/store.h"

#include <algorithm>

namespace {

using namespace story_test;
using game_test::LogCapture;

// The prompts are compared as whole strings with the popup's message, so a changed mark or a lost
// blank line between the two parts fails the tests.
constexpr const char* kAskHero = "请输入主角(男性)的姓名(无需姓氏，只要名字・昵称，8个字以内)\n\n"
                                 "※如果你是女性的话，请输入喜欢的男性的姓名";
constexpr const char* kAskA = "请输入喜欢的女性的姓名(无需姓氏，只要名字・昵称，8个字以内)\n\n"
                              "※如果你是女性的话，请输入你的姓名";
constexpr const char* kAskB = "请输入过去曾经喜欢的女性的姓名(无需姓氏，只要名字・昵称，8个字以内)\n\n"
                              "※如果你是女性的话，请输入亲友的姓名";

// Each helper drives one step of the screen, and the tests chain them: openAtNameRow puts the
// story at the name row, enter fills the box, and tapConfirm or tapCorrect answers whichever popup
// is open.
class NameEntryTest : public StoryTest {
protected:
    // Chapter 0: a line, the name row, and a line that uses the names.
    StoryScene* openAtNameRow(int human, const std::string& text, int from = SM::SCENE_BATTLE) {
        // Row 1 asks for the name and row 2 uses it, which is what the rowIndex checks rely on.
        // The bars keep the three places apart even when names are empty: with A alone set to 小明
        // the line reads "[|小明|]".
        useStory({{0, 1, 0, 0, 0, "一"}, {0, 1, human, 0, -1, text}, {0, 1, 0, 0, 0, "[__ME__|__A__|__B__]"}});
        StoryScene* s = openAtFirstRow(0, from);
        // This steps from row 0 to the name row. When the name row is passed over, the same step
        // ends on row 2.
        nextRow(s);
        return s;
    }
    // Types into the open edit box and confirms with Enter.
    void enter(const std::string& name) {
        type(name);
        // Enter ends the editing but leaves the popup open with the text in its box. The name is
        // checked and stored when tapConfirm follows, so a test needs both calls.
        pressKey(eng::InputEvent::Key::Enter);
    }
    // The same tag serves 确认 on the entry popup, 确定 on the confirmation and OK on the refusal, so
    // repeated calls walk from one popup to the next.
    void tapConfirm(StoryScene* s) { tapPopup(s, Base::POPUP_POSITIVE_TAG); }
    void tapCorrect(StoryScene* s) { tapPopup(s, Base::POPUP_NEGATIVE_TAG); }
};

struct VariantCase {
    int human;
    const char* text;
    const char* ask;
    const char* confirm;     // with the name 小明
    const char* key;         // where it is stored
    const char* lineAfter;   // the next row with the names 小明 for the one asked, else empty
};

TEST_F(NameEntryTest, EachVariantAsksForItsNameSavesItAndTheTextsUseIt) {
    // The human id and the row text choose the variant together. Id 21 asks for the hero or for A
    // depending on the text, while id 22 asks for B in both cases here, even with 主角 in the text.
    const VariantCase cases[] = {
        {21, "【请输入主角的名字】", kAskHero, "将主角(男性)命名为\n\n 小明 \n\n请问您确定吗？", "SAVED_KEY_USER_NAME",
         "[小明||]"},
        {21, "【请输入她的名字】", kAskA, "喜欢的女性的\n名字是\n\n 小明 \n\n请问您确定吗？", "SAVED_KEY_CHARA_A_NAME",
         "[|小明|]"},
        {22, "【请输入曾经喜欢的人的名字】", kAskB, "曾经喜欢的女性的名字是\n\n 小明 \n\n请问您确定吗？",
         "SAVED_KEY_CHARA_B_NAME", "[||小明]"},
        {22, "主角", kAskB, "曾经喜欢的女性的名字是\n\n 小明 \n\n请问您确定吗？", "SAVED_KEY_CHARA_B_NAME",
         "[||小明]"},
    };
    for (const VariantCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.human << " " << c.text);
        // Names from the previous pass would otherwise show in this one: after the hero case, the
        // second case would read "[小明|小明|]" instead of "[|小明|]".
        names("", "", "");
        PlayerData::save();
        StoryScene* s = openAtNameRow(c.human, c.text);
        EXPECT_EQ(s->storyState, StoryScene::STATE_NAMING);
        EXPECT_EQ(dumpOf(*s)["isNameEntry"], true);
        nlohmann::json p = popup(s);
        ASSERT_TRUE(p.is_object());
        EXPECT_EQ(p["title"], "输入姓名");
        EXPECT_EQ(p["message"], c.ask);
        EXPECT_EQ(p["buttons"], (nlohmann::json{"确认"}));
        EXPECT_EQ(p["edit"]["placeholder"], "姓名或者昵称");
        EXPECT_EQ(p["edit"]["editing"], true) << "the keyboard opens with the popup";

        enter("小明");
        tapConfirm(s);
        p = popup(s);
        ASSERT_TRUE(p.is_object());
        EXPECT_EQ(p["message"], c.confirm);
        EXPECT_EQ(p["buttons"], (nlohmann::json{"更正", "确定"}));
        EXPECT_EQ(store().getString(c.key), "小明") << "saved before it is confirmed";
        EXPECT_TRUE(s->editText.empty());
        // Storing the name does not move the story on. The row changes with the second tap, on the
        // confirmation popup.
        EXPECT_EQ(s->rowIndex, 1);

        tapConfirm(s);
        EXPECT_FALSE(s->isPopup);
        EXPECT_EQ(s->rowIndex, 2);
        tapStory();
        ASSERT_NE(line(s), nullptr);
        EXPECT_EQ(line(s)->getString(), c.lineAfter);
    }
}

TEST_F(NameEntryTest, TheStoryWaitsWhileTheNameIsAskedFor) {
    StoryScene* s = openAtNameRow(21, "【请输入主角的名字】");
    for (int i = 0; i < 3; ++i) tap(eng::Vec2{320, 200});
    EXPECT_EQ(s->rowIndex, 1);
    EXPECT_EQ(s->storyState, StoryScene::STATE_NAMING);
    // The event is handed straight to the scene while the popup is still open, so the change of
    // scene must work in the naming state.
    s->eventFromView("onGotoMain", nullptr);   // the one event that does not wait
    EXPECT_EQ(nowScene(), SM::SCENE_MAIN);
}

TEST_F(NameEntryTest, AnEmptyNameIsRefusedAndAskedForAgain) {
    StoryScene* s = openAtNameRow(21, "【请输入主角的名字】");
    tapConfirm(s); // nothing typed
    nlohmann::json p = popup(s);
    ASSERT_TRUE(p.is_object());
    EXPECT_EQ(p["message"], "请指定1个字以上的姓名");
    EXPECT_EQ(p["buttons"], (nlohmann::json{"OK"}));
    EXPECT_EQ(p["edit"], nullptr);
    EXPECT_EQ(store().getString("SAVED_KEY_USER_NAME"), "");

    // This tap answers the refusal's OK button. It has to lead back to the entry popup and not on
    // to row 2, or the story would go on with an empty name.
    tapConfirm(s);
    p = popup(s);
    ASSERT_TRUE(p.is_object());
    EXPECT_EQ(p["title"], "输入姓名") << "the name-entry popup returns";
    EXPECT_EQ(p["message"], kAskHero);
    EXPECT_EQ(s->rowIndex, 1);
    enter("小明");
    tapConfirm(s);
    tapConfirm(s);
    EXPECT_EQ(s->rowIndex, 2);
    EXPECT_EQ(player().userName, "小明");
}

TEST_F(NameEntryTest, ANameOfSpacesOrInvisibleCharactersIsRefusedAsAnEmptyOne) {
    StoryScene* s = openAtNameRow(21, "【请输入主角的名字】");
    for (const char* blank : {" ", "\u3000\u3000", "\u200B", "\uFEFF", " \u200D\u2060 ", "\u3164", "\u00A0\u180E"}) {
        // The trace gives the byte count because the names themselves would print as nothing: the
        // two U+3000 spaces, at three bytes each, show as "name of 6 bytes".
        SCOPED_TRACE(testing::Message() << "name of " << std::string(blank).size() << " bytes");
        enter(blank);
        ASSERT_EQ(popup(s)["edit"]["text"], blank) << "the box holds it";
        tapConfirm(s);
        EXPECT_EQ(popup(s)["message"], "请指定1个字以上的姓名");
        EXPECT_EQ(store().getString("SAVED_KEY_USER_NAME"), "");
        // The refusal popup has no edit box, so without this tap the next pass would have nothing
        // to type into.
        tapConfirm(s); // back to the entry
    }
    enter("\u200B小明"); // something shows: kept as typed
    tapConfirm(s);
    EXPECT_EQ(store().getString("SAVED_KEY_USER_NAME"), "\u200B小明");
}

// One typed name and its outcome. The default for kept lets the drawable cases leave it out, as it
// is read when drawn is false.
struct DrawableCase {
    int human;
    const char* text;
    const char* key;
    const char* typed;
    bool drawn;     // every letter has a glyph in the fonts names are drawn in
    const char* kept = ""; // what the box offers again when it is not: the letters that draw
};

TEST_F(NameEntryTest, ANameTheFontsCannotDrawIsNotTakenAndTheBoxKeepsWhatDrawsWithTheReason) {
    constexpr const char* kReason = "有些字显示不出来，请换成别的字";
    const DrawableCase cases[] = {
        {21, "【请输入主角的名字】", "SAVED_KEY_USER_NAME", "小明😀", false, "小明"},
        {21, "【请输入她的名字】", "SAVED_KEY_CHARA_A_NAME", "\uE000", false, ""},       // private use
        {22, "【请输入曾经喜欢的人的名字】", "SAVED_KEY_CHARA_B_NAME", "👨‍👩‍👧家", false, "\u200D\u200D家"}, // joined emoji
        {21, "【请输入主角的名字】", "SAVED_KEY_USER_NAME", "小明", true},
        {21, "【请输入她的名字】", "SAVED_KEY_CHARA_A_NAME", "堃喆", true}, // rare, outside GB 2312
        {22, "【请输入曾经喜欢的人的名字】", "SAVED_KEY_CHARA_B_NAME", "Mia ☆", true},
    };
    for (const DrawableCase& c : cases) {
        SCOPED_TRACE(c.typed);
        names("", "", "");
        PlayerData::save();
        StoryScene* s = openAtNameRow(c.human, c.text);
        EXPECT_EQ(popup(s)["edit"]["note"], "") << "no reason before a name is refused";
        enter(c.typed);
        tapConfirm(s);
        nlohmann::json p = popup(s);
        ASSERT_TRUE(p.is_object());
        // A drawable name is already stored when the confirmation opens, so these cases end here
        // and skip the checks on the refused entry.
        if (c.drawn) {
            EXPECT_EQ(p["edit"], nullptr) << "on to the confirmation";
            EXPECT_NE(p["message"].get<std::string>().find(c.typed), std::string::npos);
            EXPECT_EQ(store().getString(c.key), c.typed);
            continue;
        }
        EXPECT_EQ(p["title"], "输入姓名") << "the name-entry popup stays";
        EXPECT_EQ(p["buttons"], (nlohmann::json{"确认"}));
        EXPECT_EQ(p["edit"]["text"], c.kept) << "the box keeps the letters that draw, and no empty box";
        EXPECT_EQ(p["edit"]["editing"], true);
        EXPECT_EQ(p["edit"]["note"], kReason);
        std::vector<eng::Label*> labels;
        collect(s, labels);
        // The dump may hold a note that the player does not see, so the scene's own labels are
        // searched for exactly one visible label with this text.
        EXPECT_EQ(std::count_if(labels.begin(), labels.end(),
                                [&](eng::Label* l) { return l->getString() == kReason && l->isVisible(); }),
                  1)
            << "the reason is on the popup";
        EXPECT_EQ(store().getString(c.key), "") << "not taken";
        EXPECT_EQ(s->rowIndex, 1);
        EXPECT_EQ(s->storyState, StoryScene::STATE_NAMING);

        // The player takes the letters out and types another name.
        for (std::size_t i = 0; i < eng::utf8ToCodepoints(c.kept).size(); ++i)
            pressKey(eng::InputEvent::Key::Backspace);
        // The presses above are counted in code points, not bytes. The joined emoji leaves two
        // joiners and 家, so three presses empty the box; any letter left over would end up in the
        // new name.
        type("小红");
        tapConfirm(s);
        p = popup(s);
        EXPECT_EQ(p["edit"], nullptr) << "on to the confirmation";
        // The spaces are part of the search. A leftover letter in front, as in " 明小红 ", would not
        // match " 小红 ".
        EXPECT_NE(p["message"].get<std::string>().find(" 小红 "), std::string::npos) << p["message"];
        EXPECT_EQ(store().getString(c.key), "小红");
    }
}

TEST_F(NameEntryTest, ConfirmTakesWhatTheBoxShows) {
    StoryScene* s = openAtNameRow(21, "【请输入主角的名字】");
    enter("小明");
    pressKey(eng::InputEvent::Key::Backspace); // the box has closed: nothing changes
    std::vector<eng::ui::EditBox*> boxes;
    collect(s, boxes);
    ASSERT_EQ(boxes.size(), 1u);
    boxes.front()->openKeyboard();
    // Two presses remove both letters of 小明. If the story had remembered the text from Enter
    // instead of reading the box on confirm, it would now store 小明 and not refuse.
    pressKey(eng::InputEvent::Key::Backspace);
    pressKey(eng::InputEvent::Key::Backspace); // cleared after Enter
    tapConfirm(s);
    EXPECT_EQ(popup(s)["message"], "请指定1个字以上的姓名");
    EXPECT_EQ(store().getString("SAVED_KEY_USER_NAME"), "");
    tapConfirm(s);

    enter("小明");
    // The refusal replaced the first entry popup and its box, so the box is looked up again and
    // the earlier pointer is not reused.
    boxes.clear();
    collect(s, boxes);
    ASSERT_EQ(boxes.size(), 1u);
    boxes.front()->openKeyboard();
    type("红");
    pressKey(eng::InputEvent::Key::Escape); // left without Enter
    // The text is read back rather than written out, so the test holds whether Escape keeps or
    // drops 红. What matters is that the box, the store and the confirmation agree.
    const std::string shown = popup(s)["edit"]["text"];
    tapConfirm(s);
    EXPECT_EQ(store().getString("SAVED_KEY_USER_NAME"), shown);
    EXPECT_EQ(popup(s)["message"], "将主角(男性)命名为\n\n " + shown + " \n\n请问您确定吗？");
}

TEST_F(NameEntryTest, CorrectingAsksAgainAndTheNextNameOverwritesTheSavedOne) {
    StoryScene* s = openAtNameRow(22, "【请输入曾经喜欢的人的名字】");
    enter("小蓝");
    tapConfirm(s);
    EXPECT_EQ(store().getString("SAVED_KEY_CHARA_B_NAME"), "小蓝");
    tapCorrect(s);
    nlohmann::json p = popup(s);
    ASSERT_TRUE(p.is_object());
    EXPECT_EQ(p["message"], kAskB);
    EXPECT_EQ(p["edit"]["text"], "") << "a fresh entry";
    EXPECT_EQ(s->rowIndex, 1);

    type("小青"); // confirmed by the tap outside the box, without Enter
    tapConfirm(s);
    EXPECT_EQ(popup(s)["message"], "曾经喜欢的女性的名字是\n\n 小青 \n\n请问您确定吗？");
    // The second name has replaced 小蓝 in the store before 确定 is tapped, as the first one was
    // stored before it was corrected.
    EXPECT_EQ(store().getString("SAVED_KEY_CHARA_B_NAME"), "小青");
    tapConfirm(s);
    tapStory();
    EXPECT_EQ(line(s)->getString(), "[||小青]");
}

TEST_F(NameEntryTest, NamesAreAtMostEightLettersAndKeptExactlyAsTyped) {
    // A has a name here so that the placeholder typed below would give itself away if it were
    // filled in.
    names("", "小红", "");
    StoryScene* s = openAtNameRow(21, "【请输入主角的名字】");
    enter("一二三四五六七八九");
    tapConfirm(s);
    // The limit counts letters, not bytes: nine are typed, 九 is dropped, and the eight that remain
    // take 24 bytes in UTF-8.
    EXPECT_EQ(store().getString("SAVED_KEY_USER_NAME"), "一二三四五六七八");
    tapCorrect(s);

    enter("%s$__A__"); // eight letters
    tapConfirm(s);
    EXPECT_EQ(popup(s)["message"], "将主角(男性)命名为\n\n %s$__A__ \n\n请问您确定吗？");
    EXPECT_EQ(store().getString("SAVED_KEY_USER_NAME"), "%s$__A__");
    tapConfirm(s);
    tapStory();
    // A name put into the text is not searched for placeholders again. If it were, the first part
    // would read "%s$小红". The "%s" must likewise come through without being taken as a format.
    EXPECT_EQ(line(s)->getString(), "[%s$__A__|小红|]");
}

TEST_F(NameEntryTest, AGalleryReplayAsksNoName) {
    names("小明", "小红", "小蓝");
    player().selectedGalleryIds = 0;
    // The scene the story was opened from marks the replay. The same rows opened from
    // SCENE_BATTLE, the helper's default, would stop at the popup.
    StoryScene* s = openAtNameRow(21, "【请输入主角的名字】", SM::SCENE_GALLERY);
    EXPECT_FALSE(s->isPopup);
    EXPECT_EQ(s->rowIndex, 2) << "the name row is passed over";
    EXPECT_EQ(s->storyState, StoryScene::STATE_TYPING);
    // The row is still typing at this point, so a tap comes before the whole line is compared.
    tapStory();
    EXPECT_EQ(line(s)->getString(), "[小明|小红|小蓝]");
}

TEST_F(NameEntryTest, ANameRowWithoutAVariantIsPassedOver) {
    LogCapture log;
    // Id 5 matches neither 21 nor 22, so there is no name to ask for. The story logs this once and
    // moves on instead of waiting for a popup that does not come.
    StoryScene* s = openAtNameRow(5, "【名字】");
    EXPECT_FALSE(s->isPopup);
    EXPECT_EQ(s->rowIndex, 2);
    EXPECT_EQ(log.count("asks for a name of human id 5"), 1);
}

TEST_F(NameEntryTest, ANameRowAtTheEndOfTheChapterEndsItOnceConfirmed) {
    // The name row is the last of its chapter, so the second confirm below finds no next row and
    // must end the chapter instead of stepping past the end.
    useStory({{3, 1, 0, 0, 0, "一"}, {3, 1, 21, 0, -1, "【请输入主角的名字】"}});
    StoryScene* s = openAtFirstRow(3);
    nextRow(s);
    enter("小明");
    tapConfirm(s);
    tapConfirm(s);
    EXPECT_EQ(nowScene(), SM::SCENE_MAIN);
    EXPECT_EQ(agoScene(), SM::SCENE_STORY);
}

} // namespace
