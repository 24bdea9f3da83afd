// The speech dialogue of every screen: a balloon in the lower half in which lines of speech type
// themselves out, with the talking sound on every other letter.
#include "core/Assets.h"
#include "core/SceneManager.h"
#include "core/SoundManager.h"
#include "core/Utility.h"
#include "engine/action.h"
#include "engine/director.h"
#include "engine/engine.h"
#include "scenes/Base.h"

namespace {

// Drawing order inside the dialogue layer. The balloon is added after the text, so these numbers
// are what keep it behind the letters.
constexpr int kBalloonZ = 10005;
constexpr int kLineZ = 10006;
constexpr int kMarkZ = 10007;
constexpr float kPauseSeconds = 3.0f;
constexpr float kFadeSeconds = 1.4f;
// The line's box, lower-left corner at (70, 240). 210 high, so that its top line stays inside the
// balloon (which spans y 230 to 470).
constexpr eng::Size kLineBox{480, 210};

// A position without a letter node is skipped, so callers may run over the whole string length.
void setLetterVisible(eng::Label& label, int index, bool visible) {
    if (eng::Node* letter = label.getLetter(index)) letter->setVisible(visible);
}

} // namespace

// Takes lines in table notation, where "$" stands for a line break: "A$B" is shown as A above B.
// Lines with real breaks can go straight to showShownSerif.
void Base::showSerif(std::vector<std::string> lines) {
    for (std::string& line : lines)
        line = Utility::replace(line, "$", "\n");
    showShownSerif(std::move(lines));
}

void Base::showShownSerif(std::vector<std::string> lines) {
    // A dialogue on screen, also one fading out, is never replaced.
    if (isSerif || lines.empty()) return;
    // A screen may have cleared isSerif itself while its balloon was still up: that one goes.
    if (serifLayer.lock()) removeSerifLayer();
    // Stays true through typing, pause and fade, until the layer is removed; that is what turns
    // further dialogues away meanwhile.
    isSerif = true;
    const float w = visibleSize.width, h = visibleSize.height;

    auto layer = eng::Layer::create();
    layer->setIgnoreAnchorPointForPosition(false);
    layer->setAnchorPoint({0.5f, 0.5f});
    layer->setContentSize({w, h});
    layer->setPosition(w / 2, h / 2);
    layer->setCascadeOpacityEnabled(true);
    addChild(layer, SERIF_Z);
    // Must be set before setUpSerif, which adds the text to this layer and gives up when there is
    // none.
    serifLayer = layer;

    serifIndex = 0;
    // Hands over a copy, because the tap listener below takes the vector itself for the later
    // lines.
    setUpSerif(lines);

    if (isBattleScreen()) {
        auto mark = Utility::getSystemLbl(20);
        mark->setString("▼");
        mark->setHorizontalAlignment(eng::HAlign::Left);
        mark->setTextColor({255, 255, 255, 255});
        mark->enableOutline({128, 128, 128, 255}, 2);
        mark->setIgnoreAnchorPointForPosition(false);
        mark->setAnchorPoint({0, 0});
        mark->setPosition(550, 270);
        mark->runAction(eng::act::repeatForever(eng::act::blink(0.5f, 1)));
        layer->addChild(mark, kMarkZ);
    }

    auto balloon = eng::Sprite::create(assets::path(assets::Picture::SpeechBalloon));
    // The scaled height is 200 × 1.2 = 240, centred on y 350, which gives the span from 230 to
    // 470.
    balloon->setScale(0.98f, 1.2f);
    balloon->setOpacity(200);
    balloon->setContentSize({600, 200});
    balloon->setPosition(w / 2, 350);
    layer->addChild(balloon, kBalloonZ);

    // Hears every touch while the balloon exists and passes it on to the screen.
    auto listener = eng::TouchListener::create();
    listener->setSwallowTouches(true);
    listener->onBegan = [this, lines = std::move(lines)](const eng::Touch&) {
        serifTapped(lines);
        return false;
    };
    eng::engine().director().touches().addListener(listener, layer.get());
}

