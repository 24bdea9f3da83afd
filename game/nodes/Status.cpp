/*
 * Builds the status display for one screen and keeps it in step with the player data. setUp picks
 * the layout: an experience strip in battle, elsewhere a header with hearts, names and a
 * countdown, to which the home screen adds the stage button. updateStatus, called repeatedly,
 * grants stamina from the time passed, saves it and refreshes the countdown; setProgressBar
 * animates the experience. Parts are held weakly, so methods for a part the layout lacks find an
 * empty handle and leave it alone.
 */
#include "nodes/Status.h"

#include "core/Assets.h"
#include "core/EventNames.h"
#include "core/SceneManager.h"
#include "core/Screen.h"
#include "core/SoundManager.h"
#include "core/Utility.h"
#include "data/PlayerData.h"
#include "engine/action.h"
#include "engine/director.h"
#include "engine/engine.h"
#include "engine/log.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fmt/format.h>
#include <string_view>

namespace {

constexpr int kHeaderZ = 0;
constexpr int kDestinyBandZ = 1;
constexpr int kNameZ = 4;
constexpr int kBlankHeartZ = 69;
constexpr int kHeartZ = 70;
constexpr int kExtraStaminaZ = 71;
constexpr int kCountdownTabZ = 100;
constexpr int kCountdownZ = 101;
constexpr int kStageBarZ = 102;
constexpr int kStageButtonZ = 103;
constexpr int kStripZ = 0;
constexpr int kExpBarZ = 2;
constexpr int kExpLabelZ = 101;

constexpr int kHeartPopTag = 71;
constexpr float kHeartPopSeconds = 0.5f;
constexpr float kExpTurnSeconds = 0.5f;
constexpr float kExpTurnBackSeconds = 0.1f;

constexpr eng::Color4B kCharaPlateInk{110, 24, 72, 255};
constexpr eng::Color4B kPlayerPlateInk{36, 34, 110, 255};
constexpr eng::Color4B kCountdownInk{91, 53, 87, 255};
constexpr int kCountdownSize = 24;
// The same words stand in the format below and in setUpHeader's first text; change all three
// together.
constexpr const char* kCountdownPrefix = "距离回复 ";
constexpr const char* kCountdownFormat = "距离回复 {}:{:02d}";

// Seconds since the epoch in whole seconds, as the recovery counts them.
double wholeSecondsNow() { return std::floor(eng::engine().clock().now()); }

// The text is centred in a box of fixed width, so short and long names share the same middle on
// their plate.
eng::Ptr<eng::Label> headerLabel(int size, uint8_t opacity, eng::Color4B outline, float outlineWidth, float width,
                                 eng::Vec2 at) {
    auto label = Utility::getCommonLbl(size);
    label->setOpacity(opacity);
    label->enableOutline(outline, outlineWidth);
    label->setDimensions(width, 0);
    label->setHorizontalAlignment(eng::HAlign::Center);
    label->setPosition(at);
    return label;
}

} // namespace

eng::Ptr<Status> Status::createStatusWithScene(int sceneId) {
    auto bar = create();
    if (!bar) return nullptr;
    bar->setUp(sceneId);
    bar->setIsEnabled(true);
    return bar;
}

bool Status::init() {
    if (!eng::Node::init()) return false;
    visibleSize = eng::engine().director().getVisibleSize();
    return true;
}

void Status::setUp(int id) {
    sceneId = id;
    // Taken before the layouts are built, since the battle strip uses it. It keeps the target from
    // the start of the screen, so the label does not jump to a new one if needExp changes during
    // the battle.
    needExpAtSetUp = PlayerData::getInstance()->needExp;
    if (id == SceneManager::SCENE_MAIN) setUpStageBar();
    // The else belongs to this test alone, so the home screen gets both the stage bar and the
    // header.
    if (id == SceneManager::SCENE_BATTLE) setUpBattleStrip();
    else setUpHeader();
}

