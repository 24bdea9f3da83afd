/*
 * Lays a book of full-screen picture pages over a screen, as a child node of that screen.
 * Construction fixes the page count first and then builds the pages, arrows, dots and close button
 * from it. Arrow presses and the page view's own events both update the arrows and dots, but only
 * the page view's event unlocks a locked close button. Closing detaches the book, then notifies
 * the screen, and last records the tutorial as finished if the screen is the home screen.
 */
#include "scenes/Tutorial.h"

#include "core/Assets.h"
#include "core/PopupParams.h"
#include "core/SceneManager.h"
#include "core/SoundManager.h"
#include "core/Utility.h"
#include "data/AppData.h"
#include "data/PlayerData.h"
#include "engine/director.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/store.h"
#include "scenes/Base.h"

#include <nlohmann/json.hpp>
#include <string_view>

namespace {

constexpr eng::Color3B kGrey{40, 40, 40};
constexpr eng::Color4B kPageDim{30, 30, 30, 170};
constexpr int kCloseZ = 999999;
constexpr int kPageDotZ = 3;
constexpr float kOtherDotScale = 0.75f;
constexpr int kRewardTutorial = 5;
// The popup text in grantCompletionReward spells out this +10 by hand, so change both together.
constexpr int kRewardItems = 10;

// touchEvent greys an arrow on Began and may hide it in the same call, which is why hiding also
// resets the colour.
void setArrowVisible(const eng::Weak<eng::ui::Button>& weakArrow, bool visible) {
    auto arrow = weakArrow.lock();
    if (!arrow) return;
    arrow->setVisible(visible);
    if (!visible) arrow->setColor(eng::Color3B::white()); // never comes back tinted
}

} // namespace

// The page count and close event must be set before setUpTutorial, which reads the count. A count
// below 1 becomes 1, so the last page index is never negative. The screen's child list keeps the
// tutorial alive; the returned pointer does not own it. A null screen gives null.
Tutorial* Tutorial::showTutorial(Base* screen, int tutorialId, int pageCount, const std::string& closeEvent) {
    if (!screen) return nullptr;
    auto tutorial = create();
    tutorial->screen = screen;
    tutorial->pageCount = pageCount < 1 ? 1 : pageCount;
    tutorial->closeEvent = closeEvent;
    tutorial->setUpTutorial(tutorialId);
    screen->addChild(tutorial, TUTORIAL_Z, TUTORIAL_TAG);
    return tutorial.get();
}

Tutorial* Tutorial::of(const Base* screen) {
    if (!screen) return nullptr;
    // Of two open at once, the one added last is drawn on top.
    Tutorial* top = nullptr;
    // The loop runs to the end so that a later match replaces an earlier one. The cast drops a
    // child that has the tag but is another kind of node.
    for (const auto& child : screen->getChildren())
        if (child->getTag() == TUTORIAL_TAG)
            if (auto* t = dynamic_cast<Tutorial*>(child.get())) top = t;
    return top;
}

std::string Tutorial::pagePicture(int tutorialId, int page) {
    return assets::tutorialPage(tutorialId, page);
}

bool Tutorial::init() {
    if (!eng::Node::init()) return false;
    // setUpTutorial lays everything out from this size, so it has to be known before that call.
    visibleSize = eng::engine().director().getVisibleSize();
    return true;
}

