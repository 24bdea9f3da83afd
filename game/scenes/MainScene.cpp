/*
 * Runs the home screen around one character figure. init settles the stamina, builds the nodes,
 * places the figure and picks a greeting by the scene the player came from; update then refreshes
 * the status bar and drains the touch gauge each frame. Taps on the figure make it speak or, later
 * in the story, fill the gauge until a burst sends a heart to the stamina. Child nodes and popups
 * report back by name through eventFromView. The flags isTouchEnabled, isMenuEnabled and
 * isTutorial decide which input counts, so whatever switches one must see that it is switched
 * back.
 */
#include "scenes/MainScene.h"

#include "core/Assets.h"
#include "core/EventNames.h"
#include "core/PopupParams.h"
#include "core/SceneManager.h"
#include "core/SoundManager.h"
#include "core/Utility.h"
#include "data/AppData.h"
#include "data/CSVLoader.h"
#include "data/PlayerData.h"
#include "engine/action.h"
#include "engine/director.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/menu.h"
#include "engine/particles.h"
#include "engine/settings.h"
#include "nodes/Human.h"
#include "nodes/StageSelectNode.h"
#include "nodes/Status.h"
#include "scenes/Tutorial.h"

#include <climits>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace {

constexpr int kBackgroundZ = 0;
constexpr int kCharaLayerZ = 5;
// In front of the figure, so that no character's hair or sleeve hides it.
constexpr int kAlpacaZ = 6;
// Counts among the children of the character layer, not of the scene. That layer as a whole lies
// at 5, which is why the alpaca at the same number 6 is still drawn over the figure.
constexpr int kHumanZ = 6;
constexpr int kStatusZ = 9;
constexpr int kGaugeLayerZ = 11;
// This and the next three values order the pieces inside the gauge layer, from back to front:
// background, bar, title, heart marker. They do not compete with the scene's own children.
constexpr int kGaugeBackgroundZ = 12;
constexpr int kGaugeBarZ = 13;
constexpr int kGaugeTitleZ = 14;
constexpr int kGaugeHeartZ = 15;
constexpr int kMenuZ = 17;
constexpr int kNaviZ = 20003;
constexpr int kDestinyLabelZ = 20008;
constexpr int kTouchHeartsZ = INT_MAX;

constexpr float kHumanY = 230;
// The alpaca stands in the room's free corner right of the figure: clear of every character's
// outline, of the character's tap area (x up to 490), above the speech balloon and below the
// header, wholly on the screen.
constexpr eng::Vec2 kAlpacaAt{565, 560};
constexpr float kAlpacaScale = 1.5f;
constexpr int kFirstCharaId = 1;     // stands in the middle and never talks on its own
constexpr int kHeavenCharaId = 11;
constexpr int kHeartsFromStory = 3;  // taps fill the gauge from this story on
constexpr int kTouchTutorial = 5;
constexpr int kStoryTutorial = 2;      // the story's tutorial, shown at home once chapter 2 is reached
constexpr int kStoryTutorialStory = 2;

constexpr float kGaugeShowSeconds = 0.5f;
constexpr int kGaugeShowTag = 1;
constexpr float kBigHeartSeconds = 1.0f;
constexpr float kBigHeartScale = 5.0f;
constexpr float kGaugeHoldSeconds = 6.0f;
constexpr float kGaugeFadeSeconds = 1.5f;
constexpr float kFlightSeconds = 1.0f;

// The four bounds are exclusive, so a touch exactly on an edge misses the character.
bool isTapOnCharacter(eng::Vec2 p) {
    return p.x > MainScene::TAP_MIN_X && p.x < MainScene::TAP_MAX_X && p.y > MainScene::TAP_MIN_Y &&
           p.y < MainScene::TAP_MAX_Y;
}

} // namespace

eng::Ptr<eng::Scene> MainScene::createScene() { return wrapInScene(create()); }

