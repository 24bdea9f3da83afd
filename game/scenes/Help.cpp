/*
 * Builds a help and settings screen: a column of topics that open tutorial pages, two sound
 * switches and a close button. init copies the sound settings into isBgmOn and isSeOn before the
 * menus are built, because the switches take their first picture from them. After that each switch
 * changes its flag, its picture and PlayerData together and saves. The review topic works in two
 * steps: its popup carries an event name, and the bonus is granted only when that event comes back
 * through eventFromView.
 */
#include "scenes/Help.h"

#include "core/Assets.h"
#include "core/EventNames.h"
#include "core/PopupParams.h"
#include "core/SceneManager.h"
#include "core/SoundManager.h"
#include "core/Utility.h"
#include "data/AppData.h"
#include "data/PlayerData.h"
#include "engine/director.h"
#include "engine/engine.h"
#include "engine/label.h"
#include "engine/log.h"
#include "scenes/Tutorial.h"

#include <nlohmann/json.hpp>

namespace {

constexpr int kMenuZ = 4;
constexpr eng::Color3B kDisabledGrey{166, 166, 166};
constexpr float kTopicPadding = 30;
constexpr float kSoundPadding = 10;

// The review offer is made on Android, and only when the store page's address is set; without
// it the screen is laid out as on the other platforms.
bool offersReview() {
    // Both menus ask this, so they move together: with the offer there are five topics centred at
    // 700 and the switches at 290, without it four topics at 730 and the switches at 330.
    return Utility::isAndroid() && !Utility::storePageUrl().empty();
}

// The caption of a topic item, centred on it.
void addCaption(eng::MenuItemImage& item, const std::string& text) {
    auto caption = Utility::getCommonLbl(40);
    caption->setString(text);
    caption->setIgnoreAnchorPointForPosition(false);
    caption->setAnchorPoint({0.5f, 0.5f});
    caption->setAlignment(eng::HAlign::Center, eng::VAlign::Center);
    caption->setPosition(item.getContentSize().width / 2, 57);
    // As a child of the item the caption moves with it, and captionOf can find it there for the
    // dump.
    item.addChild(caption);
}

// Returns the first label among the item's children, or null when there is none, which dumpScreen
// turns into an empty caption.
const eng::Label* captionOf(const eng::MenuItemImage& item) {
    for (const auto& child : item.getChildren())
        if (auto* label = dynamic_cast<const eng::Label*>(child.get())) return label;
    return nullptr;
}

} // namespace

eng::Ptr<eng::Scene> Help::createScene() {
    return wrapInScene(create());
}

bool Help::init() {
    if (!Base::init()) return false;
    const PlayerData* player = PlayerData::getInstance();
    // Only the value 1 counts as on; any other stored number shows the switch as off.
    isBgmOn = player->soundBGM == 1;
    isSeOn = player->soundSE == 1;
    setUpUi();
    return true;
}

void Help::onEnter() {
    Base::onEnter();
    if (touchListener_) return; // the listener lives as long as the screen
    touchListener_ = eng::TouchListener::create();
    touchListener_->onBegan = [this](const eng::Touch& t) {
        touchEffect(t.getLocation());
        return true; // claimed, so the particles follow a drag
    };
    touchListener_->onMoved = [this](const eng::Touch& t) { touchEffect(t.getLocation()); };
    // Tied to this node rather than given a fixed priority as in Gallery, so it needs no removal
    // by hand.
    eng::engine().director().touches().addListener(touchListener_, this);
}

void Help::setUpUi() {
    const float w = visibleSize.width, h = visibleSize.height;
    auto bg = eng::Sprite::create(assets::path(assets::Picture::HelpBackground));
    bg->setAnchorPoint({0.5f, 1});
    bg->setPosition(w / 2 + visibleOrigin.x, h);
    addChild(bg, 0);

    auto header = eng::Sprite::create(assets::path(assets::Picture::HelpHeader));
    header->setAnchorPoint({0, 1});
    header->setPosition(0, h - 15);
    addChild(header, 2);

    addTopicMenu();
    addSoundMenu();

    eng::Menu* close = Utility::createCloseButton(
        this, assets::path(assets::Picture::CloseButton), assets::path(assets::Picture::CloseButtonPressed),
        [this](eng::Node* sender) { menu8Callback(sender); }, kMenuZ, CLOSE_ITEM_TAG);
    close->setPosition(w / 2, 145);
}

