// The gallery: its eleven pages and their buttons in sight and reach, the silhouettes of characters not reached, the lock
// of their stories, the arrows, the page it opens on, the sparkle of every touch (swipes
// included), the close button and a replay that comes back to its page.
#include "StoryTestSupport.h"
#include "engine/particles.h"
#include "engine/store.h"
#include "scenes/Gallery.h"

#include <climits>

namespace {

using namespace story_test;
using game_test::LogCapture;

// Opens the gallery on a chosen page and works it as a finger would, by taps, swipes and presses
// on its arrows. What it shows follows from the player's progress, so a test sets that first and
// then opens the screen. The page view holds pictures just for pages in view, so looking for a
// picture may turn the page. Results are read in three places: the nodes themselves, the state the
// screen dumps as JSON, and the scene numbers and stored values it leaves for the next screen. The
// last tests follow the way into a story and back.
class GalleryTest : public StoryTest {
protected:
    Gallery* openGallery(int page = 0) {
        // Has to be set before the screen is created: the gallery reads it on opening and then
        // resets it to 0.
        player().selectedGalleryIds = page;
        Gallery* g = run(Gallery::create());
        frames(30); // the slide to the page
        return g;
    }
    // This getter and the two below hand out raw pointers from weak ones: valid while the gallery
    // lives, null once the node is gone.
    eng::ui::PageView* pages(Gallery* g) { return g->pageView.lock().get(); }
    eng::ui::Button* next(Gallery* g) { return g->nextButton.lock().get(); }
    eng::ui::Button* prev(Gallery* g) { return g->prevButton.lock().get(); }
    enum class Shown { Room, Body, Face, Alpaca };
    // The picture of page `page` that shows its room, figure, face or alpaca, or null. The page is
    // brought into view first: only pages in view hold their pictures.
    eng::Sprite* picture(Gallery* g, int page, Shown what) {
        // A side effect to know of: asking for a picture of a page out of view makes that page the
        // current one.
        if (!pages(g)->getPage(page)->isVisible()) pages(g)->setCurrentPageIndex(page);
        for (const auto& c : pages(g)->getPage(page)->getChildren()) {
            auto* sprite = dynamic_cast<eng::Sprite*>(c.get());
            if (!sprite) continue;
            const std::string& path = sprite->getTexturePath();
            // The pictures carry no tags, so they are told apart by their paths. A room is matched
            // by "/bg_", which also fits the one page whose room lies in the story folder.
            const bool match = what == Shown::Room     ? path.find("/bg_") != std::string::npos
                               : what == Shown::Body   ? path.ends_with("_body.png")
                               : what == Shown::Face   ? path.find("img_face_") != std::string::npos
                                                       : path == "Images/img_alpaca.png";
            if (match) return sprite;
        }
        return nullptr;
    }
    // The close button sits inside another child, so two lookups by tag are needed. The child
    // tagged 200 has to exist, as its result is used unchecked.
    eng::Node* closeItem(Gallery* g) { return g->getChildByTag(200)->getChildByTag(Gallery::CLOSE_ITEM_TAG); }
    eng::MenuItemImage* viewStory(Gallery* g) {
        std::vector<eng::MenuItemImage*> items;
        collect(g, items);
        // The menus are searched as a whole, and the story button is recognised by its picture.
        for (auto* item : items)
            if (item->normalImage()->getTexturePath() == "Images/bg_gallery_btn.png") return item;
        return nullptr;
    }
    // Presses an arrow (the page turns as it goes down) and lets it go.
    void pressArrow(eng::Node* arrow) {
        ASSERT_NE(arrow, nullptr);
        tap(arrow);
        frames(30);
    }
    int sparkles(Gallery* g) {
        int n = 0;
        // Other particle systems do not count: a sparkle is a direct child of the gallery at the
        // highest possible z-order, which puts it over everything else.
        for (const auto& c : g->getChildren())
            if (dynamic_cast<eng::ParticleSystem*>(c.get()) && c->getLocalZOrder() == INT_MAX) ++n;
        return n;
    }
    // Goes before openGallery: the screen works out silhouettes and locks from these three values.
    void progress(int charaId, int storyId, bool gameClear) {
        player().charaId = charaId;
        player().storyId = storyId;
        player().gameClear = gameClear;
    }
};

// On each of the eleven pages the room fills the screen behind the figure (her face over her
// body, the alpaca beside her from page 5 to 9), and the arrows, the story button with its caption
// and the close button lie on the screen, seen whole, apart from each other and from the figure's
// companions, and answer a finger.
TEST_F(GalleryTest, EveryPageShowsItsRoomAndFigureWithTheButtonsInSightAndReach) {
    Gallery* g = openGallery();
    eng::Sprite* bg = spriteOf(g, "Images/bg_gallery.png");
    ASSERT_NE(bg, nullptr);
    // `within` takes the inner area first: the whole design area must lie inside the picture, not
    // the other way round.
    EXPECT_TRUE(layout::within(layout::kDesignArea, bg->worldBoundingBox())) << "the backdrop fills the screen";

    eng::ui::PageView* pv = pages(g);
    ASSERT_NE(pv, nullptr);
    EXPECT_TRUE(pv->isTouchEnabled());
    EXPECT_EQ(pv->getCustomScrollThreshold(), 50);
    ASSERT_EQ(pv->pageCount(), 11u);
    eng::Node* close = closeItem(g);
    eng::MenuItemImage* story = viewStory(g);
    ASSERT_TRUE(close && story && next(g) && prev(g));
    EXPECT_TRUE(layout::textFits(findLabel(g, "查看故事"), story));
    // Both arrows share one picture, so a negative x scale is what turns this one round.
    EXPECT_LT(prev(g)->getScaleX(), 0) << "the right arrow mirrored to point left";
    for (int i = 0; i < 11; ++i) {
        SCOPED_TRACE(testing::Message() << "page " << i);
        // Guards the loop: the page is turned by the arrow at the end of each round, and a turn
        // that failed would make the checks below look at the wrong page.
        ASSERT_EQ(pages(g)->getCurrentPageIndex(), i);
        eng::Sprite* room = picture(g, i, Shown::Room);
        ASSERT_NE(room, nullptr);
        // Page 1 is the exception, with a room from the story folder and figure 22. The others
        // follow their number in two digits, so page 4 shows bg_04_01.jpg and img_04_body.png.
        EXPECT_EQ(room->getTexturePath(), i == 1 ? "Images/story/bg_02.jpg" : fmt::format("Images/bg_{:02d}_01.jpg", i));
        EXPECT_TRUE(layout::within(layout::kDesignArea, room->worldBoundingBox())) << "the room fills the screen";
        eng::Sprite* body = picture(g, i, Shown::Body);
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->getTexturePath(),
                  i == 1 ? "Images/chara/img_22_body.png" : fmt::format("Images/chara/img_{:02d}_body.png", i));
        EXPECT_TRUE(layout::onScreen(body)) << "she is seen whole";
        EXPECT_TRUE(layout::drawnOver(*g, body, room));
        eng::Sprite* face = picture(g, i, Shown::Face);
        // Pages 3 to 8 build the figure from a body and a separate face. On the others there must
        // be no face picture at all.
        EXPECT_EQ(face != nullptr, i >= 3 && i <= 8);
        if (face) {
            EXPECT_EQ(face->getTexturePath(), "Images/chara/img_face_6.png");
            EXPECT_EQ(face->worldBoundingBox(), body->worldBoundingBox()) << "the face fits the body's picture";
            EXPECT_TRUE(layout::drawnOver(*g, face, body));
        }
        eng::Sprite* alpaca = picture(g, i, Shown::Alpaca);
        EXPECT_EQ(alpaca != nullptr, i >= 5 && i <= 9);
        if (alpaca) {
            EXPECT_TRUE(layout::onScreen(alpaca));
            EXPECT_TRUE(layout::drawnOver(*g, alpaca, room));
        }
        std::vector<eng::Node*> buttons{close, story};
        for (eng::Node* arrow : {static_cast<eng::Node*>(next(g)), static_cast<eng::Node*>(prev(g))})
            if (arrow->isVisible()) buttons.push_back(arrow);
        // Close and story button are there on each page. The first and the last page have one
        // arrow, which makes 3; those between have two, which makes 4.
        EXPECT_EQ(buttons.size(), i == 0 || i == 10 ? 3u : 4u) << "no arrow past either end";
        for (eng::Node* button : buttons) {
            SCOPED_TRACE(layout::describe(button));
            EXPECT_TRUE(layout::onScreen(button));
            EXPECT_TRUE(layout::seenAtCentre(*g, button));
            for (eng::Node* other : buttons)
                if (other != button) {
                    EXPECT_TRUE(layout::apart(button, other));
                }
            if (alpaca) {
                EXPECT_TRUE(layout::apart(button, alpaca));
            }
        }
        EXPECT_TRUE(layout::reachedByTap(close));
        EXPECT_TRUE(layout::reachedByTap(story));
        // The arrows answer too: a finger on one turns the page at once.
        if (i < 10) {
            // This does more than check: the arrow acts on the press, so the probe itself turns to
            // the page of the next round.
            EXPECT_TRUE(layout::reachedByTap(next(g)));
            frames(30); // the next page has slid into view
        }
    }
    // reachedByTap lets go away from the button, so neither the close nor the story button may
    // have acted in the whole loop.
    EXPECT_EQ(nowScene(), 0) << "fingers that slide off open nothing";
    EXPECT_FALSE(g->isPopup);
    EXPECT_TRUE(layout::reachedByTap(prev(g)));
    EXPECT_EQ(pages(g)->getCurrentPageIndex(), 9);
}

