// Buttons, page views, bars and nine-slice sprites on the null backend.
#include "engine/widgets.h"
#include "ui_fixture.h"

#include <vector>

namespace {

using eng::Size;
using eng::Vec2;
using eng::ui::Button;
using eng::ui::Layout;
using eng::ui::PageView;
using eng::ui::TouchPhase;

// The listener checks the sender and records the phases in order, so a test can compare the whole
// history of a touch. The box spans x 260 to 380 and y 270 to 330, which decides what the points
// below hit.
class ButtonTest : public uitest::UiTest {
protected:
    // A 120 x 60 button centred at (320, 300).
    void SetUp() override {
        button = Button::create("ui/button.png", "ui/button_pressed.png");
        button->setPosition(320, 300);
        button->addTouchEventListener([this](eng::Node* sender, TouchPhase p) {
            EXPECT_EQ(sender, button.get());
            phases.push_back(p);
        });
        scene->addChild(button);
    }
    eng::Ptr<Button> button;
    std::vector<TouchPhase> phases;
};

TEST_F(ButtonTest, ReleaseInsideEndsAndReleaseOutsideCancels) {
    down({320, 300});
    EXPECT_TRUE(button->isHighlighted());
    // Still inside the box, and no move was sent, so the history holds no Moved.
    up({330, 310});
    EXPECT_EQ(phases, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Ended}));

    phases.clear();
    down({320, 300});
    move({600, 300});
    // The highlight goes as soon as the finger leaves the box; the outcome is decided only at the
    // release.
    EXPECT_FALSE(button->isHighlighted());
    up({600, 300});
    EXPECT_EQ(phases, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Moved, TouchPhase::Cancelled}));
}

TEST_F(ButtonTest, HearsNothingWhenDisabledHiddenOrMissed) {
    tap({385, 300});   // just outside the box
    button->setEnabled(false);
    tap({320, 300});
    // Enabled again before it is hidden, so that each switch is tested on its own.
    button->setEnabled(true);
    button->setVisible(false);
    tap({320, 300});
    EXPECT_TRUE(phases.empty());
}

TEST_F(ButtonTest, SwallowsWhatItClaimsAndFollowsItsTransform) {
    int behind = 0;
    auto l = eng::TouchListener::create();
    // Returning true claims the touch; the counter rises if the button lets a touch through.
    l->onBegan = [&](const eng::Touch&) { ++behind; return true; };
    engine->director().touches().addListener(l, 1);
    button->setScale(2);      // now 240 x 120 around its centre
    // x 430 lies in the scaled box, 200 to 440, but outside the unscaled one, so the two phases
    // show that hit testing follows the scale.
    tap({430, 300});
    EXPECT_EQ(phases.size(), 2u);
    EXPECT_EQ(behind, 0);
    button->setFlippedX(true);
    button->setColor({0, 255, 0});
    EXPECT_TRUE(button->isFlippedX());
    EXPECT_EQ(button->getColor(), eng::Color3B(0, 255, 0));
}

// The view covers y 100 to 500, and the button, at (320, 200) in its page, sits at (320, 300) in
// the scene. Taps count only on Ended, so a cancelled touch adds nothing.
class PageViewTest : public uitest::UiTest {
protected:
    // Three 640 x 400 pages; a button in the middle of the first.
    void SetUp() override {
        view = PageView::create();
        view->setContentSize({640, 400});
        view->setPosition(0, 100);
        for (int i = 0; i < 3; ++i) view->addPage(Layout::create());
        pageButton = Button::create("ui/button.png");
        pageButton->setPosition(320, 200);
        pageButton->addTouchEventListener([this](eng::Node*, TouchPhase p) {
            if (p == TouchPhase::Ended) ++buttonTaps;
        });
        view->getPage(0)->addChild(pageButton);
        view->addEventListener([this](PageView* sender) { turns.push_back(sender->getCurrentPageIndex()); });
        scene->addChild(view);
    }

    // Starts inside the view but away from the button, so the view itself gets the drag. A
    // negative dx pulls the next page in, a positive one the page before.
    void swipe(float dx) {
        down({500, 150});
        move({500 + dx / 2, 150});
        move({500 + dx, 150});
        up({500 + dx, 150});
    }

    eng::Ptr<PageView> view;
    eng::Ptr<Button> pageButton;
    std::vector<int> turns;
    int buttonTaps = 0;
};

