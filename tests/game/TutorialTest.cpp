// The tutorial page viewer: its pictures, its buttons in sight and reach, turning pages by swipe and arrow, the
// close rules in and out of the help screen, the close event and the completion reward.
#include "BaseTestSupport.h"
#include "LayoutChecks.h"
#include "core/EventNames.h"
#include "core/SceneManager.h"
#include "data/AppData.h"
#include "engine/store.h"
#include "scenes/Tutorial.h"

#include <nlohmann/json.hpp>

namespace {

using namespace game_test;

// Opens the tutorial book over a recording screen, works it with touches and swipes, and checks
// its pages, buttons, dots and the events the screen receives. The tests store the current scene
// before they open the book, because whether it may be closed from the start depends on that scene
// and on the number of pages. Touch and release are separate helpers, since the arrows act on the
// touch and the state between the two matters. After a page turn the tests run 30 frames before
// the next touch, so that the pages have come to rest.
class TutorialTest : public ScreenTest {
protected:
    void inScene(int scene) { AppData::setInt(SAVED_KEY_NOW_SCENE, scene); }
    // The button to tap is the child with tag 0; closeButton itself is its parent, and that parent
    // is where the tests read the grey or white colour.
    eng::Node* closeItem(Tutorial* t) { return t->closeButton.lock()->getChildByTag(0); }
    void touchDown(eng::Vec2 at) {
        touch(eng::InputEvent::Type::TouchDown, at);
        frames(1);
    }
    void touchUp(eng::Vec2 at) {
        touch(eng::InputEvent::Type::TouchUp, at);
        frames(1);
    }
    // Collects one picture path a page. A page without exactly one image gives "?", so a missing
    // or doubled picture shows up as a difference in the list.
    static std::vector<std::string> pictures(Tutorial* t) {
        std::vector<std::string> out;
        for (int i = 0; i < static_cast<int>(t->pageView.lock()->pageCount()); ++i) {
            std::vector<eng::ui::ImageView*> views;
            collect(t->pageView.lock()->getPage(i), views);
            out.push_back(views.size() == 1 ? views[0]->sprite()->getTexturePath() : "?");
        }
        return out;
    }
};

// Tutorial 6 has no pictures of its own: its pages 1 and 2 are those of tutorial 3, and its page 3
// is page 1 of tutorial 4.
TEST_F(TutorialTest, PicturesOfEveryTutorial) {
    const std::pair<std::pair<int, int>, const char*> table[] = {
        {{1, 1}, "Images/tutorial_1_1.png"}, {{1, 2}, "Images/tutorial_1_2.png"},
        {{2, 2}, "Images/tutorial_2_2.png"}, {{3, 1}, "Images/tutorial_3_1.png"},
        {{4, 1}, "Images/tutorial_4_1.png"}, {{5, 1}, "Images/tutorial_5_1.png"},
        {{6, 1}, "Images/tutorial_3_1.png"}, {{6, 2}, "Images/tutorial_3_2.png"},
        {{6, 3}, "Images/tutorial_4_1.png"},
    };
    for (const auto& [at, picture] : table)
        EXPECT_EQ(Tutorial::pagePicture(at.first, at.second), picture) << at.first << "/" << at.second;
}

TEST_F(TutorialTest, TheBookCarriesItsPagesAndCloseEvent) {
    inScene(SceneManager::SCENE_BATTLE);
    RecordingScreen* s = runRecording("BattleScene");
    Tutorial* t = Tutorial::showTutorial(s, 1, 2, events::TUTORIAL_CLOSED);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(Tutorial::of(s), t);
    EXPECT_EQ(t->tutorialId, 1);
    EXPECT_EQ(t->pageCount, 2);
    // The name of the event is the caller's argument and has nothing to do with the tutorial's
    // number; other tests open tutorials 2 and 5 and receive this same name.
    EXPECT_EQ(t->closeEvent, "onTutorial1");
    EXPECT_TRUE(t->pageView.lock()->isTouchEnabled());
    EXPECT_EQ(pictures(t), (std::vector<std::string>{"Images/tutorial_1_1.png", "Images/tutorial_1_2.png"}));
    EXPECT_TRUE(t->nextButton.lock()->isVisible());
    EXPECT_FALSE(t->prevButton.lock()->isVisible()) << "nothing before the first page";
}

// The book lies over everything the screen shows, its dim veil over the whole screen, its card
// on the screen; on every page the arrows shown and the close button lie on the screen, seen
// whole, apart from each other and from the dots, and a finger on them reaches them.
TEST_F(TutorialTest, OnEveryPageTheBooksButtonsAreInSightAndAnswerAFinger) {
    inScene(SceneManager::SCENE_HELP);
    RecordingScreen* s = runRecording("Help");
    // Something opaque for the book to cover, added at z order 100, so the veil passes just if the
    // book is placed higher than that.
    auto room = eng::Sprite::create("Images/bg_help.png");
    room->setAnchorPoint({0, 0});
    s->addChild(room, 100);
    Tutorial* t = Tutorial::showTutorial(s, 6, 3, events::TUTORIAL_CLOSED);
    ASSERT_NE(t, nullptr);
    frames(1);
    eng::Node* close = closeItem(t);
    eng::Node* next = t->nextButton.lock().get();
    eng::Node* prev = t->prevButton.lock().get();
    ASSERT_TRUE(close && next && prev);
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        ASSERT_EQ(t->currentPage(), page);
        std::vector<eng::LayerColor*> dims;
        collect(t->pageView.lock()->getPage(page), dims);
        // One veil belongs to each page, so it is looked up again for the page on view and not
        // once for the book.
        ASSERT_EQ(dims.size(), 1u);
        EXPECT_TRUE(layout::within(layout::kDesignArea, dims[0]->worldBoundingBox())) << "the veil covers the screen";
        EXPECT_TRUE(layout::drawnOver(*s, dims[0], room.get()));
        std::vector<eng::ui::ImageView*> cards;
        collect(t->pageView.lock()->getPage(page), cards);
        ASSERT_EQ(cards.size(), 1u);
        EXPECT_TRUE(layout::onScreen(cards[0]));

        // Starts from the close button and adds the arrows that are visible, because a hidden
        // arrow need not be in sight or clear of the others.
        std::vector<eng::Node*> shown{close};
        for (eng::Node* arrow : {next, prev})
            if (arrow->isVisible()) shown.push_back(arrow);
        // Pages count from 0 here, so page 1 is the middle of the three: the close button and two
        // arrows make 3, and either end has one arrow less.
        EXPECT_EQ(shown.size(), page == 1 ? 3u : 2u) << "both arrows in the middle, one at either end";
        for (eng::Node* button : shown) {
            SCOPED_TRACE(layout::describe(button));
            EXPECT_TRUE(layout::onScreen(button));
            EXPECT_TRUE(layout::seenAtCentre(*s, button));
            for (eng::Node* other : shown)
                if (other != button) {
                    EXPECT_TRUE(layout::apart(button, other));
                }
            for (const auto& dot : t->pageDots()) EXPECT_TRUE(layout::apart(button, dot.lock().get()));
        }
        // This probe must leave the book open, or the checks on the following pages would have
        // nothing to work on.
        EXPECT_TRUE(layout::reachedByTap(close));
        EXPECT_EQ(Tutorial::of(s), t) << "a finger that slides off the close button leaves the book open";
        // An arrow acts as soon as it is touched: the finger on the next arrow turns the page.
        if (page < 2) {
            EXPECT_TRUE(layout::reachedByTap(next));
            // The touch has already turned the page, which the check at the top of the loop relies
            // on; these frames let the movement end before positions are measured again.
            frames(30);
        }
    }
}