TEST_F(GalleryTest, OnlyThePagesInViewHoldTheirPictures) {
    // A page without children holds no pictures, so the indices collected here are the pages that
    // are loaded.
    auto held = [&](Gallery* g) {
        std::vector<int> out;
        for (int i = 0; i < 11; ++i)
            if (!pages(g)->getPage(i)->getChildren().empty()) out.push_back(i);
        return out;
    };
    Gallery* g = openGallery(4); // back from a replay: the view slides there past pages 1 to 3
    EXPECT_EQ(pages(g)->getCurrentPageIndex(), 4);
    EXPECT_EQ(held(g), std::vector<int>{4}) << "the pages slid past let theirs go";
    // While a swipe drags the next page in, both hold theirs; once it has turned, only the new one.
    using Type = eng::InputEvent::Type;
    // The finger goes down at 400 and is dragged left by 100, enough to bring page 5 partly into
    // view. Another 100 takes it well past the scroll threshold of 50, so letting go turns the
    // page.
    touch(Type::TouchDown, {400, 600});
    frames(1);
    touch(Type::TouchMove, {300, 600});
    frames(1);
    EXPECT_EQ(held(g), (std::vector<int>{4, 5}));
    touch(Type::TouchMove, {200, 600});
    frames(1);
    touch(Type::TouchUp, {200, 600});
    frames(30);
    EXPECT_EQ(pages(g)->getCurrentPageIndex(), 5);
    EXPECT_EQ(held(g), std::vector<int>{5});
    // Page 5 is in view already, so `picture` does not turn the page here.
    ASSERT_NE(picture(g, 5, Shown::Room), nullptr);
    EXPECT_NE(picture(g, 5, Shown::Room)->texture(), nullptr) << "the room of the page in view is drawn";
}

