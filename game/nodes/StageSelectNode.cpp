/*
 * Builds a page of pictures, labels and two buttons once, from the player data as it stands at
 * init, and afterwards shows or hides it as a whole through the root layer. A later change of
 * story or experience therefore does not reach the labels of a panel already built. Both buttons
 * report to touchEvent, which tells them apart by tag and acts when the touch ends: cancel closes
 * the panel, start has startTapped hand a popup to owner. owner is not set here and must come from
 * outside; without it start does nothing.
 */
#include "nodes/StageSelectNode.h"

#include "core/Assets.h"
#include "core/EventNames.h"
#include "core/PopupParams.h"
#include "core/Screen.h"
#include "core/SoundManager.h"
#include "core/Utility.h"
#include "data/AppData.h"
#include "data/CSVLoader.h"
#include "data/PlayerData.h"
#include "engine/director.h"
#include "engine/engine.h"
#include "engine/log.h"

#include <fmt/format.h>

namespace {

// Drawing order inside the page, except kNaviZ: the hand is a child of the root, where the page
// view sits at 0.
constexpr int kShadeZ = 1;
constexpr int kFrameZ = 2;
constexpr int kEnemyZ = 3;
constexpr int kProgressZ = 5;
constexpr int kTitleZ = 6;
constexpr int kButtonZ = 9;
constexpr int kNaviZ = 10;
constexpr int kHeavenStoryId = 11;
constexpr int kProgressSize = 30;
constexpr int kTitleMaxSize = 56;
constexpr int kTitleMinSize = 20;
constexpr float kTitleOutline = 5;

// Steps the label's font down until its text is no wider than `width` (a long name, a long B).
void shrinkToWidth(eng::Label& label, float width) {
    const std::string font = label.font().file;
    // Measures again after each step of 2, so 56 goes to 54, 52 and so on. It stops at 20 even if
    // the text is still too wide; the last step is taken at size 22.
    for (float size = label.font().size; size > kTitleMinSize && label.getContentSize().width > width; size -= 2)
        label.setFont(font, size - 2);
}

// Sets the label's box to the plate and centres its one line in it: the line is the plate's
// height, which holds the letters whole.
void placeOnPlate(eng::Label& label, const eng::Rect& plate, eng::HAlign align) {
    label.setLineHeight(plate.size.height);
    label.setDimensions(plate.size.width, plate.size.height);
    label.setAlignment(align, eng::VAlign::Center);
    label.setPosition(plate.origin);
}
constexpr int kReviewStoryId = 3;

} // namespace

bool StageSelectNode::init() {
    if (!eng::Node::init()) return false;
    visibleSize = eng::engine().director().getVisibleSize();
    setUpSelectView();
    hideStageSelectView();
    return true;
}

void StageSelectNode::setUpSelectView() {
    const PlayerData& pd = *PlayerData::getInstance();
    const float w = visibleSize.width, h = visibleSize.height;

    auto root = eng::LayerColor::create({0, 0, 0, 0}, w, h);
    // The root is centred on this node's origin, so the panel reaches half its width and height to
    // each side of the point where the node is placed.
    root->setIgnoreAnchorPointForPosition(false);
    root->setAnchorPoint({0.5f, 0.5f});
    root->setPosition(0, 0);
    rootView = root;
    addChild(root, 0);

    auto pages = eng::ui::PageView::create();
    pages->setContentSize({w, h});
    pageView = pages;
    root->addChild(pages, 0);

    // In other cases tutorialNavi stays empty, which touchEvent allows for.
    if (pd.storyId == 0 && !AppData::isTutorialFinished(1)) {
        auto navi = Utility::createTutorialNavi({500, 345}, 180, true);
        tutorialNavi = navi;
        root->addChild(navi, kNaviZ);
    }

    auto page = eng::ui::Layout::create();
    page->setContentSize({w, h});

    auto shade = eng::LayerColor::create({30, 30, 30, 100}, w, h);
    shade->setIgnoreAnchorPointForPosition(false);
    shade->setAnchorPoint({0.5f, 0.5f});
    shade->setPosition(w / 2, h / 2);
    page->addChild(shade, kShadeZ);

    auto frame = eng::ui::ImageView::create(assets::path(assets::Picture::StagePanel));
    frame->setPosition(w / 2, h / 2);
    page->addChild(frame, kFrameZ);

    auto enemy = eng::ui::ImageView::create(assets::enemyPicture(pd.storyId, 1));
    enemy->setPosition(w / 2, 660);
    page->addChild(enemy, kEnemyZ);

    auto progress = Utility::getCommonLbl(kProgressSize);
    progress->setString(fmt::format("{} / {}", pd.exp, pd.needExp));
    progress->setAnchorPoint({1, 0.5f});
    placeOnPlate(*progress, PROGRESS_BOX, eng::HAlign::Right);
    progressLabel = progress;
    page->addChild(progress, kProgressZ);

    // The stage's name (heaven's stage is named after B), as large as the title band allows.
    auto title = Utility::getCommonLbl(kTitleMaxSize);
    // Otherwise storyId itself is the row number in enemy.csv and column 1 holds the name.
    if (pd.storyId == kHeavenStoryId) {
        title->setString(pd.charaBName);
    } else {
        const CsvTable enemies = CSVLoader::get("enemy.csv");
        title->setString(CSVLoader::cell(CSVLoader::row(enemies, static_cast<std::size_t>(pd.storyId)), 1));
    }
    title->enableOutline({0, 0, 0, 255}, kTitleOutline);
    title->setAnchorPoint({0.5f, 0.5f});
    // The outline adds 5 on each side, so the letters get 500 - 2 * 5 = 490. This comes before
    // placeOnPlate gives the label fixed dimensions, while the measured width is still that of the
    // text.
    shrinkToWidth(*title, TITLE_BAND.size.width - 2 * kTitleOutline);
    placeOnPlate(*title, TITLE_BAND, eng::HAlign::Center);
    titleLabel = title;
    page->addChild(title, kTitleZ);

    auto start = eng::ui::Button::create(assets::path(assets::Picture::StartButton),
                                         assets::path(assets::Picture::StartButtonPressed));
    start->setPosition(w / 2, 340);
    // The listener holds a bare this. It relies on the button, a descendant of this node, not
    // outliving the panel.
    start->addTouchEventListener([this](eng::Node* sender, eng::ui::TouchPhase phase) { touchEvent(sender, phase); });
    page->addChild(start, kButtonZ, START_TAG);

    auto cancel = eng::ui::Button::create(assets::path(assets::Picture::CancelButton),
                                          assets::path(assets::Picture::CancelButtonPressed));
    cancel->setPosition(w / 2, 250);
    cancel->addTouchEventListener([this](eng::Node* sender, eng::ui::TouchPhase phase) { touchEvent(sender, phase); });
    page->addChild(cancel, kButtonZ, CANCEL_TAG);

    pages->insertPage(page, 0);
    setStageSelectView();
}