// The order matters: isHeaven is read before the figure is chosen, stamina is settled before the
// status bar is built, and the figure and its layer exist before the first line is spoken, since
// speak also sets the face.
bool MainScene::init() {
    if (!Base::init()) return false;
    initValues();

    PlayerData* pd = PlayerData::getInstance();
    // Raised to 0 and saved before the owed heart is handled, so that what follows starts from a
    // count that is not negative.
    if (pd->stamina < 0) pd->stamina = 0;
    PlayerData::save();
    // A heart still flying when home was left (or the app closed) lands now.
    PlayerData::giveOwedHeart();

    setUpUI();
    setListener();
    setMenuVisible();

    // The heaven figure is set up by changeHChara instead of by setHumanId, so it does not pass
    // through checkCharaId. It is already in the layer with its owner set when its character is
    // chosen.
    if (isHeaven) {
        auto figure = Human::create();
        figure->owner = this;
        figure->setPosition(visibleSize.width / 2, kHumanY);
        human = figure;
        if (auto layer = charaLayer.lock()) layer->addChild(figure, kHumanZ, HUMAN_TAG);
        figure->changeHChara();
        Utility::showBg(this, kBackgroundZ);
        figure->scheduleUpdate();
    } else {
        checkCharaId(false);
    }

    eng::log::info("Main SAVED_KEY_TRAINING_COUNT:{} SAVED_KEY_BATTLE_WIN:{} AppData::getBool(SAVED_KEY_STORY_BONUS):{}",
                   AppData::getInt(SAVED_KEY_TRAINING_COUNT), AppData::getInt(SAVED_KEY_BATTLE_WIN),
                   static_cast<int>(AppData::getBool(SAVED_KEY_STORY_BONUS)));

    // After a battle or at a start the greeting comes at once, followed by the story tutorial if
    // it is due. After a story the destiny title comes first and endUnmeiTitle brings both later;
    // with storyId 0 there is neither title nor greeting.
    const int ago = AppData::getInt(SAVED_KEY_AGO_SCENE);
    if (ago == SceneManager::SCENE_BATTLE) {
        eng::log::info("从目标画面迁移");
        speak(SITUATION_FROM_BATTLE, true);
        showStoryTutorial();
    } else if (ago == SceneManager::SCENE_STORY) {
        eng::log::info("从故事画面迁移");
        if (pd->storyId != 0) showUnmeiTitle();
    } else {
        eng::log::info("启动时的台词");
        eng::log::info("AppData::getInt(SAVED_KEY_AGO_SCENE) ==  SceneManager::SCENE_TOP");
        speak(SITUATION_START, true);
        showStoryTutorial();
    }

    scheduleUpdate();
    return true;
}

void MainScene::initValues() {
    const PlayerData& pd = *PlayerData::getInstance();
    eng::log::info("StoryId:{} CharaId:{}", pd.storyId, pd.charaId);
    isHeaven = pd.charaId == kHeavenCharaId;
}