// The close button works from the start in the help screen, whatever the number of pages, and
// elsewhere for a one-page book. A longer book outside the help screen must first be read to its
// last page.
TEST_F(TutorialTest, CloseRulesInAndOutOfTheHelpScreen) {
    struct Case {
        int scene;
        int pages;
        bool closable;
    };
    const Case cases[] = {
        {SceneManager::SCENE_MAIN, 1, true},  {SceneManager::SCENE_MAIN, 2, false},
        {SceneManager::SCENE_BATTLE, 2, false}, {SceneManager::SCENE_HELP, 2, true},
        {SceneManager::SCENE_HELP, 3, true},  {SceneManager::SCENE_HELP, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scene " << c.scene << ", " << c.pages << " pages");
        inScene(c.scene);
        RecordingScreen* s = runRecording();
        Tutorial* t = Tutorial::showTutorial(s, 2, c.pages, events::TUTORIAL_CLOSED);
        EXPECT_EQ(t->isCloseEnabled(), c.closable);
        EXPECT_EQ(t->closeButton.lock()->getColor(),
                  c.closable ? eng::Color3B::white() : eng::Color3B(40, 40, 40));
        EXPECT_EQ(t->nextButton.lock()->isVisible(), c.pages > 1);
        frames(1);
        // The button is tapped in the locked cases too: there the book has to stay open and the
        // screen must receive no event.
        tap(closeItem(t));
        EXPECT_EQ(Tutorial::of(s) == nullptr, c.closable);
        EXPECT_EQ(s->events, c.closable ? std::vector<std::string>{"onTutorial1"} : std::vector<std::string>{});
    }
}

// The lock is lifted by arriving on the last page, here by a swipe to the left. The short swipe of
// 30 springs back to page 0 and the one of 120 turns the page.
TEST_F(TutorialTest, ReachingTheLastPageBySwipeEnablesTheClose) {
    inScene(SceneManager::SCENE_MAIN);
    RecordingScreen* s = runRecording("MainScene");
    Tutorial* t = Tutorial::showTutorial(s, 2, 2, events::TUTORIAL_CLOSED);
    frames(1);
    swipe({400, 700}, -30);
    EXPECT_EQ(t->currentPage(), 0) << "30 units is short of the threshold";
    swipe({400, 700}, -120);
    EXPECT_EQ(t->currentPage(), 1);
    EXPECT_TRUE(t->isCloseEnabled());
    EXPECT_EQ(t->closeButton.lock()->getColor(), eng::Color3B::white());
    EXPECT_FALSE(t->nextButton.lock()->isVisible());
    EXPECT_TRUE(t->prevButton.lock()->isVisible());
    // Lets the turn finish, so the tap goes to the close button and not into a moving page.
    frames(30);
    tap(closeItem(t));
    EXPECT_EQ(Tutorial::of(s), nullptr);
    EXPECT_EQ(s->events, std::vector<std::string>{"onTutorial1"});
}

// Follows the order of events within one touch: the page number, the sound, the unlocked close
// button and the visible arrows have all changed before the finger is lifted.
TEST_F(TutorialTest, ArrowsTurnThePageAsSoonAsTheyAreTouched) {
    inScene(SceneManager::SCENE_BATTLE);
    RecordingScreen* s = runRecording("BattleScene");
    Tutorial* t = Tutorial::showTutorial(s, 1, 2, events::TUTORIAL_CLOSED);
    frames(1);
    effects();
    const eng::Vec2 next = centre(t->nextButton.lock().get());
    touchDown(next);
    EXPECT_EQ(t->currentPage(), 1) << "before the release";
    EXPECT_EQ(effects(), std::vector<std::string>{"se_btn_positive"});
    EXPECT_TRUE(t->isCloseEnabled());
    EXPECT_FALSE(t->nextButton.lock()->isVisible());
    EXPECT_TRUE(t->prevButton.lock()->isVisible());
    touchUp(next);
    frames(30);

    // Measured after the turn, when this arrow has become visible.
    const eng::Vec2 prev = centre(t->prevButton.lock().get());
    touchDown(prev);
    EXPECT_EQ(t->currentPage(), 0);
    // The touch tints the arrow grey and, by reaching the first page, hides it in the same step.
    // The tint has to be undone right then, as the finger is still down, or the arrow would come
    // back grey.
    EXPECT_EQ(t->prevButton.lock()->getColor(), eng::Color3B::white()) << "hidden arrows come back untinted";
    EXPECT_FALSE(t->prevButton.lock()->isVisible());
    EXPECT_TRUE(t->nextButton.lock()->isVisible());
    touchUp(prev);
    // The book is on its first page again, so the close rule keeps what was unlocked and does not
    // follow the current page.
    EXPECT_TRUE(t->isCloseEnabled()) << "once read to the end it stays closable";
}

// Needs the three-page book: after the turn to the middle page the next arrow is still visible and
// held. In a two-page book the same touch would hide it and take away the tint.
TEST_F(TutorialTest, AnArrowIsGreyWhileHeld) {
    inScene(SceneManager::SCENE_HELP);
    RecordingScreen* s = runRecording("Help");
    Tutorial* t = Tutorial::showTutorial(s, 6, 3, events::TUTORIAL_CLOSED);
    frames(1);
    const eng::Vec2 next = centre(t->nextButton.lock().get());
    touchDown(next);
    EXPECT_EQ(t->nextButton.lock()->getColor(), eng::Color3B(40, 40, 40));
    touchUp(next);
    EXPECT_EQ(t->nextButton.lock()->getColor(), eng::Color3B::white());
}

TEST_F(TutorialTest, TheFeverTutorialHasThreePagesAndBothArrowsInTheMiddle) {
    inScene(SceneManager::SCENE_HELP);
    RecordingScreen* s = runRecording("Help");
    Tutorial* t = Tutorial::showTutorial(s, 6, 3, events::TUTORIAL_CLOSED);
    EXPECT_EQ(pictures(t), (std::vector<std::string>{"Images/tutorial_3_1.png", "Images/tutorial_3_2.png",
                                                     "Images/tutorial_4_1.png"}));
    frames(1);
    tap(t->nextButton.lock().get());
    EXPECT_EQ(t->currentPage(), 1);
    EXPECT_TRUE(t->nextButton.lock()->isVisible());
    EXPECT_TRUE(t->prevButton.lock()->isVisible());
    frames(30);
    tap(t->nextButton.lock().get());
    EXPECT_EQ(t->currentPage(), 2);
    EXPECT_FALSE(t->nextButton.lock()->isVisible());
    // The dump counts pages from 1, so currentPage() 2 appears as page 3 of 3.
    nlohmann::json out;
    s->dumpScreen(out);
    EXPECT_EQ(out.at("tutorial"), (nlohmann::json{{"id", 6}, {"page", 3}, {"pages", 3}, {"closeEnabled", true}}));
}

// The book draws one dot a page on its card, left to right, and marks the page shown, whichever
// way the page was turned; a one-page book has none.
TEST_F(TutorialTest, PageDotsCountTheBooksPagesAndMarkTheOneShown) {
    inScene(SceneManager::SCENE_HELP);
    const std::pair<int, int> books[] = {{6, 3}, {1, 2}, {4, 1}};
    for (auto [id, pages] : books) {
        SCOPED_TRACE(id);
        RecordingScreen* s = runRecording("Help");
        Tutorial* t = Tutorial::showTutorial(s, id, pages, events::TUTORIAL_CLOSED);
        frames(1);
        const std::vector<eng::Weak<eng::Sprite>>& dots = t->pageDots();
        ASSERT_EQ(dots.size(), pages == 1 ? 0u : static_cast<std::size_t>(pages));
        // Returns the index of each dot in the current colour, so no mark and two marks both
        // differ from the single index expected.
        auto marked = [&] {
            std::vector<int> out;
            for (std::size_t i = 0; i < dots.size(); ++i)
                if (dots[i].lock()->getColor() == Tutorial::PAGE_DOT_CURRENT)
                    out.push_back(static_cast<int>(i));
            return out;
        };
        if (dots.empty()) continue;
        std::vector<eng::ui::ImageView*> views;
        collect(t->pageView.lock()->getPage(0), views);
        ASSERT_EQ(views.size(), 1u);
        // The card is measured while the first page rests on the screen, because its box would
        // move with the page.
        const eng::Rect card = views[0]->worldBoundingBox();
        for (std::size_t i = 0; i < dots.size(); ++i) {
            EXPECT_TRUE(dots[i].lock()->isVisible());
            const eng::Rect box = dots[i].lock()->worldBoundingBox();
            // Two opposite corners inside the card mean that the whole dot is inside.
            EXPECT_TRUE(card.contains({box.minX(), box.minY()}) && card.contains({box.maxX(), box.maxY()}))
                << "dot " << i << " on the card";
            EXPECT_FALSE(box.intersects(t->closeButton.lock()->getChildByTag(0)->worldBoundingBox()));
            if (i > 0) {
                EXPECT_GT(box.minX(), dots[i - 1].lock()->worldBoundingBox().maxX())
                    << "left to right, apart";
            }
        }
        EXPECT_EQ(marked(), std::vector<int>{0});
        tap(t->nextButton.lock().get());
        EXPECT_EQ(marked(), std::vector<int>{1}) << "by the arrow";
        frames(30);
        // A positive distance swipes to the right and goes back a page, the opposite of the
        // negative ones used to go forward.
        swipe({320, 600}, 200);
        frames(30);
        EXPECT_EQ(t->currentPage(), 0);
        EXPECT_EQ(marked(), std::vector<int>{0}) << "by a swipe";
    }
}

TEST_F(TutorialTest, NoTouchReachesTheScreenBeneathTheBook) {
    inScene(SceneManager::SCENE_MAIN);
    RecordingScreen* s = runRecording("MainScene");
    // Kept as a reference to the running count, so the check after the tap sees the touches that
    // arrived since.
    const int& beneath = touchesBeneath(s, 10);
    Tutorial::showTutorial(s, 5, 1, events::TUTORIAL_CLOSED);
    frames(1);
    tap(eng::Vec2{320, 800});
    EXPECT_EQ(beneath, 0);
}

TEST_F(TutorialTest, AnEmptyCloseEventSendsNothing) {
    inScene(SceneManager::SCENE_HELP);
    RecordingScreen* s = runRecording("Help");
    Tutorial* t = Tutorial::showTutorial(s, 1, 2, "");
    frames(1);
    // Clears earlier sounds, so the closing sound is the one left to compare.
    effects();
    tap(closeItem(t));
    EXPECT_EQ(Tutorial::of(s), nullptr);
    EXPECT_TRUE(s->events.empty());
    EXPECT_EQ(effects(), std::vector<std::string>{"se_btn_negative"});
}

// The reward needs three things at once: tutorial 5, the home screen and an iPhone or iPad. Each
// case without a reward misses just one of them. The books have one page, so they can be closed at
// once, and the close event is sent whether or not there is a reward.
TEST_F(TutorialTest, CompletionRewardOnlyForTutorial5OnTheHomeScreenOfIPhoneOrIPad) {
    struct Case {
        eng::TargetPlatform platform;
        const char* screen;
        int tutorial;
        bool reward;
    };
    using P = eng::TargetPlatform;
    const Case cases[] = {
        {P::IPhone, "MainScene", 5, true}, {P::IPad, "MainScene", 5, true},
        {P::Android, "MainScene", 5, false}, {P::Desktop, "MainScene", 5, false},
        {P::IPhone, "Help", 5, false},       {P::IPad, "MainScene", 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.platform) << " " << c.screen << " " << c.tutorial);
        setPlatform(c.platform);
        // The stored scene is the home scene in all cases, even for the screen named "Help". That
        // case therefore shows that the name of the screen the book lies on decides about the
        // reward.
        inScene(SceneManager::SCENE_MAIN);
        RecordingScreen* s = runRecording(c.screen);
        PlayerData* player = PlayerData::getInstance();
        // The player data is one shared object and an earlier case may have raised the count, so
        // the checks compare with the value before and not with a fixed number.
        const int before = player->enemyBornMaxCount;
        const int clockBefore = player->lastItemBornTime;
        Tutorial* t = Tutorial::showTutorial(s, c.tutorial, 1, events::TUTORIAL_CLOSED);
        frames(1);
        tap(closeItem(t));
        EXPECT_EQ(s->events, std::vector<std::string>{"onTutorial1"});
        EXPECT_EQ(s->isPopup, c.reward);
        if (c.reward) {
            EXPECT_NE(findLabel(s, "教程完成奖励\n\n道具最大出现数量+10♪"), nullptr);
            EXPECT_EQ(player->enemyBornMaxCount, before + 10);
            EXPECT_EQ(store().getInt(SAVED_KEY_ENEMY_BORN_MAX), before + 10);
            // Worked out from the clock before more frames run, and cut down to an int just as the
            // player's field holds it. The saved value is read as a double but has to equal this
            // whole number.
            const int expected = static_cast<int>(engine().clock().now() - 100000);
            EXPECT_EQ(player->lastItemBornTime, expected);
            EXPECT_EQ(store().getDouble(SAVED_KEY_LAST_ITEM_BORN_TIME), expected);
            // Gives the popup time to open before its button is tapped.
            frames(10);
            tap(s->getChildByTag(Base::POPUP_TAG)->getChildren()[0]->getChildByTag(Base::POPUP_MENU_TAG)->getChildByTag(
                Base::POPUP_POSITIVE_TAG));
            EXPECT_EQ(s->events, (std::vector<std::string>{"onTutorial1", ""})) << "the reward popup sends nothing";
        } else {
            EXPECT_EQ(player->enemyBornMaxCount, before);
            EXPECT_EQ(player->lastItemBornTime, clockBefore);
        }
    }
}

} // namespace