void Tutorial::setUpTutorial(int id) {
    tutorialId = id;
    const float w = visibleSize.width, h = visibleSize.height;

    auto view = eng::ui::PageView::create();
    view->setTouchEnabled(true);
    view->setContentSize({w, h});
    view->setCustomScrollThreshold(SCROLL_THRESHOLD);
    addChild(view);
    pageView = view;

    eng::Menu* close = Utility::createCloseButton(
        this, assets::path(assets::Picture::CloseButton), assets::path(assets::Picture::CloseButton),
        [this](eng::Node* sender) { menu1Callback(sender); }, kCloseZ, CLOSE_ITEM_TAG);
    close->setPosition(w / 2, 135);
    closeButton = std::static_pointer_cast<eng::Menu>(close->self());
    // Outside the help screen a book of several pages must be read to its end.
    if (pageCount != 1 && AppData::getInt(SAVED_KEY_NOW_SCENE) != SceneManager::SCENE_HELP) setCloseEnabled(false);

    for (int i = 0; i < pageCount; ++i) {
        auto page = eng::ui::Layout::create();
        page->setContentSize({w, h});
        auto dim = eng::LayerColor::create(kPageDim, w, h);
        dim->setIgnoreAnchorPointForPosition(false);
        dim->setAnchorPoint({0.5f, 0.5f});
        dim->setPosition(w / 2, h / 2);
        page->addChild(dim);
        // Page indexes start at 0 but picture numbers at 1: index 0 shows picture 1.
        auto picture = eng::ui::ImageView::create(pagePicture(tutorialId, i + 1));
        picture->setPosition(w / 2, h / 2);
        page->addChild(picture);
        view->insertPage(page, i);
    }

    auto next = eng::ui::Button::create(assets::path(assets::Picture::PageArrow),
                                        assets::path(assets::Picture::PageArrow));
    next->setPosition(540, 500);
    next->setTouchEnabled(true);
    next->addTouchEventListener([this](eng::Node* sender, eng::ui::TouchPhase type) { touchEvent(sender, type); });
    addChild(next, 1, NEXT_TAG);
    nextButton = next;
    if (pageCount == 1) next->setVisible(false);

    auto prev = eng::ui::Button::create(assets::path(assets::Picture::PageArrow),
                                        assets::path(assets::Picture::PageArrow));
    // The negative x scale mirrors the same arrow picture to point the other way.
    prev->setScale(-1, 1);
    prev->setPosition(100, 500);
    prev->setVisible(false);
    prev->setTouchEnabled(true);
    prev->addTouchEventListener([this](eng::Node* sender, eng::ui::TouchPhase type) { touchEvent(sender, type); });
    addChild(prev, 2, PREV_TAG);
    prevButton = prev;

    // The book draws its own page dots: the pictures are shared between books of different lengths.
    if (pageCount > 1) {
        for (int i = 0; i < pageCount; ++i) {
            auto dot = eng::Sprite::create(assets::path(assets::Picture::PageDot));
            // Centres the row of dots on the screen: with 4 pages the offsets are -1.5, -0.5, 0.5
            // and 1.5 times the spacing.
            dot->setPosition(w / 2 + (static_cast<float>(i) - static_cast<float>(pageCount - 1) / 2) * PAGE_DOT_SPACING,
                             PAGE_DOTS_Y);
            pageDots_.push_back(dot);
            addChild(dot, kPageDotZ);
        }
        showPageDot(0);
    }

    view->addEventListener([this](eng::ui::PageView* sender) { pageviewCallBack(sender); });
}

void Tutorial::showPageDot(int page) {
    // A one-page book has no dots, so this loop does nothing there.
    for (std::size_t i = 0; i < pageDots_.size(); ++i) {
        auto dot = pageDots_[i].lock();
        if (!dot) continue;
        const bool current = static_cast<int>(i) == page;
        dot->setColor(current ? PAGE_DOT_CURRENT : PAGE_DOT_OTHER);
        dot->setScale(current ? 1.0f : kOtherDotScale);
    }
}

void Tutorial::setCloseEnabled(bool on) {
    auto close = closeButton.lock();
    if (!close) return;
    close->setColor(on ? eng::Color3B::white() : kGrey);
    close->setEnabled(on);
}

bool Tutorial::isCloseEnabled() const {
    auto close = closeButton.lock();
    return close && close->isEnabled();
}

int Tutorial::currentPage() const {
    auto view = pageView.lock();
    return view ? view->getCurrentPageIndex() : 0;
}

void Tutorial::turnTo(int page) {
    if (auto view = pageView.lock()) view->scrollToPage(page);
    // The dots change at once, without waiting for the page view to report the new page.
    showPageDot(page);
}