// One state of progress and the page numbers expected to show a black figure or a black alpaca.
struct SilhouetteCase {
    const char* name;
    int charaId, storyId;
    bool gameClear;
    std::vector<int> blackFigures, blackAlpacas;
};

TEST_F(GalleryTest, CharactersNotReachedAreSilhouettes) {
    // Figures go by the character reached and alpacas by the story. With character 4 in story 5,
    // page 5 shows a black figure beside an alpaca in its colours, as the alpacas turn black just
    // from page 6 on. A cleared game lifts the silhouettes even at character 0.
    const SilhouetteCase cases[] = {
        {"a new player", 0, 0, false, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {5, 6, 7, 8, 9}},
        {"character 4 in story 5", 4, 5, false, {5, 6, 7, 8, 9, 10}, {6, 7, 8, 9}},
        {"after a clear", 0, 0, true, {}, {}},
    };
    for (const SilhouetteCase& c : cases) {
        SCOPED_TRACE(c.name);
        progress(c.charaId, c.storyId, c.gameClear);
        Gallery* g = openGallery();
        std::vector<int> figures, alpacas;
        for (int i = 0; i < 11; ++i) {
            // A silhouette is the same picture tinted black, so the colour tells it and not the
            // texture.
            const bool body = picture(g, i, Shown::Body)->getColor() == eng::Color3B::black();
            if (eng::Sprite* face = picture(g, i, Shown::Face)) {
                EXPECT_EQ(face->getColor() == eng::Color3B::black(), body) << "the face goes with the body, page " << i;
            }
            if (body) figures.push_back(i);
            if (eng::Sprite* alpaca = picture(g, i, Shown::Alpaca); alpaca && alpaca->getColor() == eng::Color3B::black())
                alpacas.push_back(i);
        }
        EXPECT_EQ(figures, c.blackFigures);
        EXPECT_EQ(alpacas, c.blackAlpacas);
        // The dumped state must agree with what is drawn.
        EXPECT_EQ(dumpOf(*g)["silhouettes"], nlohmann::json(c.blackFigures));
    }
}

