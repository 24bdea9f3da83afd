/*
 * Builds a paged picture viewer in which PlayerData decides what is drawn black and which stories
 * open. init lays out the screen and then turns to the stored page; from then on the page view
 * reports pages coming and going, and showPage fills or empties them. The arrows turn the pages
 * through touchEvent, while the story button reads the current page from the page view.
 * selectedGalleryIds carries the page across scenes: menu2Callback writes it before leaving, and
 * init uses it once and sets it back to 0.
 */
#include "scenes/Gallery.h"

#include "core/Assets.h"
#include "core/PopupParams.h"
#include "core/SceneManager.h"
#include "core/SoundManager.h"
#include "core/Utility.h"
#include "data/PlayerData.h"
#include "engine/director.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/menu.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace {

// Two separate stacks share this list: room, body, face and alpaca are ordered inside a page's own
// layout, the others among the children of the screen. Changing kRoomZ therefore cannot move a
// room in front of an arrow.
constexpr int kBackgroundZ = 0;
constexpr int kPageViewZ = 2;
constexpr int kRoomZ = 3;
constexpr int kBodyZ = 4;
constexpr int kFaceZ = 5;
constexpr int kAlpacaZ = 6;
constexpr int kViewStoryZ = 7;
constexpr int kNextZ = 9;
constexpr int kPrevZ = 10;
constexpr int kHeaderZ = 11;
constexpr int kCloseZ = 12;

constexpr float kScrollThreshold = 50;
// Body and face are separate pictures placed with this same height and scale; giving one of them
// its own value would shift the face off the body.
constexpr float kFigureY = 550;
constexpr float kFigureScale = 0.6f;
constexpr float kAlpacaScale = 1.5f;
// Right of the figure, above the page arrow and below the header, wholly on the page.
constexpr eng::Vec2 kAlpacaAt{560, 800};
// The arrows stand at fixed positions, 220 to either side of x = 320, while the story button and
// the close button are centred from the visible width.
constexpr float kNextX = 540;
constexpr float kPrevX = 100;
constexpr float kViewStoryY = 235;
constexpr float kViewStoryCaptionY = 240;
constexpr float kCloseY = 145;
constexpr float kHeaderDrop = 15;

// Page 1 shows the second girl of the opening chapter in the shop street.
constexpr int kOpeningGirlPage = 1;
// Both ranges include their ends. Pages 3 and 4 get a face only, 5 to 8 a face and an alpaca, 9 an
// alpaca only, and the remaining pages neither.
constexpr int kFirstFacePage = 3, kLastFacePage = 8;
constexpr int kFirstAlpacaPage = 5, kLastAlpacaPage = 9;

// Behind every node: the touch sparkle hears each touch first and leaves it to the rest.
constexpr int kSparklePriority = -1;

constexpr eng::Color3B kSilhouette{0, 0, 0};
constexpr eng::Color3B kPressed{40, 40, 40};
constexpr eng::Color3B kWhite{255, 255, 255};

// Page numbers double as picture numbers except on page 1, which borrows the story's background.
// bodyPicture makes the same exception, so room and girl stay matched.
std::string roomPicture(int page) {
    return page == kOpeningGirlPage ? assets::storyBackground(assets::kOpeningGirlBackground)
                                    : assets::roomPicture(page);
}

std::string bodyPicture(int page) {
    return page == kOpeningGirlPage ? assets::bodyPicture(assets::kOpeningGirlBody)
                                    : assets::bodyPicture(page);
}

// Shared by body and face: with the same x, height, scale and colour, the two pictures line up and
// turn black together.
eng::Ptr<eng::Sprite> figurePicture(const std::string& path, float x, bool black) {
    auto s = eng::Sprite::create(path);
    s->setPosition(x, kFigureY);
    s->setScale(kFigureScale);
    if (black) s->setColor(kSilhouette);
    return s;
}

} // namespace

eng::Ptr<eng::Scene> Gallery::createScene() { return wrapInScene(create()); }

Gallery::~Gallery() {
    // Normally gone with onExit; a gallery dropped while it runs must not leave it behind.
    removeSparkleListener();
}