TEST_F(PageViewTest, SwipeBeyondTheThresholdTurnsAndAShorterOneSlidesBack) {
    view->setCustomScrollThreshold(100);
    swipe(-99);
    EXPECT_EQ(view->getCurrentPageIndex(), 0);
    frames(30);
    EXPECT_EQ(view->getScrollOffset(), 0);

    swipe(-101);
    EXPECT_EQ(view->getCurrentPageIndex(), 1);
    frames(30);
    EXPECT_EQ(view->getScrollOffset(), -640);

    swipe(150);   // back to the first page
    swipe(150);   // nothing before it
    frames(30);
    EXPECT_EQ(view->getCurrentPageIndex(), 0);
    EXPECT_EQ(view->getScrollOffset(), 0);
    // Only real changes are reported: neither the short swipe nor the one before the first page
    // adds an entry.
    EXPECT_EQ(turns, (std::vector<int>{1, 0}));
}

TEST_F(PageViewTest, ScrollToPageSetsTheIndexAtOnceAndSlidesThere) {
    view->scrollToPage(2);
    EXPECT_EQ(view->getCurrentPageIndex(), 2);
    EXPECT_EQ(turns, (std::vector<int>{2}));
    // Five frames catch the slide midway, between 0 and -1280, which is two pages of 640.
    frames(5);
    EXPECT_TRUE(view->isScrolling());
    EXPECT_LT(view->getScrollOffset(), 0);
    EXPECT_GT(view->getScrollOffset(), -1280);
    frames(20);
    EXPECT_FALSE(view->isScrolling());
    EXPECT_EQ(view->getScrollOffset(), -1280);
    view->scrollToPage(2);   // no change, no event
    view->scrollToPage(9);   // past the end: the last page
    EXPECT_EQ(turns, (std::vector<int>{2}));
}

TEST_F(PageViewTest, TheShownListenerHearsEachPageComeIntoViewAndLeave) {
    std::vector<std::pair<int, bool>> heard;
    view->setPageShownListener([&](int page, bool shown) { heard.emplace_back(page, shown); });
    using Heard = std::vector<std::pair<int, bool>>;
    EXPECT_EQ(heard, (Heard{{0, true}, {1, false}, {2, false}})) << "every page once when set";
    // Setting the listener already called it for the three pages, so those calls are dropped
    // before the scroll is watched.
    heard.clear();
    view->scrollToPage(2); // slides past page 1
    frames(30);
    // The order counts: a page is reported as shown before the one it pushes out is reported as
    // hidden.
    EXPECT_EQ(heard, (Heard{{1, true}, {0, false}, {2, true}, {1, false}}));
    heard.clear();
    view->setCurrentPageIndex(2);
    EXPECT_TRUE(heard.empty()) << "nothing changed";
}

TEST_F(PageViewTest, WithTouchDisabledSwipesAreIgnoredButPageWidgetsWork) {
    view->setTouchEnabled(false);
    swipe(-300);
    frames(30);
    EXPECT_EQ(view->getCurrentPageIndex(), 0);
    EXPECT_TRUE(turns.empty());
    tap({320, 300});   // the button on the first page
    EXPECT_EQ(buttonTaps, 1);
}

TEST_F(PageViewTest, PageWidgetsHearFirstAndTheViewSwallowsTheRest) {
    int behind = 0;
    auto l = eng::TouchListener::create();
    l->onBegan = [&](const eng::Touch&) { ++behind; return true; };
    engine->director().touches().addListener(l, 1);
    tap({320, 300});     // the button, in front of the view
    tap({100, 150});     // the view itself
    tap({100, 700});     // above the view
    EXPECT_EQ(buttonTaps, 1);
    // Only the tap at y 700 gets past, since the view ends at y 500.
    EXPECT_EQ(behind, 1);
}

TEST(LoadingBar, PercentIsClampedAndTheSizeIsTheWholePicture) {
    eng::HeadlessOptions o;
    o.assets = TAPSTORY_TEST_DATA "/engine_ui";
    auto engine = eng::makeHeadlessEngine(o);
    const struct {
        // The setter and create() must clamp alike: -5 becomes 0, 101 becomes 100, and 42.5 passes
        // unrounded.
        float in, out;
    } cases[] = {{-5, 0}, {0, 0}, {42.5f, 42.5f}, {100, 100}, {101, 100}, {150, 100}};
    auto bar = eng::ui::LoadingBar::create("ui/bar.png");
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->getPercent(), 0) << "empty unless told";
    EXPECT_EQ(bar->getContentSize(), Size(200, 20));
    for (const auto& c : cases) {
        bar->setPercent(c.in);
        EXPECT_EQ(bar->getPercent(), c.out) << "set " << c.in;
        EXPECT_EQ(eng::ui::LoadingBar::create("ui/bar.png", c.in)->getPercent(), c.out) << "created with " << c.in;
    }
    EXPECT_EQ(bar->getContentSize(), Size(200, 20)) << "the fill never changes the size";
}

} // namespace