void Help::addTopicMenu() {
    struct Topic {
        const char* caption;
        void (Help::*callback)(eng::Node*);
        bool grey;
    };
    // Greyness is decided once, while the menu is built. The fever topic is grey only while
    // tutorial 3 is unfinished and charaId is 2 or less, so finishing the tutorial or reaching
    // charaId 3 is enough to open it. The next two topics follow the same pattern with a limit of
    // 3.
    const PlayerData* player = PlayerData::getInstance();
    const Topic topics[] = {
        {"目标", &Help::menu1Callback, false},
        {"游戏的进行方式", &Help::menu2Callback, false},
        {"ＦＥＶＥＲ时间", &Help::menu3Callback, !AppData::isTutorialFinished(3) && player->charaId <= 2},
        {"体力回复", &Help::menu4Callback, !AppData::isTutorialFinished(5) && player->charaId <= 3},
        {"支援开发者", &Help::menu5Callback, !AppData::getBool(SAVED_KEY_REVIEWD) && player->charaId <= 3},
    };
    const bool android = offersReview();
    // The table is cut from its end, so the review topic has to stay the last row; a row added
    // after it would push the wrong one out.
    const std::size_t shown = android ? 5 : 4;

    auto menu = eng::Menu::create();
    for (std::size_t i = 0; i < shown; ++i) {
        const Topic& topic = topics[i];
        auto item = eng::MenuItemImage::create(
            assets::path(assets::Picture::HelpTopic), assets::path(assets::Picture::HelpTopic),
            [this, cb = topic.callback](eng::Node* sender) { (this->*cb)(sender); });
        addCaption(*item, topic.caption);
        if (topic.grey) {
            // Disabling and tinting are separate steps: the first is what the dump reports as
            // enabled, the second is what the player sees.
            item->setEnabled(false);
            item->setColor(kDisabledGrey);
        }
        topics_.push_back(item);
        menu->addItem(item);
    }
    menu->alignItemsVerticallyWithPadding(kTopicPadding);
    menu->setPosition(visibleSize.width / 2, android ? 700 : 730);
    addChild(menu, kMenuZ, MENU_TAG);
}

void Help::addSoundMenu() {
    auto bgm = eng::MenuItemImage::create(assets::path(assets::Picture::MusicSwitch),
                                          assets::path(assets::Picture::MusicSwitchOff),
                                          [this](eng::Node* sender) { menu6Callback(sender); });
    auto se = eng::MenuItemImage::create(assets::path(assets::Picture::SoundSwitch),
                                         assets::path(assets::Picture::SoundSwitchOff),
                                         [this](eng::Node* sender) { menu7Callback(sender); });
    // A switch that is off shows its selected picture.
    if (!isBgmOn) bgm->selected();
    if (!isSeOn) se->selected();
    // Kept so that the callbacks can change the pictures later; if an item is gone, the setting
    // still changes and only the picture step is skipped.
    bgmItem_ = bgm;
    seItem_ = se;
    auto menu = eng::Menu::create({bgm, se});
    menu->alignItemsHorizontallyWithPadding(kSoundPadding);
    menu->setPosition(visibleSize.width / 2, offersReview() ? 290 : 330);
    addChild(menu, kMenuZ, MENU_TAG);
}

// Common path of the four tutorial topics. The closing event it passes needs no answer here, since
// eventFromView reacts to the review event alone.
void Help::openTutorial(eng::Node* sender, int tutorialId, int pageCount) {
    btnEffect(sender);
    SoundManager::playSE(assets::Sound::ButtonPositive);
    Tutorial::showTutorial(this, tutorialId, pageCount, events::TUTORIAL_CLOSED);
}