// Builds the nodes but leaves the figure to init. Nodes needed later are kept in members that are
// locked before use, because the scene tree owns them and they may be gone.
void MainScene::setUpUI() {
    const PlayerData& pd = *PlayerData::getInstance();
    const float w = visibleSize.width, h = visibleSize.height;

    Utility::showBg(this, kBackgroundZ);

    // Alpha 0 makes this a see-through holder for the figure. Its anchor is the middle of the
    // bottom edge and is placed at w / 2, so the layer spans the screen from x 0 to w.
    auto layer = eng::LayerColor::create({255, 0, 0, 0}, w, h);
    layer->setIgnoreAnchorPointForPosition(false);
    layer->setAnchorPoint({0.5f, 0});
    layer->setPosition(w / 2, 0);
    charaLayer = layer;
    addChild(layer, kCharaLayerZ, CHARA_LAYER_TAG);

    auto helpItem = eng::MenuItemImage::create(assets::path(assets::Picture::HelpButton),
                                               assets::path(assets::Picture::HelpButtonPressed),
                                               [this](eng::Node* sender) { menu1Callback(sender); });
    helpItem->setTag(HELP_ITEM_TAG);
    helpItem->setAnchorPoint({0.5f, 0.5f});
    auto helpMenu = eng::Menu::create({helpItem});
    helpMenu->setPosition(120, 200);
    addChild(helpMenu, kMenuZ, HELP_MENU_TAG);

    auto galleryItem = eng::MenuItemImage::create(assets::path(assets::Picture::GalleryButton),
                                                  assets::path(assets::Picture::GalleryButtonPressed),
                                                  [this](eng::Node* sender) { menu3Callback(sender); });
    galleryItem->setTag(GALLERY_ITEM_TAG);
    auto galleryMenu = eng::Menu::create({galleryItem});
    galleryMenu->setPosition(520, 200);
    addChild(galleryMenu, kMenuZ, GALLERY_MENU_TAG);

    auto status = Status::createStatusWithScene(SceneManager::SCENE_MAIN);
    status->owner = this;
    statusBar = status;
    addChild(status, kStatusZ, STATUS_TAG);

    // The alpaca leads to the page of recommended apps: without its address it is not there.
    if (pd.charaId >= 5 && pd.charaId <= 10 && !Utility::recommendUrl().empty()) {
        auto alpaca = eng::ui::Button::create(assets::path(assets::Picture::Alpaca),
                                              assets::path(assets::Picture::Alpaca));
        alpaca->setScale(kAlpacaScale);
        alpaca->setPosition(kAlpacaAt);
        alpaca->addTouchEventListener([this](eng::Node* sender, eng::ui::TouchPhase phase) { touchEvent(sender, phase); });
        addChild(alpaca, kAlpacaZ, ALPACA_TAG);
    }

    auto panel = StageSelectNode::create();
    panel->owner = this;
    panel->setAnchorPoint({0.5f, 0.5f});
    panel->setPosition(w / 2, h / 2);
    stageSelect = panel;
    addChild(panel, STAGE_SELECT_Z);

    auto gauge = eng::Layer::create();
    // Lets one opacity on the layer fade title, bar and marker together; update, touchBegan and
    // heartBurst rely on this and never fade the pieces singly. The gauge starts at opacity 0 and
    // the first counted tap fades it in.
    gauge->setCascadeOpacityEnabled(true);
    gauge->setOpacity(0);
    gauge->setPosition(70, 930);
    touchGaugeLayer = gauge;
    addChild(gauge, kGaugeLayerZ);

    auto gaugeTitle = eng::Sprite::create(assets::path(assets::Picture::TouchGaugeTitle));
    gaugeTitle->setPosition(0, 20);
    gauge->addChild(gaugeTitle, kGaugeTitleZ);
    auto gaugeBackground = eng::Sprite::create(assets::path(assets::Picture::TouchGauge));
    gaugeBackground->setRotation(-90);
    gaugeBackground->setPosition(0, -90);
    gauge->addChild(gaugeBackground, kGaugeBackgroundZ);
    auto bar = eng::ui::LoadingBar::create(assets::path(assets::Picture::TouchGaugeBar));
    bar->setRotation(-90);
    bar->setPosition(0, -90);
    bar->setPercent(0);
    touchGage = bar;
    gauge->addChild(bar, kGaugeBarZ);
    auto marker = eng::Sprite::create(assets::path(assets::Picture::TouchGaugeHeart));
    // GAUGE_HEART_Y is the marker's place for an empty gauge. resetGauge returns it there, and in
    // between it moves by differences only.
    marker->setPosition(0, GAUGE_HEART_Y);
    touchGaugeHeart = marker;
    gauge->addChild(marker, kGaugeHeartZ);

    // Both hints are made up front, but a member is set only when its hint is added to the scene.
    // Otherwise it stays empty, and the later lock() tells the code that there is nothing to hide.
    auto navi1 = Utility::createTutorialNavi({240, 210}, 0, true);
    auto navi2 = Utility::createTutorialNavi({240, 600}, 0, true);
    if (!pd.gameClear && pd.storyId == 0 && !AppData::isTutorialFinished(1)) {
        tutorialNavi1 = navi1;
        addChild(navi1, kNaviZ);
    }
    if (!pd.gameClear && pd.storyId == kHeartsFromStory && !AppData::isTutorialFinished(kTouchTutorial)) {
        tutorialNavi2 = navi2;
        addChild(navi2, kNaviZ);
    }
}

void MainScene::setListener() {
    touchListener_ = eng::TouchListener::create();
    touchListener_->onBegan = [this](const eng::Touch& t) { return touchBegan(t); };
    eng::engine().director().touches().addListener(touchListener_, this);
}