void Status::setUpStageBar() {
    auto bar = eng::Sprite::create(assets::path(assets::Picture::StageButtonBar));
    bar->setPosition(visibleSize.width / 2, 125);
    addChild(bar, kStageBarZ);

    auto button = eng::ui::Button::create(assets::path(assets::Picture::StageButton),
                                          assets::path(assets::Picture::StageButtonPressed));
    button->setPosition(visibleSize.width / 2, 200);
    button->addTouchEventListener([this](eng::Node* sender, eng::ui::TouchPhase phase) { touchEvent(sender, phase); });
    stageButton_ = button;
    addChild(button, kStageButtonZ, STAGE_BUTTON_TAG);
}

void Status::setUpBattleStrip() {
    const PlayerData& pd = *PlayerData::getInstance();
    auto strip = eng::Sprite::create(assets::path(assets::Picture::StatusStrip));
    strip->setAnchorPoint({0, 1});
    strip->setPosition(0, visibleSize.height);
    addChild(strip, kStripZ, BACKGROUND_TAG);

    auto bar = eng::ui::LoadingBar::create(assets::path(assets::Picture::ExperienceGauge));
    bar->setAnchorPoint({0, 0.5f});
    bar->setPosition(18, 1053);
    expBar = bar;
    addChild(bar, kExpBarZ, EXP_BAR_TAG);

    auto label = Utility::getCommonLbl(34);
    label->setDimensions(600, 0);
    label->setHorizontalAlignment(eng::HAlign::Right);
    label->setPosition(0, 1032);
    label->setString(fmt::format("{}/{}", 0, needExpAtSetUp));
    label->setString(fmt::format("{}/{}", pd.exp, pd.needExp));
    expLabel = label;
    addChild(label, kExpLabelZ);
    bar->setPercent(expFraction() * 100);
}

void Status::setUpHeader() {
    const PlayerData& pd = *PlayerData::getInstance();
    auto header = eng::Sprite::create(assets::path(assets::Picture::StatusBar));
    header->setAnchorPoint({0, 1});
    header->setPosition(0, visibleSize.height);
    addChild(header, kHeaderZ, BACKGROUND_TAG);

    auto band = eng::Sprite::create(assets::path(assets::Picture::DestinyBand));
    band->setAnchorPoint({0, 1});
    band->setPosition(0, visibleSize.height - 90);
    addChild(band, kDestinyBandZ);

    staminaHearts.clear();
    for (int i = 0; i < HEART_SLOTS; ++i) {
        auto blank = eng::Sprite::create(assets::path(assets::Picture::StaminaHeartEmpty));
        blank->setPosition(heartSlot(i));
        addChild(blank, kBlankHeartZ);
        auto heart = eng::Sprite::create(assets::path(assets::Picture::StaminaHeart));
        heart->setPosition(heartSlot(i));
        // Heart i stands for point i + 1: with stamina 3, hearts 0 to 2 show and the blank ones
        // behind the rest remain in view.
        heart->setVisible(pd.stamina >= i + 1);
        staminaHearts.push_back(heart);
        addChild(heart, kHeartZ);
    }
    // Stamina can pass five (a heart reward arriving after a recovery): a small "+N" says so.
    auto extra = Utility::getCommonLbl(18);
    extra->enableOutline({255, 60, 150, 255}, 2);
    extra->setPosition(heartSlot(HEART_SLOTS - 1) + eng::Vec2{4, 8});
    extraStaminaLabel_ = extra;
    addChild(extra, kExtraStaminaZ);
    showExtraStamina(pd.stamina);

    // Opaque white with a dark outline of the plate's own hue: readable on the plates at half size.
    auto player = headerLabel(24, 255, kPlayerPlateInk, 2.5f, 240, {394, 1075});
    player->setString(pd.userName);
    addChild(player, kNameZ);

    auto chara = headerLabel(32, 255, kCharaPlateInk, 3, 330, {0, 1066});
    addChild(chara, kNameZ);

    auto days = headerLabel(27, 255, kCharaPlateInk, 2.5f, 100, {162, 994});
    addChild(days, kNameZ);

    // At story 0 the band and the days are hidden and the plate carries the other name,
    // charaAName.
    if (pd.storyId != 0) {
        chara->setString(pd.charaBName);
        days->setString(PlayerData::getUnmeiLblStr());
    } else {
        band->setVisible(false);
        days->setVisible(false);
        chara->setString(pd.charaAName);
    }

    // The countdown sits on a tab under the heart tray, which shows only with it.
    auto tab = eng::Sprite::create(assets::path(assets::Picture::CountdownTab));
    tab->setAnchorPoint({0, 0});
    tab->setPosition(COUNTDOWN_TAB.origin);
    tab->setVisible(false);
    countdownTab_ = tab;
    addChild(tab, kCountdownTabZ);

    auto countdown = Utility::getCommonLbl(kCountdownSize);
    countdown->setTextColor(kCountdownInk);
    countdown->setDimensions(COUNTDOWN_TAB.size.width, 0);
    countdown->setHorizontalAlignment(eng::HAlign::Center);
    countdown->setPosition(COUNTDOWN_TAB.origin);
    // A first text that is not seen: the label is hidden until setGaugeTimerLbl shows it and
    // writes the current wait in the same call.
    countdown->setString("距离回复 " + Utility::getTimeFormat(180));
    countdown->setVisible(false);
    recoveryLabel = countdown;
    addChild(countdown, kCountdownZ);
}