void Gallery::removeSparkleListener() {
    // A fixed-priority listener outlives its screen unless it is taken away (the engine may be
    // tearing down its scenes, with nobody left to tell).
    eng::Engine* e = eng::Engine::current();
    if (sparkleListener_ && e && e->directorIfAlive()) e->director().touches().removeListener(sparkleListener_.get());
    // Clearing the pointer makes a second call harmless, as when the destructor follows onExit,
    // and lets onEnter register a new listener if the screen is entered again.
    sparkleListener_.reset();
}

// With charaId 4 and the game not cleared, pages 0 to 4 are in colour and 5 onwards are black.
// Once gameClear is set no page is black.
bool Gallery::isSilhouette(int page) {
    const PlayerData* p = PlayerData::getInstance();
    return !p->gameClear && p->charaId < page;
}

// Goes by storyId where the figure goes by charaId, so one page can mix the two: with charaId 6
// and storyId 5, page 6 shows the girl in colour beside a black alpaca.
bool Gallery::isAlpacaSilhouette(int page) {
    const PlayerData* p = PlayerData::getInstance();
    return !p->gameClear && p->storyId < page;
}

// Leaves gameClear out, unlike the silhouette tests: after a clear with charaId 4, page 7 is drawn
// in colour and its story is still locked.
bool Gallery::isUnlocked(int page) { return PlayerData::getInstance()->charaId >= page; }

bool Gallery::init() {
    if (!Base::init()) return false;
    setUpUi();
    PlayerData* player = PlayerData::getInstance();
    // Must follow setUpUi, since turnTo does nothing until the page view exists.
    turnTo(player->selectedGalleryIds);
    // The stored page serves one opening only. Resetting and saving it makes the next ordinary
    // visit start at page 0.
    player->selectedGalleryIds = 0;
    PlayerData::save();
    return true;
}

void Gallery::onEnter() {
    Base::onEnter();
    // Guards against registering twice when the screen is entered with its listener still in
    // place; two listeners would draw every sparkle double.
    if (sparkleListener_) return;
    // The page view in front claims and swallows the touches on it, so a listener bound to this
    // screen would never hear a swipe. A fixed priority below 0 hears every touch before any
    // node; it claims the touch (so that its moves come too) without swallowing it, so the
    // buttons, the menus and the page view still get theirs.
    sparkleListener_ = eng::TouchListener::create();
    sparkleListener_->setSwallowTouches(false);
    sparkleListener_->onBegan = [this](const eng::Touch& t) {
        touchEffect(t.getLocation());
        return true;
    };
    // Both callbacks hold a bare pointer to this screen, which is why the listener has to be
    // removed before the screen goes away.
    sparkleListener_->onMoved = [this](const eng::Touch& t) { touchEffect(t.getLocation()); };
    eng::engine().director().touches().addListener(sparkleListener_, kSparklePriority);
}

void Gallery::onExit() {
    removeSparkleListener();
    Base::onExit();
}

