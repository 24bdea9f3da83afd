/*
 * Gives screens their shared behaviour: a modal popup with optional text entry, the review bonus,
 * small touch effects and a JSON account of their state. showPopup stores the two event names in
 * PlayerData and builds the popup under POPUP_TAG; a button tap goes through popupButtonTapped,
 * which closes the popup and passes the chosen name to eventFromView. isPopup, popupLayer_ and
 * shownPopup_ describe the same popup and have to change together, as showPopup and closePopup do.
 */
#include "scenes/Base.h"

#include "core/Assets.h"
#include "core/EventNames.h"
#include "core/PopupParams.h"
#include "core/SoundManager.h"
#include "core/Utility.h"
#include "data/AppData.h"
#include "data/PlayerData.h"
#include "engine/action.h"
#include "engine/director.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/menu.h"
#include "scenes/LaunchNotice.h"
#include "engine/particles.h"
#include "engine/settings.h"
#include "engine/store.h"
#include "scenes/Tutorial.h"

#include <climits>
#include <nlohmann/json.hpp>

namespace {

constexpr eng::Color4B kDim{30, 30, 30, 170};
constexpr int kTitleZ = 10006;
constexpr int kMessageZ = 10003;
// The menu sits below the captions, which are separate labels and not part of the button images,
// and which the buttons would otherwise cover.
constexpr int kMenuZ = 10001;
constexpr int kCaptionZ = 10003;
constexpr float kOpenSeconds = 0.1f;
constexpr eng::Color3B kEditInk{74, 44, 72};          // the art's plum ink, on the light box
constexpr eng::Color3B kEditPlaceholder{166, 166, 166};
// The line over the edit box: pale yellow on the popup's pink, in the band between its message
// and the box.
constexpr eng::Color4B kEditNoteInk{255, 236, 150, 255};
constexpr float kEditNoteSize = 26;
constexpr eng::Vec2 kEditNoteAt{80, 742};
constexpr float kEditNoteWidth = 480;

// Positions of the ordinary popup and of the edit variant (design units).
struct PopupLayout {
    float backgroundY;   // < 0: the middle of the screen
    float titleY;
    float messageY;      // lower-left corner of the message box, with a title
    float menuY;
};
// The -1 is a marker: showPopup puts the plain background at h / 2 and reads backgroundY only for
// the edit variant.
constexpr PopupLayout kPlain{-1, 760, 430, 420};
constexpr PopupLayout kEdit{788, 1000, 680, 610};
constexpr float kNoTitleLift = 50;
constexpr eng::Size kMessageBox{480, 300};
constexpr eng::Size kTitleBox{640, 70};
constexpr float kMessageX = 80;
constexpr float kButtonPadding = 30;
constexpr float kCaptionWidth = 200;
constexpr float kCaptionDrop = 38;
constexpr float kNegativeCaptionX = 133;
constexpr float kPositiveCaptionX = 313;
constexpr float kSingleCaptionX = 225;

constexpr const char* kReviewThanks = "道具出现最大数量\n提升了10个！\n非常感谢您的评价。";

eng::Ptr<eng::Label> buttonCaption(const std::string& text, float x, float y) {
    auto caption = Utility::getFontWithLabelName(20, FONT_ROUNDED);
    caption->setString(text);
    caption->setDimensions(kCaptionWidth, 0);
    caption->setHorizontalAlignment(eng::HAlign::Center);
    caption->setPosition(x, y);
    return caption;
}

// Hides every letter of `label` and shows letter i after i x `seconds`.
void typeOut(eng::Label& label, float seconds) {
    const int n = label.getStringLength();
    for (int i = 0; i < n; ++i) {
        eng::Node* letter = label.getLetter(i);
        // A position without a letter node is skipped but still uses up its time slot, so the
        // letters after it keep their pace.
        if (!letter) continue;
        letter->setVisible(false);
        letter->runAction(eng::act::sequence({eng::act::delay(static_cast<float>(i) * seconds), eng::act::show()}));
    }
}

void showAllLetters(eng::Label& label) {
    for (int i = 0; i < label.getStringLength(); ++i) {
        eng::Node* letter = label.getLetter(i);
        if (!letter) continue;
        letter->stopAllActions();
        letter->setVisible(true);
    }
}

} // namespace