int Status::updateStatus() {
    calcStatus();
    // The stamina is worked out on each call, the label on one call in COUNTDOWN_REFRESH_FRAMES.
    // calcStatus runs first, so the label already reflects a point just granted.
    if (timerRefreshCount == 0) {
        timerRefreshCount = COUNTDOWN_REFRESH_FRAMES;
        setGaugeTimerLbl();
    }
    --timerRefreshCount;
    return 0;
}

void Status::calcStatus() {
    PlayerData& pd = *PlayerData::getInstance();
    // Whole seconds matter for saving too: at full stamina the period start is moved to now on
    // each call, and a finer clock would make nearly every call write a save instead of about one
    // a second.
    const double now = wholeSecondsNow();
    if (pd.stamina < pd.staminaMax) {
        const double last = pd.lastStaminaChangeTime;
        if (!std::isfinite(last)) {
            // A damaged time: the current period starts now.
            pd.lastStaminaChangeTime = now;
        } else if (last > now) {
            // The clock is behind the period's start (set back): nothing is granted and the start
            // stays, so that setting it back and forward again gives nothing either.
        } else {
            // Time away is made up in one go. If a period were 300 s, 700 s would make 2 periods
            // and a remainder of 100 s; with 3 points missing, 2 are granted.
            const double elapsed = now - last;
            const double periods = std::floor(elapsed / RECOVERY_SECONDS);
            const double remainder = elapsed - RECOVERY_SECONDS * periods;
            const int missing = pd.staminaMax - pd.stamina;
            // Compared as double before the cast, because after a very long absence the number of
            // periods might not fit an int.
            const int gained = periods >= missing ? missing : static_cast<int>(periods);
            if (gained > 0) {
                eng::log::info("回复 pd->stamina:{}", pd.stamina);
                pd.stamina += gained;
                // The remainder is carried over, so the time already waited counts towards the
                // next point. Setting plain now would lose it.
                pd.lastStaminaChangeTime = now - remainder;
                setStaminaGage();
            }
        }
    } else {
        // Full: the first point spent starts a fresh period.
        pd.lastStaminaChangeTime = now;
    }
    saveStaminaIfChanged();
}

