#pragma once
// A full-screen picture book laid over a screen: tutorial pictures leafed through by swiping or
// with the arrows, and a close button. Outside the help screen a book of several pages can only be
// closed on its last page. Closing sends the close event to the screen that opened it; a book of
// the home screen is marked read when it closes, and closing tutorial 5 there on iPhone or iPad
// grants the tutorial reward with that mark.
//
// A screen opens one with
//     isTutorial = true;
//     Tutorial::showTutorial(this, 5, 1, events::TUTORIAL_CLOSED);
// and clears isTutorial when eventFromView receives events::TUTORIAL_CLOSED ("onTutorial1").
#include "engine/menu.h"
#include "engine/node.h"
#include "engine/widgets.h"

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

class Base;

class Tutorial : public eng::Node {
public:
    static constexpr int TUTORIAL_Z = 66666666;
    static constexpr int TUTORIAL_TAG = 888888;   // child of the screen
    static constexpr int CLOSE_ITEM_TAG = 0;      // the close button's item
    static constexpr int NEXT_TAG = 504;
    static constexpr int PREV_TAG = 503;
    static constexpr float SCROLL_THRESHOLD = 50;  // swipe distance that turns a page
    static constexpr float PAGE_DOTS_Y = 248;      // the row of page dots, inside the card's foot
    static constexpr float PAGE_DOT_SPACING = 30;
    static constexpr eng::Color3B PAGE_DOT_CURRENT{240, 104, 156};
    static constexpr eng::Color3B PAGE_DOT_OTHER{232, 208, 220};

    // Opens tutorial `tutorialId` with `pageCount` pages over `screen`; `closeEvent` ("" for
    // none) goes to the screen's eventFromView when the book closes. Returns the tutorial, owned
    // by the screen.
    static Tutorial* showTutorial(Base* screen, int tutorialId, int pageCount, const std::string& closeEvent);
    // The tutorial on top of a screen, or null.
    static Tutorial* of(const Base* screen);
    // The picture of page `page` (from 1) of a tutorial.
    static std::string pagePicture(int tutorialId, int page);

    static eng::Ptr<Tutorial> create() { return eng::make<Tutorial>(); }
    bool init() override;
    const char* kind() const override { return "Tutorial"; }

    // Builds the book: pages, close button, arrows.
    void setUpTutorial(int tutorialId);
    // The page view turned a page.
    void pageviewCallBack(eng::ui::PageView* sender);
    // The arrows' touch events: the page turns as soon as an arrow is touched.
    void touchEvent(eng::Node* sender, eng::ui::TouchPhase type);
    // The close button.
    void menu1Callback(eng::Node* sender);

    // {id, page (from 1), pages, closeEnabled}, for dumps.
    void dump(nlohmann::json& out) const;
    int currentPage() const; // from 0
    bool isCloseEnabled() const;
    // The page dots, one a page (none for a one-page book), left to right.
    const std::vector<eng::Weak<eng::Sprite>>& pageDots() const { return pageDots_; }

    eng::Size visibleSize;
    // The book's children, held weakly: each use checks that the child is still there.
    eng::Weak<eng::Menu> closeButton;
    int tutorialId = 0;
    int pageCount = 1;
    std::string closeEvent;
    eng::Weak<eng::ui::Button> nextButton;
    eng::Weak<eng::ui::Button> prevButton;
    eng::Weak<eng::ui::PageView> pageView;
    Base* screen = nullptr; // the screen the book lies over, its parent (not owned)

private:
    void setCloseEnabled(bool on);
    // Marks page `page` (from 0) as the current one among the dots.
    void showPageDot(int page);
    // Slides to page `page` (from 0) and marks its dot.
    void turnTo(int page);
    // Closed on the home screen: the tutorial is marked read, with tutorial 5's reward.
    void storeCompletion();
    // Tutorial 5 closed on the home screen on iPhone or iPad: the reward popup and +10 items.
    void grantCompletionReward();

    std::vector<eng::Weak<eng::Sprite>> pageDots_;
};