// Needs the menus that setUpUI adds. Help and gallery are hidden while the first character, id 1,
// is in the room, and show from id 2 on; after the game is cleared they show for any id.
void MainScene::setMenuVisible() {
    const PlayerData& pd = *PlayerData::getInstance();
    const bool shown = pd.gameClear || pd.charaId > kFirstCharaId;
    if (eng::Node* help = getChildByTag(HELP_MENU_TAG)) help->setVisible(shown);
    if (eng::Node* gallery = getChildByTag(GALLERY_MENU_TAG)) gallery->setVisible(shown);
}

// Adds the figure once: if the layer already holds a child with HUMAN_TAG the call does nothing,
// so a repeated call cannot put two characters in the room.
void MainScene::checkCharaId(bool /*unused*/) {
    const PlayerData& pd = *PlayerData::getInstance();
    eng::log::info("pd->storyId:{}", pd.storyId);
    auto layer = charaLayer.lock();
    if (!layer || layer->getChildByTag(HUMAN_TAG)) return;
    auto figure = Human::create();
    // Character 1 is placed at half the screen's height, the others at kHumanY.
    figure->setPosition(visibleSize.width / 2, pd.charaId == kFirstCharaId ? visibleSize.height / 2 : kHumanY);
    human = figure;
    layer->addChild(figure, kHumanZ, HUMAN_TAG);
    figure->owner = this;
    figure->setHumanId(pd.charaId);
    // Without a scheduled update character 1 does nothing by itself from frame to frame, so it
    // speaks when tapped or greeted but does not start talking.
    if (pd.charaId >= 2) figure->scheduleUpdate();
}

// The drain and the slow fade below are amounts per frame, not per second, and dt is unused. Both
// pause while isTouchEnabled is off, so during a burst the gauge stays full and its own action
// does the fading.
void MainScene::update(float /*dt*/) {
    if (auto bar = statusBar.lock()) bar->updateStatus();
    if (frameCount > STATUS_OPENS_AFTER_FRAMES && !isStatusEnabled) isStatusEnabled = true;
    if (isTouchEnabled) {
        auto gaugeBar = touchGage.lock();
        const float gauge = gaugeBar ? gaugeBar->getPercent() : 0;
        // An empty bar has nothing to lose, and a bar at 100 is left alone: it waits there for the
        // tap that sets off the burst. The marker is moved by the same number of points to stay
        // level with the bar.
        if (gauge > 0 && gauge < 100) {
            gaugeBar->setPercent(gauge - GAUGE_DRAIN_PER_FRAME);
            moveGaugeHeart(-GAUGE_DRAIN_PER_FRAME);
        }
        // While the gauge fades in, the fade sets its opacity (it starts from 0, which would hide it).
        if (auto layer = touchGaugeLayer.lock(); layer && !layer->getActionByTag(kGaugeShowTag)) {
            // From 255 the opacity falls by 2 a frame, reaching 1 after 127 frames; the next frame
            // hides the layer. Stopping at 2 or less keeps the unsigned value from wrapping round
            // to a bright one. The layer is hidden at opacity 1, not 0, so the next tap shows it
            // at full strength at once.
            const uint8_t opacity = layer->getOpacity();
            if (opacity > 2)
                layer->setOpacity(static_cast<uint8_t>(opacity - 2));
            else
                layer->setVisible(false);
        }
    }
    ++frameCount;
}

float MainScene::gaugeValue() const {
    auto bar = touchGage.lock();
    return bar ? bar->getPercent() : 0;
}

void MainScene::setGauge(float percent) {
    if (auto bar = touchGage.lock()) bar->setPercent(percent);
}

// Moves the marker relative to where it is and does not read the bar. Whoever changes the bar by
// some points must pass the same points here, negative for a drain, or the two drift apart.
void MainScene::moveGaugeHeart(float points) {
    if (auto marker = touchGaugeHeart.lock())
        marker->setPositionY(marker->getPositionY() + points * GAUGE_HEART_PER_POINT);
}

bool MainScene::isStagePanelShowing() const {
    auto panel = stageSelect.lock();
    return panel && panel->isShowing();
}