void Status::saveStaminaIfChanged() {
    const PlayerData& pd = *PlayerData::getInstance();
    // The first call saves in any case, as there is nothing yet to compare with. Later calls write
    // only when one of the three values differs from the last save.
    if (savedOnce_ && pd.stamina == savedStamina_ && pd.staminaMax == savedStaminaMax_ &&
        pd.lastStaminaChangeTime == savedChangeTime_)
        return;
    PlayerData::saveStaminaData();
    savedOnce_ = true;
    savedStamina_ = pd.stamina;
    savedStaminaMax_ = pd.staminaMax;
    savedChangeTime_ = pd.lastStaminaChangeTime;
}

void Status::setGaugeTimerLbl() {
    auto label = recoveryLabel.lock();
    if (!label) return;
    const PlayerData& pd = *PlayerData::getInstance();
    const bool waiting = pd.stamina < pd.staminaMax;
    label->setVisible(waiting);
    // The tab and its text are switched together, so neither is left alone on the screen.
    if (auto tab = countdownTab_.lock()) tab->setVisible(waiting);
    if (!waiting) return;
    const double elapsed = wholeSecondsNow() - pd.lastStaminaChangeTime;
    if (elapsed < 0) {
        // The clock is behind the period's start: the wait shown is never more than a period.
        const std::string shown = std::string(kCountdownPrefix) + Utility::getTimeFormat(RECOVERY_SECONDS);
        if (label->getString() != shown) label->setString(shown);
        return;
    }
    // A time that is not finite counts as the start of a period.
    double intoPeriod = std::isfinite(elapsed) ? std::fmod(elapsed, RECOVERY_SECONDS) : 0;
    const int s = static_cast<int>(intoPeriod);
    // Formatted into a buffer and set only when it changes: no allocation while it stays.
    std::array<char, 48> text{};
    // Counts down from 4:59: s = 0 gives 4:59, s = 75 gives 3:44 and s = 299 gives 0:00. The 4 and
    // the 59 are tied to the length of the period and must change with it.
    const auto written = fmt::format_to_n(text.data(), text.size() - 1, kCountdownFormat, 4 - s / 60, 59 - s % 60);
    // format_to_n reports the length the whole text would have, even when it had to cut it, so the
    // view is capped at what the buffer can hold.
    const std::string_view shown(text.data(), written.size < text.size() - 1 ? written.size : text.size() - 1);
    if (label->getString() != shown) label->setString(std::string(shown));
}

void Status::setStaminaGage() {
    const int stamina = PlayerData::getInstance()->stamina;
    // Turns hearts on and none off, so it suits a rise in stamina. Points beyond the slots have no
    // heart: with 5 slots and stamina 7, five hearts show and the label says +2. In battle the
    // list is empty and nothing happens.
    const int shown = std::min(stamina, static_cast<int>(staminaHearts.size()));
    for (int i = 0; i < shown; ++i) {
        auto heart = staminaHearts[static_cast<std::size_t>(i)].lock();
        if (!heart) continue;
        heart->setVisible(true);
        heart->setAnchorPoint({0.5f, 0.5f});
        // Just the newest heart pops, growing to double size and back in one second. A pop still
        // running is stopped first, so that two do not pull at the scale together.
        if (i == shown - 1) {
            heart->stopActionsByTag(kHeartPopTag);
            heart->runAction(eng::act::tagged(
                eng::act::sequence({eng::act::easeIn(eng::act::scaleTo(kHeartPopSeconds, 2.0f), 2.0f),
                                    eng::act::easeOut(eng::act::scaleTo(kHeartPopSeconds, 1.0f), 2.0f)}),
                kHeartPopTag));
        }
    }
    showExtraStamina(stamina);
}

void Status::showExtraStamina(int stamina) {
    auto label = extraStaminaLabel_.lock();
    if (!label) return;
    const int extra = stamina - HEART_SLOTS;
    label->setVisible(extra > 0);
    if (extra > 0) label->setString(fmt::format("+{}", extra));
}