// Locks and silhouettes follow different rules. After a clear no figure is black, yet at character
// 1 the stories 2 to 10 stay locked.
TEST_F(GalleryTest, OnlyReachedCharactersStoriesOpen) {
    progress(1, 1, true); // a clear shows every picture but opens no story early
    Gallery* g = openGallery();
    EXPECT_EQ(dumpOf(*g)["locked"], (nlohmann::json{2, 3, 4, 5, 6, 7, 8, 9, 10}));
    pressArrow(next(g));
    pressArrow(next(g));
    ASSERT_EQ(pages(g)->getCurrentPageIndex(), 2);
    LogCapture log;
    // Empties the sound list, as the arrows have played the same effect.
    effects();
    tap(viewStory(g));
    EXPECT_EQ(effects(), std::vector<std::string>{"se_btn_positive"});
    EXPECT_EQ(log.count("tag:2"), 1);
    // The default is a null value, so a popup that did not open fails the ASSERT below instead of
    // throwing.
    nlohmann::json popup = dumpOf(*g).value("popup", nlohmann::json());
    ASSERT_TRUE(popup.is_object());
    EXPECT_EQ(popup["message"], "这个故事还没有被解放");
    EXPECT_EQ(popup["buttons"], (nlohmann::json{"OK"}));
    EXPECT_EQ(nowScene(), 0);
    // The popup has to be closed first, before the arrow and the story button are used again.
    tapPopup(g, Base::POPUP_POSITIVE_TAG);
    EXPECT_FALSE(g->isPopup);

    // Back to page 1, the last character reached, where the same button opens the story.
    pressArrow(prev(g));
    tap(viewStory(g));
    EXPECT_FALSE(g->isPopup);
    EXPECT_EQ(nowScene(), SM::SCENE_STORY);
    EXPECT_EQ(agoScene(), SM::SCENE_GALLERY);
    EXPECT_EQ(store().getInt(SAVED_KEY_SELECTED_GALLERY_IDs), 1) << "the chapter to replay, saved";
}

TEST_F(GalleryTest, TheArrowsTurnThePageAsTheyArePressedAndHideAtTheEnds) {
    Gallery* g = openGallery();
    EXPECT_FALSE(prev(g)->isVisible()) << "page 0 has nothing before it";
    EXPECT_TRUE(next(g)->isVisible());
    effects();
    // Just the press, with the release sent separately below, to show which of the two turns the
    // page.
    touch(eng::InputEvent::Type::TouchDown, centre(next(g)));
    frames(1);
    EXPECT_EQ(pages(g)->getCurrentPageIndex(), 1) << "on the press";
    // Darkened while held; the release puts it back to white.
    EXPECT_EQ(next(g)->getColor(), eng::Color3B(40, 40, 40));
    EXPECT_TRUE(prev(g)->isVisible());
    EXPECT_EQ(effects(), std::vector<std::string>{"se_btn_positive"});
    LogCapture log(eng::log::Level::Debug); // a line a touch is a debug line
    touch(eng::InputEvent::Type::TouchUp, centre(next(g)));
    frames(1);
    EXPECT_EQ(next(g)->getColor(), eng::Color3B::white());
    EXPECT_EQ(log.count("TouchEventType::ENDED"), 1);

    // Eight presses, from page 1 to page 9, the last page that still has a right arrow.
    for (int page = 2; page <= 9; ++page) pressArrow(next(g));
    ASSERT_EQ(pages(g)->getCurrentPageIndex(), 9);
    EXPECT_TRUE(next(g)->isVisible());
    pressArrow(next(g));
    EXPECT_EQ(pages(g)->getCurrentPageIndex(), 10);
    EXPECT_FALSE(next(g)->isVisible()) << "page 10 is the last";
    pressArrow(prev(g));
    EXPECT_EQ(pages(g)->getCurrentPageIndex(), 9);
    EXPECT_TRUE(next(g)->isVisible());
    nlohmann::json d = dumpOf(*g);
    EXPECT_EQ(d["page"], 9);
    EXPECT_EQ(d["prevVisible"], true);
    EXPECT_EQ(d["nextVisible"], true);
}