Base::~Base() {
    // The box may outlive this screen by a frame (removed nodes are released late).
    if (auto box = editBox.lock()) box->setDelegate(nullptr);
}

void Base::onEnter() {
    eng::Layer::onEnter();
    launch_notice::showOn(*this);
}

bool Base::init() {
    if (!eng::Layer::init()) return false;
    // showPopup lays everything out from the size stored here, so init has to have succeeded
    // before a popup is shown.
    getSize();
    isPopup = false;
    return true;
}

void Base::getSize() {
    const eng::Director& director = eng::engine().director();
    visibleSize = director.getVisibleSize();
    visibleOrigin = director.getVisibleOrigin();
}

void Base::eventFromView(const std::string& /*name*/, eng::Node* /*object*/) {
    eng::log::info("Base::eventFromView");
}

// Builds the popup as a dim layer over the visible area with a content layer on it, which carries
// the background, optional edit box, texts, buttons and captions. Null params leave the screen as
// it is, including a popup already open.
void Base::showPopup(PopupParams* params) {
    if (!params) return;
    const PopupParams& p = *params;
    const float w = visibleSize.width, h = visibleSize.height;
    const PopupLayout& at = p.isEdit ? kEdit : kPlain;

    // A popup replaces the one open, so only one dim layer ever blocks the screen.
    if (getChildByTag(POPUP_TAG)) removeChildByTag(POPUP_TAG);
    isPopup = true;
    PlayerData* player = PlayerData::getInstance();
    // The names live in PlayerData as one shared pair until a button is tapped; the next popup
    // overwrites them.
    player->popupPositiveEvent = p.positiveEvent;
    player->popupNegativeEvent = p.negativeEvent;

    auto dim = eng::LayerColor::create(kDim, w, h);
    addChild(dim, POPUP_TAG, POPUP_TAG);
    popupLayer_ = dim->weak();

    // Claims and swallows every touch that the popup's own buttons and box (in front) leave.
    auto blocker = eng::TouchListener::create();
    blocker->setSwallowTouches(true);
    // A tap on the popup shows the whole message at once, as a tap on a story line does.
    blocker->onBegan = [this](const eng::Touch&) {
        if (auto message = popupMessage_.lock()) showAllLetters(*message);
        return true;
    };
    eng::engine().director().touches().addListener(blocker, dim.get());

    // Only this layer is scaled by the opening action, so the dim covers the screen at full size
    // from the start.
    auto content = eng::Layer::create();
    content->setContentSize({w, h});
    dim->addChild(content);

    if (p.isEdit) {
        auto bg = eng::Sprite::create(assets::path(assets::Picture::NameEntryPopup));
        bg->setPosition(w / 2, at.backgroundY);
        content->addChild(bg);
        auto box = eng::ui::EditBox::create({470, 70}, assets::path(assets::Picture::EditBox));
        box->setFont(FONT_ROUNDED, 30);
        box->setAnchorPoint({0, 0});
        box->setPosition(85, 665);
        // Typed text in the popup's dark ink, well apart from the grey placeholder.
        box->setFontColor(kEditInk);
        box->setPlaceholderFontColor(kEditPlaceholder);
        box->setReturnType(eng::ui::ReturnType::Done);
        box->setDelegate(this);
        box->setPlaceHolder(p.placeholder);
        box->setMaxLength(POPUP_EDIT_MAX_LENGTH);
        box->setText(p.editText);
        box->setTouchEnabled(true);
        content->addChild(box);
        // editBox does not keep the box alive: once the popup's layer is gone, lock() can come
        // back empty, and each reader here checks for that.
        editBox = box;
        box->openKeyboard();   // the keyboard opens with the popup
        if (!p.editNote.empty()) {
            auto note = Utility::getFontWithLabelName(static_cast<int>(kEditNoteSize), FONT_ROUNDED);
            note->setTextColor(kEditNoteInk);
            note->setString(p.editNote);
            note->setDimensions(kEditNoteWidth, 0);
            note->setHorizontalAlignment(eng::HAlign::Center);
            note->setPosition(kEditNoteAt);
            content->addChild(note, kMessageZ);
        }
    } else {
        auto bg = eng::Sprite::create(assets::path(assets::Picture::Popup));
        bg->setPosition(w / 2, h / 2);
        content->addChild(bg);
    }

    if (!p.title.empty()) {
        auto title = Utility::getPopupMesLbl();
        title->setTextColor({255, 255, 255, 255});
        title->setLineHeight(50);
        title->setIgnoreAnchorPointForPosition(false);
        title->setAnchorPoint({0.5f, 0.5f});
        title->setPosition(w / 2, at.titleY);
        title->setString(p.title);
        title->setDimensions(kTitleBox.width, kTitleBox.height);
        title->setAlignment(eng::HAlign::Center, eng::VAlign::Top);
        content->addChild(title, kTitleZ, POPUP_TITLE_TAG);
    }

    if (!p.message.empty()) {
        // Without a title the message moves up into the free space: 430 + 50 = 480 for the plain
        // popup, 680 + 50 = 730 for the edit one.
        const float y = at.messageY + (p.title.empty() ? kNoTitleLift : 0);
        auto message = Utility::getPopupMesLbl();
        message->setString(p.message);
        message->setPosition(kMessageX, y);
        message->setDimensions(kMessageBox.width, kMessageBox.height);
        message->setHorizontalAlignment(p.isEdit ? eng::HAlign::Left : eng::HAlign::Center);
        popupMessage_ = message;
        content->addChild(message, kMessageZ);
        typeOut(*popupMessage_.lock(), POPUP_LETTER_SECONDS);
    }

    auto menu = eng::Menu::create();
    // Any count other than 1 gives two buttons; the negative one is added first and so stands on
    // the left.
    if (p.buttonCount != 1) {
        auto negative = eng::MenuItemImage::create(
            assets::path(assets::Picture::PopupButton), assets::path(assets::Picture::PopupButton),
            [this](eng::Node* sender) { popupButtonTapped(sender, false); });
        negative->setTag(POPUP_NEGATIVE_TAG);
        menu->addItem(negative);
    }
    auto positive = eng::MenuItemImage::create(
        assets::path(assets::Picture::PopupButton), assets::path(assets::Picture::PopupButton),
        [this](eng::Node* sender) { popupButtonTapped(sender, true); });
    positive->setTag(POPUP_POSITIVE_TAG);
    menu->addItem(positive);
    menu->setPosition(w / 2, at.menuY);
    menu->alignItemsHorizontallyWithPadding(kButtonPadding);
    content->addChild(menu, kMenuZ, POPUP_MENU_TAG);

    const float captionY = at.menuY - kCaptionDrop;
    content->addChild(buttonCaption(p.negativeLabel, kNegativeCaptionX, captionY), kCaptionZ);
    // A lone button is centred by the menu, so its caption moves to 225, between the two-button
    // places 133 and 313.
    content->addChild(
        buttonCaption(p.positiveLabel, p.buttonCount == 1 ? kSingleCaptionX : kPositiveCaptionX, captionY),
        kCaptionZ);

    content->setScale(0);
    content->runAction(eng::act::scaleTo(kOpenSeconds, 1));

    ShownPopup shown{p.title, p.message, {}, p.isEdit, p.isEdit ? p.editNote : std::string{}};
    if (p.buttonCount != 1) shown.buttons.push_back(p.negativeLabel);
    shown.buttons.push_back(p.positiveLabel);
    shownPopup_ = std::move(shown);
}