// Goes through its conditions from cheap to specific: a figure must be there, the touch must be on
// it, and neither a burst nor the stage panel may be in the way. Only then does the story decide
// between a spoken line and the gauge.
bool MainScene::touchBegan(const eng::Touch& touch) {
    auto layer = charaLayer.lock();
    auto figure = human.lock();
    if (!layer || !layer->getChildByTag(HUMAN_TAG) || !figure) return true;
    const eng::Vec2 at = touch.getLocation();
    if (!isTapOnCharacter(at)) return true;
    const PlayerData& pd = *PlayerData::getInstance();
    const bool touchTutorialPending =
        !pd.gameClear && pd.storyId == kHeartsFromStory && !AppData::isTutorialFinished(kTouchTutorial);
    // The hint goes at the first touch on the character, before the checks below, so it disappears
    // even if that touch is then refused.
    if (auto navi = tutorialNavi2.lock(); touchTutorialPending && navi) navi->setVisible(false);
    if (!isTouchEnabled || isStagePanelShowing()) return false;

    // Before story 3 a tap gets a spoken line and ends here: no hearts, no gauge, no tutorial.
    if (pd.storyId < kHeartsFromStory) {
        speakOnTouch();
        return false;
    }

    auto hearts = eng::ParticleSystem::create(assets::path(assets::Particle::TouchedHearts));
    hearts->setAutoRemoveOnFinish(true);
    hearts->setPosition(at);
    hearts->setEmissionRate(20);
    addChild(hearts, kTouchHeartsZ, 0);

    // Marked read when it closes, with its reward (Tutorial): until then every first tap opens it.
    if (!AppData::isTutorialFinished(kTouchTutorial) && !Tutorial::of(this)) {
        // Holds back the help, gallery and alpaca buttons until TUTORIAL_CLOSED arrives in
        // eventFromView. The tap that opened the tutorial still goes on to count for the gauge.
        isTutorial = true;
        Tutorial::showTutorial(this, kTouchTutorial, assets::tutorialPages(kTouchTutorial),
                               events::TUTORIAL_CLOSED);
    }

    if (auto gauge = touchGaugeLayer.lock()) {
        // update may have hidden the layer after its slow fade, so opacity alone would not bring
        // it back. The fade-in is for a layer at exactly 0, as at the start or after a burst; its
        // tag tells update to keep off until it ends.
        gauge->setVisible(true);
        if (gauge->getOpacity() == 0)
            gauge->runAction(eng::act::tagged(eng::act::fadeTo(kGaugeShowSeconds, 255), kGaugeShowTag));
        else
            gauge->setOpacity(255);
    }

    figure->touchChara();
    SoundManager::playSE(assets::Sound::CharacterTouched);
    eng::log::debug("touchGage->getPercent():{:f}", gaugeValue());

    // Tests the level before this tap is added. At 98 the tap only adds GAUGE_PER_TAP; at 99.5 or
    // 100 it adds nothing and sets off the burst. Filling the gauge therefore takes one more tap
    // to cash in.
    if (gaugeValue() > 99 && isTouchEnabled) {
        heartBurst();
    } else if (isTouchEnabled) {
        moveGaugeHeart(GAUGE_PER_TAP);
        setGauge(gaugeValue() + GAUGE_PER_TAP);
    }
    return true;
}