void Gallery::setUpUi() {
    const float w = visibleSize.width, h = visibleSize.height;

    auto bg = eng::Sprite::create(assets::path(assets::Picture::GalleryBackground));
    // Hung from the top edge by its top centre, so a picture taller than the screen loses its
    // lower part and not its upper one.
    bg->setAnchorPoint({0.5f, 1});
    bg->setPosition(w / 2 + visibleOrigin.x, h);
    addChild(bg, kBackgroundZ);

    auto pages = eng::ui::PageView::create();
    pages->setContentSize({w, h});
    pages->setTouchEnabled(true);
    pages->setCustomScrollThreshold(kScrollThreshold);
    // Empty layouts give every index a page to scroll to before any picture is loaded; the layouts
    // stay for the life of the view and only their contents change.
    for (int i = 0; i < PAGE_COUNT; ++i) pages->insertPage(eng::ui::Layout::create(), i);
    // Each page holds a room and a figure of some 3 MB each: only the pages in view hold theirs
    // (those left go to the picture cache, which keeps the most recent within its bound).
    pageView = pages;
    // Set after pageView, because showPage finds the layout through that reference and would leave
    // the page blank without it. It also has to be in place before init calls turnTo, so that the
    // first page's showing is heard.
    pages->setPageShownListener([this](int page, bool shown) { showPage(page, shown); });
    addChild(pages, kPageViewZ);

    auto viewStory = eng::MenuItemImage::create(assets::path(assets::Picture::ViewStoryButton),
                                                assets::path(assets::Picture::ViewStoryButtonPressed),
                                                [this](eng::Node* sender) { menu2Callback(sender); });
    viewStory->setAnchorPoint({0.5f, 0.5f});
    auto viewStoryMenu = eng::Menu::create({viewStory});
    viewStoryMenu->setAnchorPoint({0, 0});
    viewStoryMenu->setPosition(w / 2, kViewStoryY);
    addChild(viewStoryMenu, kViewStoryZ);

    auto caption = Utility::getCommonLbl(40);
    caption->setString("查看故事");
    // Makes the label's position honour the anchor set next, so the text is centred on the point.
    caption->setIgnoreAnchorPointForPosition(false);
    caption->setAnchorPoint({0.5f, 0.5f});
    // The caption is a sibling of the button's menu, not a child of the button, so moving one
    // means moving the other: 240 here goes with 235 for the menu.
    caption->setPosition(w / 2, kViewStoryCaptionY);
    addChild(caption, kViewStoryZ);

    // One handler serves both arrows and tells them apart by tag; anything not tagged PREV_TAG
    // counts as the next arrow.
    const auto arrowEvents = [this](eng::Node* sender, eng::ui::TouchPhase phase) { touchEvent(sender, phase); };
    auto next = eng::ui::Button::create(assets::path(assets::Picture::PageArrow),
                                        assets::path(assets::Picture::PageArrow));
    next->setPosition(kNextX, h / 2);
    next->addTouchEventListener(arrowEvents);
    nextButton = next;
    addChild(next, kNextZ, NEXT_TAG);

    auto prev = eng::ui::Button::create(assets::path(assets::Picture::PageArrow),
                                        assets::path(assets::Picture::PageArrow));
    // The same arrow picture mirrored, so that it points left.
    prev->setScale(-1, 1);
    prev->setPosition(kPrevX, h / 2);
    prev->addTouchEventListener(arrowEvents);
    prevButton = prev;
    addChild(prev, kPrevZ, PREV_TAG);

    auto header = eng::Sprite::create(assets::path(assets::Picture::GalleryHeader));
    header->setAnchorPoint({0, 1});
    header->setPosition(0, h - kHeaderDrop);
    addChild(header, kHeaderZ);

    eng::Menu* close = Utility::createCloseButton(
        this, assets::path(assets::Picture::CloseButton), assets::path(assets::Picture::CloseButtonPressed),
        [this](eng::Node* sender) { menu1Callback(sender); }, kCloseZ, CLOSE_ITEM_TAG);
    close->setPosition(w / 2, kCloseY);
}

// Safe to call repeatedly: a page already filled is left alone, so no second set of sprites is
// stacked on it. A vanished page view or an unknown page is ignored.
void Gallery::showPage(int page, bool shown) {
    auto pages = pageView.lock();
    eng::ui::Layout* layout = pages ? pages->getPage(page) : nullptr;
    if (!layout) return;
    if (!shown)
        layout->removeAllChildren();
    else if (layout->getChildren().empty())
        fillPage(*layout, page);
}

void Gallery::fillPage(eng::ui::Layout& layout, int page) const {
    const float w = visibleSize.width;

    auto room = eng::Sprite::create(roomPicture(page));
    room->setAnchorPoint({0, 0});
    room->setPosition(0, 0);
    layout.addChild(room, kRoomZ);

    // Applies to body and face only; the room behind them keeps its colours even on a page not
    // reached yet.
    const bool black = isSilhouette(page);
    layout.addChild(figurePicture(bodyPicture(page), w / 2, black), kBodyZ);
    if (page >= kFirstFacePage && page <= kLastFacePage)
        layout.addChild(figurePicture(assets::facePicture(assets::kVisitorFace), w / 2, black), kFaceZ);

    if (page >= kFirstAlpacaPage && page <= kLastAlpacaPage) {
        auto alpaca = eng::Sprite::create(assets::path(assets::Picture::Alpaca));
        alpaca->setScale(kAlpacaScale);
        alpaca->setPosition(kAlpacaAt);
        if (isAlpacaSilhouette(page)) alpaca->setColor(kSilhouette);
        layout.addChild(alpaca, kAlpacaZ);
    }
}