// The order of steps matters. The event name and the typed text are read first, because closePopup
// clears shownPopup_, which the edit test needs. The popup is closed before the event is passed
// on, so a popup that the handler opens is not removed again.
void Base::popupButtonTapped(eng::Node* sender, bool positive) {
    // A second finger on the other button of a popup already closed sends nothing.
    if (!popupLayer_.lock() || getChildByTag(POPUP_TAG) != popupLayer_.lock().get()) return;
    SoundManager::playSE(positive ? assets::Sound::ButtonPositive : assets::Sound::ButtonNegative);
    PlayerData* player = PlayerData::getInstance();
    // A copy: the handler may open the next popup, which overwrites the stored names.
    const std::string name = positive ? player->popupPositiveEvent : player->popupNegativeEvent;
    // What the box shows is what is confirmed (the box may have been cleared, or left with
    // Escape, since the last Enter).
    if (auto box = editBox.lock(); box && shownPopup_ && shownPopup_->edit) editText = box->getText();
    closePopup();
    eventFromView(name, sender);
}

// Works with no popup open too. The event names in PlayerData stay, and editText keeps the
// confirmed text for the handler that runs next.
void Base::closePopup() {
    if (getChildByTag(POPUP_TAG)) removeChildByTag(POPUP_TAG);
    popupLayer_.reset();
    shownPopup_.reset();
    isPopup = false;
}