// The chapter left by a replay, and the page and arrows that the gallery must open with.
struct OpenCase {
    int selected;
    int page;
    bool prevVisible, nextVisible;
};

TEST_F(GalleryTest, OpensOnThePageOfTheReplayedChapter) {
    // 11 lies past the last page and is held to 10. The arrows must fit the page at once, not just
    // after the first press.
    const OpenCase cases[] = {{0, 0, false, true}, {4, 4, true, true}, {10, 10, true, false}, {11, 10, true, false}};
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "selectedGalleryIds " << c.selected);
        Gallery* g = openGallery(c.selected);
        const nlohmann::json d = dumpOf(*g);
        EXPECT_EQ(d["page"], c.page);
        EXPECT_EQ(d["prevVisible"], c.prevVisible);
        EXPECT_EQ(d["nextVisible"], c.nextVisible);
        // Pages are 640 wide and the view moves left, so page 4 stands at -2560. This checks the
        // slide itself and not just the page number.
        EXPECT_EQ(pages(g)->getScrollOffset(), -640.0f * static_cast<float>(c.page)) << "slid there";
        // Used once and then cleared, in memory and in the store, so a later visit opens on page
        // 0.
        EXPECT_EQ(player().selectedGalleryIds, 0);
        EXPECT_EQ(store().getInt(SAVED_KEY_SELECTED_GALLERY_IDs), 0) << "saved";
    }
}

// The sparkles hear each touch but must not swallow it: the page view, the arrows and the menus
// still have to answer.
TEST_F(GalleryTest, EveryTouchSparklesSwipesIncluded) {
    Gallery* g = openGallery(4);
    swipe({320, 700}, -200); // a down, four moves and an up
    EXPECT_EQ(sparkles(g), 5) << "one where it went down and one for each move";
    frames(30);
    EXPECT_EQ(pages(g)->getCurrentPageIndex(), 5) << "the page view still gets the swipe";
    EXPECT_TRUE(prev(g)->isVisible()) << "a swipe leaves the arrows as they were";
    // The same swipe the other way, back to page 4.
    swipe({320, 700}, 200);
    frames(30);
    EXPECT_EQ(pages(g)->getCurrentPageIndex(), 4);

    frames(120); // the sparkles are gone
    EXPECT_EQ(sparkles(g), 0);
    tap(next(g));
    EXPECT_EQ(sparkles(g), 1) << "on the arrows too";
    EXPECT_EQ(pages(g)->getCurrentPageIndex(), 5);
    // One sparkle from the arrow is still alive, so the tap on the story button makes it 2.
    tap(viewStory(g));
    EXPECT_EQ(sparkles(g), 2) << "and on the menus";
}

// The listener is registered with the director and not with a node, so it has to be taken off when
// the gallery goes.
TEST_F(GalleryTest, TheSparkleListenerLeavesWithTheScreen) {
    // Some other screen first, for a count of listeners without the gallery.
    runRecording();
    const std::size_t without = director().touches().listenerCount();
    openGallery();
    EXPECT_GT(director().touches().listenerCount(), without);
    director().replaceScene(Base::wrapInScene(eng::make<game_test::RecordingScreen>()));
    frames(2);
    EXPECT_EQ(director().touches().listenerCount(), without);
    // A listener left behind would be called here for a screen that is gone.
    tap(eng::Vec2{320, 700}); // reaches nothing of the gallery
}

TEST_F(GalleryTest, CloseGoesHome) {
    Gallery* g = openGallery();
    // Drops earlier sounds, so the comparison below sees the close button alone.
    effects();
    tap(closeItem(g));
    EXPECT_EQ(effects(), std::vector<std::string>{"se_btn_negative"});
    EXPECT_EQ(nowScene(), SM::SCENE_MAIN);
    EXPECT_EQ(agoScene(), SM::SCENE_GALLERY);
}