void Gallery::turnTo(int page) {
    auto pages = pageView.lock();
    if (!pages) return;
    // A stored number outside the pages lands on the nearest end: with eleven pages, 14 becomes 10
    // and -1 becomes 0.
    page = std::clamp(page, 0, lastPage);
    pages->scrollToPage(page);
    if (auto prev = prevButton.lock()) prev->setVisible(page != 0);
    if (auto next = nextButton.lock()) next->setVisible(page != lastPage);
}

void Gallery::menu1Callback(eng::Node* sender) {
    SoundManager::playSE(assets::Sound::ButtonNegative);
    if (sender && sender->getTag() == CLOSE_ITEM_TAG)
        SceneManager::gotoScene(SceneManager::SCENE_MAIN, SceneManager::SCENE_GALLERY);
}

// The sender says nothing about the page, so the index comes from the page view, falling back to 0
// if the view is gone.
void Gallery::menu2Callback(eng::Node* /*sender*/) {
    SoundManager::playSE(assets::Sound::ButtonPositive);
    auto pages = pageView.lock();
    const int page = pages ? pages->getCurrentPageIndex() : 0;
    eng::log::info("tag:{}", page);
    // Reached characters only; a clear shows every picture but opens no story early.
    if (!isUnlocked(page)) {
        auto popup = PopupParams::create();
        popup->message = "这个故事还没有被解放";
        popup->positiveLabel = "OK";
        popup->buttonCount = 1;
        showPopup(popup);
        return;
    }
    // Stored and saved before the scene change; init reads this same number to reopen the gallery
    // on the page just left.
    PlayerData::getInstance()->selectedGalleryIds = page;
    PlayerData::save();
    SceneManager::gotoScene(SceneManager::SCENE_STORY, SceneManager::SCENE_GALLERY);
}

void Gallery::touchEvent(eng::Node* sender, eng::ui::TouchPhase type) {
    if (!sender) return;
    switch (type) {
    case eng::ui::TouchPhase::Began: {
        SoundManager::playSE(assets::Sound::ButtonPositive);
        sender->setColor(kPressed);
        auto pages = pageView.lock();
        if (!pages) return;
        // The page turns as the arrow is pressed; the arrow of an end hides there.
        const int current = pages->getCurrentPageIndex();
        const bool left = sender->getTag() == PREV_TAG;
        // The clamp keeps a press at an end on that page. From page 9 of 0 to 10, the next arrow
        // gives 10 and hides itself, and the previous arrow is shown.
        const int page = std::clamp(left ? current - 1 : current + 1, 0, lastPage);
        pages->scrollToPage(page);
        if (left) {
            if (auto prev = prevButton.lock(); prev && page == 0) prev->setVisible(false);
            // Any step left leaves at least one page to the right, so the opposite arrow can be
            // shown without a test; the other branch mirrors this.
            if (auto next = nextButton.lock()) next->setVisible(true);
        } else {
            if (auto next = nextButton.lock(); next && page == lastPage) next->setVisible(false);
            if (auto prev = prevButton.lock()) prev->setVisible(true);
        }
        break;
    }
    case eng::ui::TouchPhase::Ended:
        eng::log::debug("TouchEventType::ENDED");
        sender->setColor(kWhite);
        break;
    // Only the colour is restored when the finger slides off: the page turned at Began and stays
    // turned.
    case eng::ui::TouchPhase::Cancelled:
        sender->setColor(kWhite);
        break;
    case eng::ui::TouchPhase::Moved:
        break;
    }
}

void Gallery::dumpScreen(nlohmann::json& out) const {
    Base::dumpScreen(out);
    auto pages = pageView.lock();
    auto prev = prevButton.lock();
    auto next = nextButton.lock();
    out["page"] = pages ? pages->getCurrentPageIndex() : 0;
    out["prevVisible"] = prev && prev->isVisible();
    out["nextVisible"] = next && next->isVisible();
    // Worked out from the player's progress for every page, not read from the sprites, since pages
    // out of view have none. Before a clear the two lists are equal; after it silhouettes is empty
    // while locked may not be.
    nlohmann::json silhouettes = nlohmann::json::array(), locked = nlohmann::json::array();
    for (int i = 0; i < PAGE_COUNT; ++i) {
        if (isSilhouette(i)) silhouettes.push_back(i);
        if (!isUnlocked(i)) locked.push_back(i);
    }
    out["silhouettes"] = std::move(silhouettes);
    out["locked"] = std::move(locked);
}