// Thanks the player with a single OK button. On the home screen it sends GOTO_BATTLE; elsewhere
// the event stays as PopupParams::create left it.
void Base::showReviewPopup(float /*delay*/) {
    auto p = PopupParams::create();
    p->message = kReviewThanks;
    p->positiveLabel = "OK";
    p->buttonCount = 1;
    if (isHomeScreen()) p->positiveEvent = events::GOTO_BATTLE;
    showPopup(p.get());
}

// The store page opens on every call that finds an address, but the bonus is added only while
// SAVED_KEY_REVIEWD is unset; a later call ends at that check and shows no thanks.
void Base::grantReviewBonus() {
    eng::Engine& engine = eng::engine();
    if (Utility::isIos())
        eng::log::info("os = {}", "ios");
    else if (Utility::isAndroid())
        eng::log::info("os = {}", "android");
    if (const std::string page = Utility::storePageUrl(); !page.empty()) engine.urls().openUrl(page);
    if (AppData::getBool(SAVED_KEY_REVIEWD)) {
        eng::log::info("the review bonus was granted before; nothing more is added");
        return;
    }
    PlayerData* player = PlayerData::getInstance();
    player->enemyBornMaxCount += REVIEW_BONUS_ITEMS;
    // Puts the last item's time ITEM_CLOCK_SET_BACK before now, so whatever measures from it sees
    // that much time as already passed.
    player->lastItemBornTime = static_cast<int>(engine.clock().now() - ITEM_CLOCK_SET_BACK);
    {
        // Bonus and flag land together or not at all, so the bonus can never be granted twice.
        eng::StoreGroup group(engine.store());
        PlayerData::save();
        AppData::setBool(SAVED_KEY_REVIEWD, true);
    }
    scheduleOnce("showReviewPopup", REVIEW_POPUP_DELAY, [this](float dt) { showReviewPopup(dt); });
}

void Base::touchEffect(eng::Vec2 position) {
    auto particle = eng::ParticleSystem::create(assets::path(assets::Particle::TouchSparkle));
    particle->setAutoRemoveOnFinish(true);
    particle->setPosition(position);
    particle->setScale(0.3f);
    particle->setEmissionRate(8);
    // INT_MAX puts the sparkle in front of the other children, a popup included.
    addChild(particle, INT_MAX, 0);
}