// The page count is looked up by the same tutorial id that is opened, so both numbers must be
// changed together, here and in the next three callbacks.
void Help::menu1Callback(eng::Node* sender) {
    openTutorial(sender, 1, assets::tutorialPages(1));
}
void Help::menu2Callback(eng::Node* sender) {
    openTutorial(sender, 2, assets::tutorialPages(2));
}
// A topic's place in the menu is not its tutorial id: the third topic opens tutorial 6 and the
// fourth opens 5.
void Help::menu3Callback(eng::Node* sender) {
    openTutorial(sender, 6, assets::tutorialPages(6));
}
void Help::menu4Callback(eng::Node* sender) {
    openTutorial(sender, 5, assets::tutorialPages(5));
}

void Help::menu5Callback(eng::Node* sender) {
    btnEffect(sender);
    SoundManager::playSE(assets::Sound::ButtonPositive);
    auto p = PopupParams::create();
    // Read at each tap, so a review made while this screen is open changes the popup without
    // rebuilding the menu.
    if (AppData::getBool(SAVED_KEY_REVIEWD)) {
        // This branch sets no event, so closing the popup cannot ask for the bonus again.
        p->buttonCount = 1;
        p->message = "评价完毕";
        p->positiveLabel = "关闭";
    } else {
        p->title = "★★只有现在★★";
        p->message = "道具出现数提升活动\n\n评价之后能够让\n道具的最大\n出现数量+10！★";
        p->positiveLabel = "评价";
        // The only link between the popup and the bonus: this name is what eventFromView compares.
        // The negative button is given no event.
        p->positiveEvent = events::REVIEW;
        p->negativeLabel = "关闭";
    }
    showPopup(p.get());
}

void Help::menu6Callback(eng::Node* /*sender*/) {
    eng::log::info("menu6Callback");
    PlayerData* player = PlayerData::getInstance();
    auto item = bgmItem_.lock();
    if (isBgmOn) {
        if (item) item->selected();
        isBgmOn = false;
        player->soundBGM = 0;
        // Off pauses whatever is playing, while on asks for the home music by name rather than
        // resuming.
        SoundManager::pauseBGM();
    } else {
        if (item) item->unselected();
        isBgmOn = true;
        // Stored before the music is asked for, so anything that consults the setting on the way
        // already finds it on.
        player->soundBGM = 1;
        SoundManager::playBGM(assets::Sound::HomeMusic);
    }
    PlayerData::save();
    SoundManager::playSE(assets::Sound::ButtonPositive);
}

void Help::menu7Callback(eng::Node* /*sender*/) {
    eng::log::info("menu7Callback");
    PlayerData* player = PlayerData::getInstance();
    auto item = seItem_.lock();
    // Same exchange as the music switch but with nothing to start or stop: the setting alone
    // decides whether later effects are heard, beginning with the confirming sound at the end.
    if (isSeOn) {
        if (item) item->selected();
        isSeOn = false;
        player->soundSE = 0;
    } else {
        if (item) item->unselected();
        isSeOn = true;
        player->soundSE = 1;
    }
    PlayerData::save();
    // After the switch, so that turning effects off is silent.
    SoundManager::playSE(assets::Sound::ButtonPositive);
}

void Help::menu8Callback(eng::Node* sender) {
    SoundManager::playSE(assets::Sound::ButtonNegative);
    // The sound plays for any sender, but only the item tagged as the close button leaves the
    // screen; a null sender is ignored.
    if (sender && sender->getTag() == CLOSE_ITEM_TAG)
        SceneManager::gotoScene(SceneManager::SCENE_MAIN, SceneManager::SCENE_HELP);
}

void Help::eventFromView(const std::string& name, eng::Node* /*object*/) {
    // Other event names, such as that of a closed tutorial, pass without effect.
    if (name == events::REVIEW) grantReviewBonus();
}

void Help::dumpScreen(nlohmann::json& out) const {
    Base::dumpScreen(out);
    out["isBgmOn"] = isBgmOn;
    out["isSeOn"] = isSeOn;
    nlohmann::json topics = nlohmann::json::array();
    for (const auto& topic : topics_) {
        auto item = topic.lock();
        // Items that no longer exist are left out, so the list can be shorter than the menu that
        // was built. Greyed topics stay in it with enabled false.
        if (!item) continue;
        const eng::Label* caption = captionOf(*item);
        topics.push_back({{"caption", caption ? caption->getString() : ""}, {"enabled", item->isEnabled()}});
    }
    out["topics"] = std::move(topics);
}