// Starts two timelines side by side. The big heart grows for 1 second, then burstEnd launches a
// flight of 1 second; the gauge holds for 6 seconds, fades for 1.5 and is reset at 7.5. The heart
// thus lands well before taps count again, which matters because the owed mark can stand for one
// heart, not two.
void MainScene::heartBurst() {
    // The heart is earned by the burst: owed from now until it lands, whatever comes between.
    PlayerData::setOwed(PlayerData::Owed::Heart, true);
    // Stops taps on the figure as well as the drain in update. resetGauge turns it on again at the
    // end of the gauge's timeline.
    isTouchEnabled = false;
    SoundManager::playSE(assets::Sound::HeartBurst);
    setGauge(100);
    if (isSerif) hideSerif(false);
    if (auto figure = human.lock()) figure->setFace(assets::kHeartFace);

    auto bigHeart = eng::Sprite::create(assets::path(assets::Picture::BigHeart));
    bigHeart->setPosition(visibleSize.width / 2, visibleSize.height / 2);
    addChild(bigHeart, BIG_HEART_Z);
    // The raw pointer is handed to a call in the heart's own action, which runs while the heart is
    // still in the scene. burstEnd removes the node as its last step.
    eng::Node* heart = bigHeart.get();
    bigHeart->runAction(eng::act::sequence(
        {eng::act::spawn({eng::act::scaleTo(kBigHeartSeconds, kBigHeartScale), eng::act::fadeTo(kBigHeartSeconds, 0)}),
         eng::act::call([this, heart] { burstEnd(heart); })}));

    if (auto gauge = touchGaugeLayer.lock())
        gauge->runAction(
            eng::act::sequence({eng::act::delay(kGaugeHoldSeconds), eng::act::fadeTo(kGaugeFadeSeconds, 0),
                                eng::act::call([this] { resetGauge(); })}));
}

// Speaks without changing the face, so speak leaves the heart face from heartBurst in place.
void MainScene::burstEnd(eng::Node* bigHeart) {
    speakOnTouch();
    PlayerData& pd = *PlayerData::getInstance();
    // A fifth heart still fits: with 4 the flight heads for the place belonging to a count of 4,
    // and landing makes it 5. With 5 or more there is no flight, and the debt is dropped so that
    // no later home screen pays it out.
    if (pd.stamina <= 4) {
        auto flying = eng::ParticleSystem::create(assets::path(assets::Particle::FlyingHeart));
        flying->setPosition(bigHeart->getPosition());
        flying->setLife(0.3f);
        flying->setEmissionRate(50);
        addChild(flying, FLYING_HEART_Z);
        eng::Node* node = flying.get();
        flying->runAction(eng::act::sequence({eng::act::moveTo(kFlightSeconds, Status::flyingHeartTarget(pd.stamina)),
                                              eng::act::call([this, node] { heartArrived(node); })}));
    } else {
        PlayerData::setOwed(PlayerData::Owed::Heart, false); // a full stamina takes no heart
    }
    // Comes last because the flying heart takes its starting point from this node.
    bigHeart->removeFromParent();
}

void MainScene::heartArrived(eng::Node* flyingHeart) {
    SoundManager::playSE(assets::Sound::Landed);
    flyingHeart->removeFromParent();
    PlayerData& pd = *PlayerData::getInstance();
    // Given once: a home screen made meanwhile may have given it already.
    if (PlayerData::isOwed(PlayerData::Owed::Heart)) {
        // The new count and the cleared mark go into the same save call. Saved separately, a stop
        // between the two could give the heart twice or lose it.
        pd.stamina += 1;
        PlayerData::save({{PlayerData::Owed::Heart, false}});
    }
    // Redrawn even if the heart had been given elsewhere, since this screen's bar may still show
    // the old count.
    if (auto bar = statusBar.lock()) bar->setStaminaGage();
    SoundManager::playSE(assets::Sound::ButtonNegative);
    SceneManager::showFullBanner();
    eng::log::info("pd->stamina:{}", pd.stamina);
}

// Ends the burst. The marker is set to its fixed start instead of being moved back, which also
// removes any drift from the many small moves. Touch opens last, when bar and marker both stand at
// empty.
void MainScene::resetGauge() {
    setGauge(0);
    if (auto marker = touchGaugeHeart.lock()) marker->setPosition(0, GAUGE_HEART_Y);
    isTouchEnabled = true;
}