// Pulses the node up to scale 1.5 and back in 0.16 seconds. It ends at scale 1.0 with a centred
// anchor whatever it had before, so a node that needs another scale or anchor is changed by the
// call.
void Base::btnEffect(eng::Node* node) {
    if (!node) return;
    node->setAnchorPoint({0.5f, 0.5f});
    node->runAction(eng::act::sequence({eng::act::easeIn(eng::act::scaleTo(0.08f, 1.5f), 2),
                                        eng::act::easeOut(eng::act::scaleTo(0.08f, 1.0f), 2)}));
}

void Base::editBoxEditingDidBegin(eng::ui::EditBox* /*box*/) {}
void Base::editBoxEditingDidEnd(eng::ui::EditBox* /*box*/) {}
void Base::editBoxTextChanged(eng::ui::EditBox* /*box*/, const std::string& /*text*/) {}

void Base::editBoxReturn(eng::ui::EditBox* box) {
    if (!box) return;
    const std::string& text = box->getText();
    // Enter on an empty box keeps the earlier editText; a button tap instead takes the box's text
    // even when it is empty.
    if (text.empty()) return;
    editText = text;
    eng::log::info("#1-1 editBoxReturn 名字 {}", editText);
}

// Compares the characters of the name, so renaming that screen also changes which event the review
// popup sends.
bool Base::isHomeScreen() const {
    return std::string_view(screenName()) == "MainScene";
}

bool Base::isBattleScreen() const {
    return std::string_view(screenName()) == "BattleScene";
}

// Writes the flags on each call, but the popup key only while a popup is open; dumpState relies on
// the missing key to report null.
void Base::dumpScreen(nlohmann::json& out) const {
    out["isPopup"] = isPopup;
    out["isTutorial"] = isTutorial;
    out["isSerif"] = isSerif;
    out["isMenuEnabled"] = isMenuEnabled;
    out["isStatusEnabled"] = isStatusEnabled;
    out["isHumanEnabled"] = isHumanEnabled;
    out["isTouchEnabled"] = isTouchEnabled;

    if (shownPopup_ && getChildByTag(POPUP_TAG)) {
        nlohmann::json popup = {{"title", shownPopup_->title},
                                {"message", shownPopup_->message},
                                {"buttons", shownPopup_->buttons},
                                {"edit", nullptr}};
        if (auto box = editBox.lock(); shownPopup_->edit && box) {
            popup["edit"] = {{"text", box->getText()},
                             {"placeholder", box->getPlaceHolder()},
                             {"editing", box->isEditing()},
                             {"note", shownPopup_->note}};
        }
        out["popup"] = std::move(popup);
    }

    out["serif"] = nullptr;
    if (auto label = serifLabel.lock(); isSerif && label) {
        int shown = 0;
        for (int i = 0; i < label->getStringLength(); ++i) {
            const eng::Node* letter = label->getLetter(i);
            // Counts visible letter nodes only: a position without a node is left out, so the
            // count can stay below the text's length after typing has finished.
            if (letter && letter->isVisible()) ++shown;
        }
        out["serif"] = {{"text", label->getString()}, {"shown", shown}, {"line", serifIndex}};
    }

    out["tutorial"] = nullptr;
    // Indexing passes the entry by reference, so the tutorial writes straight into the dump;
    // without a tutorial the null set above stays.
    if (const Tutorial* tutorial = Tutorial::of(this)) tutorial->dump(out["tutorial"]);
}

// The scene takes over the screen and holds it as a direct child, the only level at which screenOf
// looks for it.
eng::Ptr<eng::Scene> Base::wrapInScene(eng::Ptr<Base> screen) {
    if (!screen) return nullptr;
    auto scene = eng::Scene::create();
    scene->addChild(std::move(screen));
    return scene;
}

Base* Base::screenOf(eng::Node* scene) {
    if (!scene) return nullptr;
    for (const auto& child : scene->getChildren())
        if (auto* screen = dynamic_cast<Base*>(child.get())) return screen;
    return nullptr;
}