void StageSelectNode::setStageSelectView() {
    // The view holds a single page, so a swipe has nowhere to go.
    if (auto pages = pageView.lock()) pages->setTouchEnabled(false);
}

void StageSelectNode::showStageSelectView() {
    setStageSelectView();
    if (auto root = rootView.lock()) root->setVisible(true);
}

void StageSelectNode::hideStageSelectView() {
    if (auto root = rootView.lock()) root->setVisible(false);
}

bool StageSelectNode::isShowing() const {
    auto root = rootView.lock();
    // A root that is gone counts as hidden.
    return root && root->isVisible();
}

void StageSelectNode::touchEvent(eng::Node* sender, eng::ui::TouchPhase type) {
    if (!sender) return;
    const bool isCancel = sender->getTag() == CANCEL_TAG;
    switch (type) {
    case eng::ui::TouchPhase::Began: {
        // The positive sound plays on touching down; cancel plays its own sound later, when the
        // touch ends. Touching either button also puts the tutorial hand away.
        if (!isCancel) SoundManager::playSE(assets::Sound::ButtonPositive);
        auto navi = tutorialNavi.lock();
        if (!AppData::isTutorialFinished(1) && navi && navi->isVisible()) navi->setVisible(false);
        break;
    }
    case eng::ui::TouchPhase::Ended:
        eng::log::debug("TouchEventType::ENDED");
        eng::log::info("pd->storyId:{}", PlayerData::getInstance()->storyId);
        if (isCancel) {
            cancel();
        } else if (sender->getTag() == START_TAG) {
            startTapped();
        }
        break;
    case eng::ui::TouchPhase::Cancelled:
        sender->setColor(eng::Color3B::white());
        break;
    case eng::ui::TouchPhase::Moved:
        break;
    }
}

void StageSelectNode::cancel() {
    SoundManager::playSE(assets::Sound::ButtonNegative);
    hideStageSelectView();
    setStageSelectView();
    // Counterpart of Status::touchEvent, which clears this flag before it asks for the stage
    // panel. Without this line the stage button would stay dead after a cancel.
    if (owner) owner->isMenuEnabled = true;
}

void StageSelectNode::startTapped() {
    if (!owner) return;
    const PlayerData& pd = *PlayerData::getInstance();
    auto popup = PopupParams::create();
    // The order of the cases matters: stamina is tested first, so at story 3 with no experience
    // and stamina 0 the player gets the one-button notice and not the review offer.
    if (pd.stamina <= 0) {
        popup->buttonCount = 1;
        popup->message = fmt::format("可恶!!体力不够了!!\n\n点击{}回复体力吧！", pd.charaBName);
        popup->positiveLabel = "关闭";
    } else if (Utility::isAndroid() && !Utility::storePageUrl().empty() && pd.storyId == kReviewStoryId &&
               pd.exp == 0 && !AppData::getBool(SAVED_KEY_REVIEWD)) {
        popup->title = "★★只有现在★★";
        popup->message = "道具出现数提升活动\n\n评价之后能够让\n道具的最大\n出现数量+10！★";
        popup->positiveLabel = "评价";
        popup->positiveEvent = events::REVIEW;
        popup->negativeLabel = "关闭";
        // Turning the offer down still carries an event, the one for going to battle, whereas the
        // plain confirmation below gives its negative button none.
        popup->negativeEvent = events::GOTO_BATTLE;
    } else {
        eng::log::info("这里");
        popup->message = CONFIRM_MESSAGE;
        popup->positiveLabel = "移动";
        popup->positiveEvent = events::SELECT_STAGE_GAME;
        popup->negativeLabel = "取消";
    }
    // The panel stays visible behind the popup and the menu flag is left as it is. The local
    // pointer keeps the popup alive for the length of this call; beyond that it is up to the
    // receiver.
    owner->showPopup(popup.get());
}