// Switches off menus, status, figure and touch while the black layer covers the room. The label
// takes 0.3 + 2.5 + 1.5 = 4.3 seconds, and the call at its end is what switches the input on
// again.
void MainScene::showUnmeiTitle() {
    isMenuEnabled = false;
    isStatusEnabled = false;
    isHumanEnabled = false;
    isTouchEnabled = false;

    const float w = visibleSize.width, h = visibleSize.height;
    auto black = eng::LayerColor::create({0, 0, 0, 255}, w, h);
    black->setIgnoreAnchorPointForPosition(false);
    black->setAnchorPoint({0.5f, 0.5f});
    black->setPosition(w / 2, h / 2);
    addChild(black, DESTINY_Z);

    auto label = Utility::getCommonLbl(50);
    label->setDimensions(w, 0);
    label->setTextColor({0, 0, 0, 255});
    label->enableOutline({255, 255, 255, 255}, 3);
    label->setHorizontalAlignment(eng::HAlign::Center);
    label->setIgnoreAnchorPointForPosition(false);
    label->setAnchorPoint({0.5f, 0.5f});
    label->setPosition(w / 2, 680);
    label->setLineHeight(70);
    // Starts invisible so that fadeIn has something to raise; the black layer beneath is opaque
    // from the first frame.
    label->setOpacity(0);
    label->setString(fmt::format("距离命运之日\n还有{}日", PlayerData::getUnmeiLblStr()));
    black->addChild(label, kDestinyLabelZ);

    if (isSerif) hideSerif(false);

    eng::Node* layer = black.get();
    label->runAction(eng::act::sequence({eng::act::fadeIn(0.3f), eng::act::delay(2.5f), eng::act::fadeOut(1.5f),
                                         eng::act::call([this, layer] { endUnmeiTitle(layer); })}));
}

// Input returns at once while the black layer fades for another second. The greeting and the story
// tutorial, which init left out on the way from a story, are made up for here.
void MainScene::endUnmeiTitle(eng::Node* blackLayer) {
    blackLayer->runAction(eng::act::fadeOut(1.0f));
    isMenuEnabled = true;
    isStatusEnabled = true;
    isHumanEnabled = true;
    isTouchEnabled = true;
    isSerif = false;
    speak(SITUATION_START, true);
    showStoryTutorial();
}

void MainScene::showStoryTutorial() {
    // Marked read when it closes (Tutorial): a launch that missed the destiny title still shows it.
    if (PlayerData::getInstance()->storyId != kStoryTutorialStory || AppData::isTutorialFinished(kStoryTutorial) ||
        Tutorial::of(this))
        return;
    // Set only past the checks above, when a tutorial really opens. Set without one, no closing
    // event would come and the buttons would stay dead.
    isTutorial = true;
    Tutorial::showTutorial(this, kStoryTutorial, assets::tutorialPages(kStoryTutorial),
                           events::TUTORIAL_CLOSED);
}

// Ignored during the destiny title, when isMenuEnabled is off, and while a tutorial is open;
// neither sound nor button effect is played then.
void MainScene::menu1Callback(eng::Node* sender) {
    if (!isMenuEnabled || isTutorial) return;
    SoundManager::playSE(assets::Sound::ButtonPositive);
    btnEffect(sender);
    SceneManager::gotoScene(SceneManager::SCENE_HELP, SceneManager::SCENE_MAIN);
}

void MainScene::menu3Callback(eng::Node* sender) {
    if (!isMenuEnabled || isTutorial) return;
    SoundManager::playSE(assets::Sound::ButtonPositive);
    btnEffect(sender);
    SceneManager::gotoScene(SceneManager::SCENE_GALLERY, SceneManager::SCENE_MAIN);
}

void MainScene::touchEvent(eng::Node* sender, eng::ui::TouchPhase type) {
    if (isTutorial) return;
    switch (type) {
    // The page opens as the finger goes down, so sliding off the alpaca does not cancel it. The
    // address is read again here and an empty one opens nothing.
    case eng::ui::TouchPhase::Began: {
        eng::log::debug("TouchEventType::BEGAN tag:{}", sender ? sender->getTag() : -1);
        if (const std::string page = Utility::recommendUrl(); !page.empty()) eng::engine().urls().openUrl(page);
        break;
    }
    case eng::ui::TouchPhase::Moved:
        eng::log::debug("TouchEventType::MOVED");
        break;
    case eng::ui::TouchPhase::Ended:
        eng::log::debug("TouchEventType::ENDED");
        break;
    case eng::ui::TouchPhase::Cancelled:
        eng::log::debug("TouchEventType::CANCELED");
        break;
    }
}

// The key closes the stage panel and nothing else; with the panel closed it has no effect.
void MainScene::closeByKey() {
    if (auto panel = stageSelect.lock(); panel && panel->isShowing()) panel->cancel();
}