void Tutorial::pageviewCallBack(eng::ui::PageView* sender) {
    const int i = sender ? sender->getCurrentPageIndex() : currentPage();
    eng::log::info("PageView Index:{}", i);
    showPageDot(i);
    // The last page is tested before the first because a one-page book is both: index 0 + 1 == 1
    // lands here, and the previous arrow stays hidden. Once enabled, the close button stays so
    // when the reader turns back.
    if (i + 1 == pageCount) {
        setCloseEnabled(true);
        setArrowVisible(nextButton, false);
        if (pageCount > 1) setArrowVisible(prevButton, true);
    } else if (i == 0) {
        setArrowVisible(prevButton, false);
        if (pageCount != 1) setArrowVisible(nextButton, true);
    } else {
        setArrowVisible(prevButton, true);
        setArrowVisible(nextButton, true);
    }
    eng::log::info("pageviewCallBack");
}

void Tutorial::touchEvent(eng::Node* sender, eng::ui::TouchPhase type) {
    auto* button = dynamic_cast<eng::ui::Button*>(sender);
    if (!button) return;
    switch (type) {
    case eng::ui::TouchPhase::Began: {
        SoundManager::playSE(assets::Sound::ButtonPositive);
        button->setColor(kGrey);
        const int last = pageCount - 1;
        if (button->getTag() == PREV_TAG) {
            // Both directions clamp to the book's ends. In a 3-page book, next from index 1 gives
            // 2, the last, and hides the next arrow; previous from index 1 gives 0 and hides the
            // previous one.
            const int to = std::max(0, currentPage() - 1);
            turnTo(to);
            if (to == 0) setArrowVisible(prevButton, false);
            setArrowVisible(nextButton, true);
        } else if (button->getTag() == NEXT_TAG) {
            const int to = std::min(last, currentPage() + 1);
            turnTo(to);
            if (to == last) setArrowVisible(nextButton, false);
            setArrowVisible(prevButton, true);
        }
        break;
    }
    case eng::ui::TouchPhase::Moved:
        break;
    case eng::ui::TouchPhase::Ended:
        eng::log::debug("TouchEventType::ENDED");
        button->setColor(eng::Color3B::white());
        break;
    case eng::ui::TouchPhase::Cancelled:
        button->setColor(eng::Color3B::white());
        break;
    }
}

void Tutorial::menu1Callback(eng::Node* /*sender*/) {
    // Closing removes the node from its parent, so a second tap ends here and neither the event
    // nor the completion is repeated.
    if (!getParent()) return; // already closed
    eng::log::info("Tutorial::menu1Callback");
    SoundManager::playSE(assets::Sound::ButtonNegative);
    // Removal can drop the last other reference, and the lines below still read members, so this
    // one holds the object until the function returns.
    auto keep = self();       // the screen's handler may do anything
    // Gone before the screen hears of it: the screen sees whether another tutorial is still open.
    removeFromParent();
    if (!closeEvent.empty() && screen) screen->eventFromView(closeEvent, nullptr);
    storeCompletion();
}

void Tutorial::storeCompletion() {
    // Wrapping in string_view compares the letters; two plain char pointers would compare
    // addresses.
    if (!screen || std::string_view(screen->screenName()) != "MainScene") return;
    // A tutorial of the home screen counts as read only now, so that one the app closed over is
    // shown again; tutorial 5's reward comes in the same transaction as that mark.
    eng::StoreGroup group(eng::engine().store());
    AppData::saveTutorialFinished(tutorialId);
    grantCompletionReward();
}

void Tutorial::grantCompletionReward() {
    // Other platforms and other tutorials get neither the popup nor the items.
    if (!Utility::isIos() || tutorialId != kRewardTutorial) return;
    auto p = PopupParams::create();
    p->message = "教程完成奖励\n\n道具最大出现数量+10♪";
    p->positiveLabel = "OK";
    p->buttonCount = 1;
    screen->showPopup(p.get());

    PlayerData* player = PlayerData::getInstance();
    player->enemyBornMaxCount += kRewardItems;
    // Dated back from now, so time measured from it starts at ITEM_CLOCK_SET_BACK instead of zero.
    player->lastItemBornTime = static_cast<int>(eng::engine().clock().now() - Base::ITEM_CLOCK_SET_BACK);
    PlayerData::save();
}

void Tutorial::dump(nlohmann::json& out) const {
    out = {{"id", tutorialId}, {"page", currentPage() + 1}, {"pages", pageCount}, {"closeEnabled", isCloseEnabled()}};
}