// The whole way round: from page 4 into the story, through its one line, and back to page 4.
TEST_F(GalleryTest, AReplayComesBackToItsPage) {
    useStory({{4, 1, 0, 0, 0, "第四章"}});
    progress(4, 4, false);
    Gallery* g = openGallery();
    // One press for each page from 0 to 4; the story button opens the chapter of the page in view.
    for (int i = 0; i < 4; ++i) pressArrow(next(g));
    tap(viewStory(g));
    frames(60);
    auto* story = dynamic_cast<StoryScene*>(Base::screenOf(director().getRunningScene()));
    ASSERT_NE(story, nullptr);
    EXPECT_TRUE(story->isGalleryReplay());
    EXPECT_EQ(story->chapterId(), 4);
    EXPECT_EQ(dumpOf(*story)["skip"], true);
    // The story takes taps after its start delay.
    frames(StoryScene::START_DELAY_FRAMES);
    // Two taps bring a chapter of one line to its end.
    tapStory();
    tapStory();
    EXPECT_EQ(nowScene(), SM::SCENE_GALLERY);
    frames(4 * 60 + 1);
    auto* back = dynamic_cast<Gallery*>(Base::screenOf(director().getRunningScene()));
    ASSERT_NE(back, nullptr);
    // The gallery opens first and then slides to its page.
    frames(30);
    EXPECT_EQ(pages(back)->getCurrentPageIndex(), 4);
    EXPECT_TRUE(prev(back)->isVisible());
    EXPECT_TRUE(next(back)->isVisible());
    EXPECT_EQ(player().selectedGalleryIds, 0);
}

TEST_F(GalleryTest, ADoubleSkipOfAReplayComesBackOnceToItsPage) {
    useStory({{4, 1, 0, 0, 0, "第四章"}, {4, 1, 0, 0, 0, "第四章的下一行"}});
    progress(4, 4, false);
    // Goes straight to the story, with the value the gallery would have left, instead of working
    // through its buttons.
    player().selectedGalleryIds = 4;
    SM::gotoScene(SM::SCENE_STORY, SM::SCENE_GALLERY);
    frames(60 + StoryScene::START_DELAY_FRAMES);
    auto* story = dynamic_cast<StoryScene*>(Base::screenOf(director().getRunningScene()));
    ASSERT_NE(story, nullptr);
    // The skip button has no name to look up; it is the child of the story that is a Button.
    eng::Node* skip = nullptr;
    for (const auto& child : story->getChildren())
        if (dynamic_cast<eng::ui::Button*>(child.get())) skip = child.get();
    ASSERT_NE(skip, nullptr);

    // Starts after the change into the story, so the one change counted is the way out.
    LogCapture log;
    // The second tap arrives while the first one's scene change is still running. It must be
    // refused, or the gallery would be entered twice and the stored page used up by the first.
    taps(2, centre(skip));
    EXPECT_EQ(log.count("oldScene:SCENE_STORY"), 1);
    EXPECT_EQ(log.count("ignored: a scene change is under way"), 1);
    frames(4 * 60 + 30);
    auto* back = dynamic_cast<Gallery*>(Base::screenOf(director().getRunningScene()));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(pages(back)->getCurrentPageIndex(), 4);
}

TEST_F(GalleryTest, CloseAndViewStoryInOneFrameLeaveOnce) {
    useStory({{4, 1, 0, 0, 0, "第四章"}});
    // Character 4 is reached, so the story button on page 4 really leaves the screen and does not
    // open a popup.
    progress(4, 4, false);
    Gallery* g = openGallery(4);
    // Taken once and used for both rounds, since the gallery opened again on page 4 has the same
    // layout.
    const eng::Vec2 close = centre(closeItem(g));
    const eng::Vec2 story = centre(viewStory(g));
    // Either order: the first button's change stands.
    struct Case {
        // The order matters: the first tap decides where the game goes.
        std::vector<eng::Vec2> taps;
        int scene;
        const char* screen;
    };
    for (const Case& c : {Case{{close, story}, SM::SCENE_MAIN, "MainScene"},
                          Case{{story, close}, SM::SCENE_STORY, "StoryScene"}}) {
        SCOPED_TRACE(c.screen);
        // Each round needs a new gallery, as the one before has been left.
        g = openGallery(4);
        LogCapture log;
        tapsTogether(c.taps);
        // One line for a change of scene, although two buttons were hit.
        EXPECT_EQ(log.count("oldScene:"), 1);
        EXPECT_EQ(nowScene(), c.scene);
        EXPECT_EQ(agoScene(), SM::SCENE_GALLERY);
        frames(60);
        EXPECT_EQ(screenName(), c.screen);
    }
}

} // namespace
