// The stage panel: what it shows, its tutorial hand, and which popup its start button opens by
// stamina, platform, story and review.
#include "HomeTestSupport.h"

#include "data/SavedKeys.h"
#include "nodes/StageSelectNode.h"

namespace home_test {
namespace {

// Puts a stage panel on a recording home screen. The player's values must be set before
// showPanel(), because the panel reads them as it is built.
class StageSelectTest : public HomeTest {
protected:
    StageSelectNode* showPanel() {
        screen = runRecording("MainScene");
        auto panel = StageSelectNode::create();
        // The owner links the panel to the screen whose menus it opens again on cancel, so it is
        // set before the panel is shown.
        panel->owner = screen;
        panel->setAnchorPoint({0.5f, 0.5f});
        // The middle of the 640 by 1136 screen, matching the centred anchor.
        panel->setPosition(320, 568);
        StageSelectNode* raw = panel.get();
        // The screen now holds the panel, which is why the bare pointer can be returned after the
        // local one ends.
        screen->addChild(panel, 777777);
        raw->showStageSelectView();
        return raw;
    }
    eng::Node* button(StageSelectNode* panel, int tag) {
        // The type test skips a node that carries the same tag without being a button.
        return find(panel, [tag](eng::Node* n) { return n->getTag() == tag && dynamic_cast<eng::ui::Button*>(n); });
    }
    // The dump has no popup entry while none is open, so callers check for an object before
    // reading its fields.
    nlohmann::json popup() { return dumpOf(*screen)["popup"]; }
    RecordingScreen* screen = nullptr;
};

TEST_F(StageSelectTest, ShowsTheCurrentStageOnceBuilt) {
    player().storyId = 2;
    player().exp = 40;
    player().needExp = 100;
    StageSelectNode* panel = showPanel();
    EXPECT_TRUE(panel->isShowing());
    EXPECT_TRUE(findLabel(panel, "书遥的原稿")) << "the stage name of enemy.csv row 2";
    eng::Label* progress = findLabel(panel, "40 / 100");
    ASSERT_TRUE(progress);
    EXPECT_TRUE(find(panel, [](eng::Node* n) {
        auto* v = dynamic_cast<eng::ui::ImageView*>(n);
        // An image view may have no sprite, so that is tested before the texture path is read.
        return v && v->sprite() && v->sprite()->getTexturePath() == "Images/img_enemy2_1.png";
    }));
    auto pages = panel->pageView.lock();
    ASSERT_TRUE(pages);
    EXPECT_FALSE(pages->isTouchEnabled()) << "the page does not scroll";
    // The helper also returns how many buttons it found. Two means that no home screen button can
    // be reached while the panel is up.
    EXPECT_EQ(layout::expectEveryButtonUsable(*screen), 2) << "start and cancel, nothing beneath";
    EXPECT_TRUE(layout::apart(button(panel, StageSelectNode::START_TAG), button(panel, StageSelectNode::CANCEL_TAG)));
    EXPECT_TRUE(screen->events.empty()) << "fingers that slide off send nothing";

    // The panel is not bound to the player: a value changed after it was built leaves the old text
    // standing.
    player().exp = 90;
    EXPECT_TRUE(findLabel(panel, "40 / 100")) << "filled once, when built";
    panel->hideStageSelectView();
    EXPECT_FALSE(panel->isShowing());
}

TEST_F(StageSelectTest, AtTheEdgeOfHeavenTheTitleIsTheSecondName) {
    // For story 11 the title is charaBName and not the stage name from the table, so the second
    // check makes sure the table's name is absent.
    player().storyId = 11;
    player().charaBName = "小蓝";
    StageSelectNode* panel = showPanel();
    EXPECT_TRUE(findLabel(panel, "小蓝"));
    EXPECT_FALSE(findLabel(panel, "天之边境的光"));
}

// Before every battle the stage's name sits on the frame's title band and the progress on its
// plate, at every stage, with the longest name B can have at the edge of heaven and the largest
// numbers: nothing runs over its plate or into the other.
TEST_F(StageSelectTest, TitleAndProgressStayOnTheirPlatesAtEveryStage) {
    for (int story = 0; story <= 11; ++story) {
        SCOPED_TRACE(story);
        // Each round starts over and sets the player before building a new panel, since a panel
        // already built would keep the previous stage's texts.
        fresh();
        player().storyId = story;
        player().charaBName = "小蓝小蓝小蓝小蓝";
        player().exp = 998;
        player().needExp = 999;
        StageSelectNode* panel = showPanel();
        frames(1);
        auto title = panel->titleLabel.lock();
        auto progress = panel->progressLabel.lock();
        ASSERT_TRUE(title && progress);
        EXPECT_EQ(progress->getString(), "998 / 999");
        const eng::Node* frame = find(panel, [](eng::Node* n) {
            auto* v = dynamic_cast<eng::ui::ImageView*>(n);
            return v && v->sprite() && v->sprite()->getTexturePath() == "Images/stage_select_2.png";
        });
        ASSERT_TRUE(frame);
        const eng::Rect frameBox = frame->worldBoundingBox();
        // The plates are constants while the frame is a picture. Checking that they lie inside it
        // first gives the text checks below something real to measure against.
        EXPECT_TRUE(layout::within(StageSelectNode::TITLE_BAND, frameBox) &&
                    layout::within(StageSelectNode::PROGRESS_BOX, frameBox));

        const eng::Rect titleBox = layout::textBox(*title), progressBox = layout::textBox(*progress);
        EXPECT_TRUE(layout::within(titleBox, StageSelectNode::TITLE_BAND)) << layout::describe(titleBox);
        EXPECT_TRUE(layout::within(progressBox, StageSelectNode::PROGRESS_BOX)) << layout::describe(progressBox);
        EXPECT_FALSE(titleBox.intersects(progressBox));
        // Compares the font size with the height of the first letter's box, which catches letters
        // taller than the line they are given.
        for (const auto& label : {title, progress})
            EXPECT_LE(label->font().size, label->letterBox(0).size.height) << "the letters fit their line";
        // A title broken into two lines could still fit inside the band, so the line count is
        // checked separately.
        EXPECT_EQ(title->lineCount(), 1);
    }
}

TEST_F(StageSelectTest, StartOpensThePopupThatFitsThePlayer) {
    enum class Expect { Confirm, Review, NoStamina };
    struct Case {
        const char* what;
        eng::TargetPlatform platform;
        int stamina, storyId, exp;
        bool reviewed;
        Expect popup;
        bool storePage = true; // the Android store page's address is set
    };
    using P = eng::TargetPlatform;
    // The "review offer" row is the base case, and each later row changes one of its conditions
    // and falls back to the plain confirmation. The "no stamina" row meets the same story and
    // experience conditions with stamina 0, which shows that stamina is decided before the offer.
    const Case cases[] = {
        {"a stage", P::Android, 3, 2, 10, false, Expect::Confirm},
        {"no stamina", P::Android, 0, 3, 0, false, Expect::NoStamina},
        {"no stamina, below zero", P::IPhone, -1, 1, 0, false, Expect::NoStamina},
        {"review offer", P::Android, 1, 3, 0, false, Expect::Review},
        {"review already given", P::Android, 1, 3, 0, true, Expect::Confirm},
        {"review offer is for Android only", P::IPhone, 1, 3, 0, false, Expect::Confirm},
        {"review offer is for Android only (iPad)", P::IPad, 1, 3, 0, false, Expect::Confirm},
        {"experience gathered", P::Android, 1, 3, 1, false, Expect::Confirm},
        {"another story", P::Android, 1, 4, 0, false, Expect::Confirm},
        {"no store page to rate the game on", P::Android, 1, 3, 0, false, Expect::Confirm, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts over so that neither the saved review flag nor an open popup carries into the
        // next case.
        fresh();
        engine().settings().set("urls.store_android", c.storePage ? "https://example.com/store/android" : "");
        setPlatform(c.platform);
        player().stamina = c.stamina;
        player().storyId = c.storyId;
        player().exp = c.exp;
        player().charaBName = "小蓝";
        AppData::setBool(SAVED_KEY_REVIEWD, c.reviewed);
        StageSelectNode* panel = showPanel();
        tap(button(panel, StageSelectNode::START_TAG));
        const nlohmann::json p = popup();
        ASSERT_TRUE(p.is_object());
        PlayerData& pd = player();
        switch (c.popup) {
        case Expect::Confirm:
            EXPECT_EQ(p["message"], StageSelectNode::CONFIRM_MESSAGE);
            EXPECT_EQ(p["buttons"], (nlohmann::json{"取消", "移动"}));
            // The popup does not act by itself; it leaves the names of the events for its answers
            // in the player data. The button texts list the declining answer first.
            EXPECT_EQ(pd.popupPositiveEvent, "onSelectStageGame");
            EXPECT_EQ(pd.popupNegativeEvent, "");
            break;
        case Expect::Review:
            EXPECT_EQ(p["title"], "★★只有现在★★");
            EXPECT_EQ(p["message"], "道具出现数提升活动\n\n评价之后能够让\n道具的最大\n出现数量+10！★");
            EXPECT_EQ(p["buttons"], (nlohmann::json{"关闭", "评价"}));
            EXPECT_EQ(pd.popupPositiveEvent, "onReview");
            // Turning the review down still leads on to the battle, unlike declining the plain
            // confirmation.
            EXPECT_EQ(pd.popupNegativeEvent, "onGotoBattle");
            break;
        case Expect::NoStamina:
            // The message names the player's second character, here the name set above.
            EXPECT_EQ(p["message"], "可恶!!体力不够了!!\n\n点击小蓝回复体力吧！");
            EXPECT_EQ(p["buttons"], (nlohmann::json{"关闭"}));
            EXPECT_EQ(pd.popupPositiveEvent, "");
            break;
        }
        EXPECT_TRUE(panel->isShowing()) << "the popup opens over the panel";
        // Pressing start with 3 stamina must leave 3: opening the popup does not spend any, and no
        // event reaches the screen yet.
        EXPECT_EQ(pd.stamina, c.stamina) << "the panel changes nothing";
        EXPECT_TRUE(screen->events.empty());
    }
}

TEST_F(StageSelectTest, ANameIsNeverReadAsAFormat) {
    // Zero stamina brings up the message that contains the name.
    player().stamina = 0;
    // Holds both printf and brace placeholders. If the name were used as part of a format, they
    // would be replaced or fail instead of showing as typed.
    player().charaBName = "%s{}{0}";
    StageSelectNode* panel = showPanel();
    tap(button(panel, StageSelectNode::START_TAG));
    EXPECT_EQ(popup()["message"], "可恶!!体力不够了!!\n\n点击%s{}{0}回复体力吧！");
}

TEST_F(StageSelectTest, CancelHidesThePanelAndOpensTheMenus) {
    StageSelectNode* panel = showPanel();
    screen->isMenuEnabled = false; // as the status bar left it
    eng::Node* cancel = button(panel, StageSelectNode::CANCEL_TAG);
    // Empties the effect record, so the next read tells whether the touch made a sound.
    effects();
    // The touch is sent in two halves to separate its effects: cancel does nothing audible on the
    // press, then sounds and closes the panel on the release.
    touch(eng::InputEvent::Type::TouchDown, centre(cancel));
    frames(1);
    EXPECT_TRUE(effects().empty()) << "no sound as the touch begins";
    touch(eng::InputEvent::Type::TouchUp, centre(cancel));
    frames(1);
    EXPECT_EQ(effects(), std::vector<std::string>{"se_btn_negative"});
    EXPECT_FALSE(panel->isShowing());
    EXPECT_TRUE(screen->isMenuEnabled);
    EXPECT_FALSE(dumpOf(*screen).contains("popup"));

    // The start button sounds as the touch begins.
    panel->showStageSelectView();
    // No release is sent, so the sound can come from the press alone, the reverse of the cancel
    // button.
    touch(eng::InputEvent::Type::TouchDown, centre(button(panel, StageSelectNode::START_TAG)));
    frames(1);
    EXPECT_EQ(effects(), std::vector<std::string>{"se_btn_positive"});
}

TEST_F(StageSelectTest, TutorialHandOnlyOnTheFirstStageAndGoneAtTheFirstTouch) {
    struct Case {
        int storyId;
        bool tutorialDone;
        bool hand;
    };
    // The hand needs both conditions, story 0 and an unfinished tutorial; the second and third
    // cases each break one of them.
    for (const Case c : {Case{0, false, true}, Case{0, true, false}, Case{1, false, false}}) {
        SCOPED_TRACE(testing::Message() << "story " << c.storyId << ", tutorial done " << c.tutorialDone);
        fresh();
        player().storyId = c.storyId;
        // Saved before the panel is shown, because whether the hand exists is settled by then.
        if (c.tutorialDone) AppData::saveTutorialFinished(1);
        StageSelectNode* panel = showPanel();
        // Held strongly so the hand can still be asked about its visibility after the touch.
        auto navi = panel->tutorialNavi.lock();
        ASSERT_EQ(static_cast<bool>(navi), c.hand);
        if (!navi) continue;
        EXPECT_TRUE(navi->isVisibleInTree());
        // The hand lies on the screen beside the start button, at its height, leaving it in sight.
        eng::Node* start = button(panel, StageSelectNode::START_TAG);
        const eng::Rect hand = navi->worldBoundingBox(), target = start->worldBoundingBox();
        EXPECT_TRUE(layout::onScreen(navi.get()));
        // The start button's middle must fall between the bottom and top of the hand, so the hand
        // points at the button without needing equal heights.
        EXPECT_TRUE(hand.minY() < target.midY() && target.midY() < hand.maxY()) << layout::describe(hand);
        EXPECT_TRUE(layout::seenAtCentre(*screen, start));
        // Cancel is pressed although the hand points at start, and it is not released, so the hand
        // must react to the press itself on either button.
        touch(eng::InputEvent::Type::TouchDown, centre(button(panel, StageSelectNode::CANCEL_TAG)));
        frames(1);
        EXPECT_FALSE(navi->isVisible()) << "hidden at the first touch of either button";
    }
}

} // namespace
} // namespace home_test