void Status::setProgressBar() {
    auto label = expLabel.lock();
    if (!label) return;
    const PlayerData& pd = *PlayerData::getInstance();
    // Noted now and kept for later calls: by the time the action runs refreshExpBar, the player
    // data may already have moved on to the next target, and the bar must still show as full.
    if (pd.exp >= pd.needExp) expFull = true;
    // The refresh runs beside the turn, not after it, so the numbers change as the label starts to
    // spin. The last step brings the angle to exactly 0, whatever overlapping turns have left.
    label->runAction(
        eng::act::sequence({eng::act::spawn({eng::act::backOut(eng::act::rotateBy(kExpTurnSeconds, -360)),
                                             eng::act::call([this] { refreshExpBar(); })}),
                            eng::act::rotateTo(kExpTurnBackSeconds, 0)}));
}

float Status::expFraction() {
    const PlayerData& pd = *PlayerData::getInstance();
    // A target of zero would divide by zero: the bar then reads as full.
    return pd.needExp > 0 ? static_cast<float>(pd.exp) / static_cast<float>(pd.needExp) : 1.0f;
}

void Status::refreshExpBar() {
    const PlayerData& pd = *PlayerData::getInstance();
    auto bar = expBar.lock();
    auto label = expLabel.lock();
    if (expFull) {
        if (bar) bar->setPercent(100);
        // Shows the old target on both sides, 50/50 for a target of 50, even if exp went past it
        // or was reset since.
        if (label) label->setString(fmt::format("{}/{}", needExpAtSetUp, needExpAtSetUp));
        return;
    }
    const float per = expFraction();
    if (bar) bar->setPercent(per * 100);
    if (label) label->setString(fmt::format("{}/{}", pd.exp, needExpAtSetUp));
    eng::log::info("per:{:f} pd->exp:{} pd->needExp:{}", per, pd.exp, pd.needExp);
}

void Status::touchEvent(eng::Node* sender, eng::ui::TouchPhase type) {
    // The gate covers all phases: with the menus off or during a tutorial there is no effect,
    // sound or event.
    if (!owner || !owner->isMenuEnabled || owner->isTutorial) return;
    switch (type) {
    case eng::ui::TouchPhase::Began:
        owner->btnEffect(sender);
        SoundManager::playSE(assets::Sound::ButtonPositive);
        break;
    case eng::ui::TouchPhase::Ended:
        eng::log::debug("TouchEventType::ENDED");
        if (isEnabled_ && owner->isStatusEnabled) {
            // Cleared before the event goes out, so a second tap cannot ask for the panel again
            // and the receiver finds the menus already closed. StageSelectNode::cancel sets it
            // back.
            owner->isMenuEnabled = false;
            owner->eventFromView(events::SELECT_STAGE, nullptr);
        }
        break;
    case eng::ui::TouchPhase::Cancelled:
        if (sender) sender->setColor(eng::Color3B::white());
        break;
    case eng::ui::TouchPhase::Moved:
        break;
    }
}

int Status::heartsShown() const {
    return static_cast<int>(
        std::count_if(staminaHearts.begin(), staminaHearts.end(), [](const eng::Weak<eng::Sprite>& h) {
            auto heart = h.lock();
            // Hidden hearts and hearts that no longer exist are both left out.
            return heart && heart->isVisible();
        }));
}

std::string Status::extraStaminaText() const {
    auto label = extraStaminaLabel_.lock();
    // A hidden label keeps its last text, so visibility is checked too and an empty string means
    // that no surplus is on show.
    return label && label->isVisible() ? label->getString() : std::string();
}

std::string Status::countdownText() const {
    auto label = recoveryLabel.lock();
    return label && label->isVisible() ? label->getString() : std::string();
}

eng::ui::Button* Status::stageButton() const {
    // Null unless setUp ran for the home screen. The pointer does not keep the button alive; the
    // node tree does, so do not store it.
    return stageButton_.lock().get();
}