// Going to battle takes two events: GOTO_BATTLE only asks, and the popup's OK sends
// SELECT_STAGE_GAME, which takes the stamina. Cancelling therefore costs nothing. Names not listed
// here are ignored.
void MainScene::eventFromView(const std::string& name, eng::Node* /*object*/) {
    PlayerData& pd = *PlayerData::getInstance();
    if (name == events::TALKING) {
        // Talk that the figure starts itself gives way to an open popup or to a line still in the
        // balloon, so it cannot replace what the player is reading.
        if (isPopup || isSerif) return;
        speak(SITUATION_BY_TIME_ZONE[Utility::getTimeZone()], true);
    } else if (name == events::SELECT_STAGE) {
        if (auto navi = tutorialNavi1.lock(); !pd.gameClear && pd.storyId == 0 && navi)
            navi->setVisible(false);
        if (auto panel = stageSelect.lock()) {
            if (panel->isShowing())
                panel->hideStageSelectView();
            else
                panel->showStageSelectView();
        }
    } else if (name == events::SELECT_STAGE_GAME) {
        eng::log::info("SELECTOR_ON_SELECT_STAGE_GAME");
        // Paid and saved before the scene changes, so closing the app during the battle does not
        // bring the stamina back.
        pd.stamina -= 1;
        PlayerData::save();
        SceneManager::gotoScene(SceneManager::SCENE_BATTLE, SceneManager::SCENE_MAIN);
    } else if (name == events::REVIEW) {
        grantReviewBonus();
    } else if (name == events::GOTO_BATTLE) {
        auto p = PopupParams::create();
        p->message = StageSelectNode::CONFIRM_MESSAGE;
        p->positiveLabel = "OK";
        p->positiveEvent = events::SELECT_STAGE_GAME;
        p->negativeLabel = "取消";
        p->buttonCount = 2;
        showPopup(p.get());
    } else if (name == events::TUTORIAL_CLOSED) {
        isTutorial = false;
    }
}

// In heaven the player's own id stays 11 while the figure shows a visitor, so lines are looked up
// under the visitor's id. With no figure to ask, the player's id is used.
int MainScene::speakingId() const {
    auto figure = human.lock();
    return isHeaven && figure ? figure->getHeavenCharaId() : PlayerData::getInstance()->charaId;
}

void MainScene::speak(int situation, bool withFace) {
    // Any situation of the home screen: the reminders' lines speak to a player who is away.
    const CsvRow row = situation == AppData::ANY_SITUATION ? AppData::getCommentBesideReminders(speakingId())
                                                           : AppData::getComment(speakingId(), situation);
    // A line needs its text (column 4) and its face (column 5).
    if (row.size() < 6) return;
    showSerif({row[4]});
    if (auto figure = human.lock(); withFace && figure) figure->setFace(CSVLoader::cellInt(row, 5));
}

// Passes false for the face, so a touched figure keeps the expression it has. In heaven the line
// may come from any situation except the reminders; elsewhere it is one of the touch lines.
void MainScene::speakOnTouch() { speak(isHeaven ? AppData::ANY_SITUATION : SITUATION_TOUCH, false); }

// Texts the status bar is not showing are written as null, not as empty strings, and visitor is
// null outside heaven. Without a status bar hearts reads 0.
void MainScene::dumpScreen(nlohmann::json& out) const {
    Base::dumpScreen(out);
    out["gauge"] = gaugeValue();
    auto bar = statusBar.lock();
    out["hearts"] = bar ? bar->heartsShown() : 0;
    const std::string extra = bar ? bar->extraStaminaText() : std::string();
    out["extraStamina"] = extra.empty() ? nlohmann::json(nullptr) : nlohmann::json(extra);
    const std::string countdown = bar ? bar->countdownText() : std::string();
    out["countdown"] = countdown.empty() ? nlohmann::json(nullptr) : nlohmann::json(countdown);
    out["stagePanel"] = isStagePanelShowing();
    out["heaven"] = isHeaven;
    auto figure = human.lock();
    out["visitor"] =
        isHeaven && figure ? nlohmann::json(figure->getHeavenCharaId()) : nlohmann::json(nullptr);
    out["frameCount"] = frameCount;
}