// Builds the label for the line at serifIndex and starts typing it. Without a layer, or with an
// index outside the lines, it leaves everything as it was.
void Base::setUpSerif(std::vector<std::string> lines) {
    auto layer = serifLayer.lock();
    if (!layer || serifIndex < 0 || serifIndex >= static_cast<int>(lines.size())) return;
    // Starting from false makes the first letter silent: the sound comes with letters 2, 4, 6 and
    // so on.
    talkToggle = false;
    letterIndex = 0;

    auto label = Utility::getCommonLbl(32);
    label->setString(lines[static_cast<std::size_t>(serifIndex)]);
    label->setHorizontalAlignment(eng::HAlign::Left);
    label->setTextColor({255, 255, 255, 255});
    label->enableOutline({0, 0, 0, 255}, 2);
    label->setIgnoreAnchorPointForPosition(false);
    label->setAnchorPoint({0, 0});
    label->setPosition(70, 240);
    label->setLineHeight(44);
    label->setDimensions(kLineBox.width, kLineBox.height);
    layer->addChild(label, kLineZ);
    serifLabel = label;

    // The whole text is laid out first and then hidden letter by letter, so line breaks do not
    // shift while it types.
    for (int i = 0; i < label->getStringLength(); ++i) setLetterVisible(*label, i, false);
    startReading();
}

void Base::startReading() {
    isReading = true;
    schedule(READ_SERIF_KEY, SERIF_LETTER_SECONDS, [this](float dt) { readSerif(dt); });
}

// One tick of typing. Three letters take three ticks, and the third raises letterIndex to 3 and
// stops the timer. With the label gone or empty the count is 0, so the first tick ends the
// reading.
void Base::readSerif(float /*dt*/) {
    auto label = serifLabel.lock();
    const int count = label ? label->getStringLength() : 0;
    if (label && letterIndex < count) {
        setLetterVisible(*label, letterIndex, true);
        if (talkToggle) {
            SoundManager::playSE(assets::Sound::Talk);
            talkToggle = false;
        } else {
            talkToggle = true;
        }
    }
    ++letterIndex;
    if (letterIndex >= count) {
        unschedule(READ_SERIF_KEY);
        isReading = false;
        letterIndex = 0;
        // At home the dialogue goes away by itself once typed; on other screens it stays up after
        // the last letter.
        if (isSerif && isHomeScreen()) hideSerif(true);
    }
}

// In battle a tap during typing completes the line and the next tap moves on; elsewhere a tap
// moves on even in mid-line. With two lines, serifIndex goes to 1 for the second line, then to 2,
// which equals the count and leaves the battle.
void Base::serifTapped(const std::vector<std::string>& lines) {
    auto label = serifLabel.lock();
    if (isReading && isBattleScreen()) {
        if (label)
            for (int i = 0; i < label->getStringLength(); ++i) setLetterVisible(*label, i, true);
        unschedule(READ_SERIF_KEY);
        isReading = false;
        return;
    }
    ++serifIndex;
    const int count = static_cast<int>(lines.size());
    if (serifIndex < count) {
        // The old label has to go first, or the new line would be drawn over it.
        if (label) label->removeFromParent();
        setUpSerif(lines);
    } else if (serifIndex == count && isBattleScreen()) {
        // Only the first tap past the last line leaves; more taps during the fade do nothing.
        SceneManager::gotoScene(SceneManager::SCENE_MAIN, SceneManager::SCENE_BATTLE);
    }
}

// Stops the typing in either case. Animated, the balloon stays for 3.0 + 1.4 = 4.4 seconds more,
// and isSerif holds until then.
void Base::hideSerif(bool animated) {
    unschedule(READ_SERIF_KEY);
    isReading = false;
    letterIndex = 0;
    auto layer = serifLayer.lock();
    if (!layer) {
        isSerif = false;
        return;
    }
    if (animated) {
        eng::Weak<eng::Layer> fading = layer;
        layer->runAction(eng::act::sequence({eng::act::delay(kPauseSeconds), eng::act::fadeOut(kFadeSeconds),
                                             eng::act::call([this, fading] {
                                                 // The layer may have been replaced during the fade;
                                                 // comparing the two keeps this late call from
                                                 // removing a newer dialogue.
                                                 if (serifLayer.lock() == fading.lock()) removeSerifLayer();
                                             })}));
    } else {
        removeSerifLayer();
    }
}

void Base::removeSerifLayer() {
    if (auto layer = serifLayer.lock()) layer->removeFromParent();
    serifLayer.reset();
    serifLabel.reset();
    isSerif = false;
}
