/*
 * Shows one character as a body and a face picture that come and go by opacity. setHumanId and
 * setFace start tagged one-second fades, while in heaven mode updateHeaven writes the opacity
 * itself. That mode runs on one counter, timerHeaven, which times a visitor's fade-in, lines and
 * fade-out; at the end changeHChara draws the next id and setHumanId shows it. Requests for speech
 * go to owner, which may be null.
 */
#include "nodes/Human.h"

#include "core/Assets.h"
#include "core/EventNames.h"
#include "core/Screen.h"
#include "data/PlayerData.h"
#include "engine/action.h"
#include "engine/engine.h"
#include "engine/log.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr float kFadeSeconds = 1.0f;
constexpr float kBounceSeconds = 0.08f;
constexpr float kBounceScale = 1.05f;
constexpr float kShakeStepSeconds = 0.025f;
constexpr int kBodyZ = 2;
constexpr int kFaceZ = 4;

eng::Ptr<eng::Action> fade(eng::Ptr<eng::Action> a) { return eng::act::tagged(std::move(a), Human::FADE_TAG); }

// Works in int so that the opacity stops at 0: 1 less 2 gives -1 and then 0, where a byte would
// wrap to 255. updateHeaven waits for exactly 0.
void lowerOpacity(eng::Node& node, int by) {
    node.setOpacity(static_cast<uint8_t>(std::max(0, static_cast<int>(node.getOpacity()) - by)));
}

} // namespace

std::string Human::bodyPicture(int id) {
    return assets::bodyPicture(id);
}

std::string Human::facePicture(int face) {
    return assets::facePicture(face);
}

bool Human::init() {
    if (!eng::Node::init()) return false;
    auto layer = eng::LayerColor::create({0, 0, 0, 0}, 640, 1136);
    bodyLayer = layer;
    addChild(layer, 0, BODY_LAYER_TAG);

    auto body = eng::Sprite::create();
    body->setOpacity(0);
    bodySprite = body;
    layer->addChild(body, kBodyZ);

    auto face = eng::Sprite::create();
    face->setOpacity(0);
    faceSprite = face;
    layer->addChild(face, kFaceZ);
    return true;
}

bool Human::ownerIs(const char* screenName) const {
    return owner && std::string_view(owner->screenName()) == screenName;
}

void Human::setHumanId(int id) {
    if (id == humanId) return;
    humanId = id;
    auto body = bodySprite.lock();
    auto face = faceSprite.lock();
    if (!body || !face) return;

    if (id == 0 && ownerIs("StoryScene")) {
        // Nobody on stage.
        if (body->isVisible()) {
            body->runAction(fade(eng::act::fadeOut(kFadeSeconds)));
            face->runAction(fade(eng::act::fadeOut(kFadeSeconds)));
        }
        return;
    }

    // A fade still running would go on changing the opacity, so it is stopped before the reset.
    // The face then stays at 0 unless hasFace grants it a fade-in.
    body->stopActionsByTag(FADE_TAG);
    face->stopActionsByTag(FADE_TAG);
    body->setOpacity(0);
    face->setOpacity(0);
    body->runAction(fade(eng::act::fadeIn(kFadeSeconds)));
    body->setTexture(bodyPicture(id));

    if (hasFace(id)) {
        eng::log::info("这里");
        eng::log::info("到此为止");
        face->runAction(fade(eng::act::fadeIn(kFadeSeconds)));
    }

    if (id == SHAKE_START_ID) {
        const float d = kShakeStepSeconds;
        body->stopActionsByTag(SHAKE_TAG);
        // The eight moves cancel out: the body visits (10,10), (-10,-10), (10,-10) and (-10,10),
        // returning to its start after each, in 8 x 0.025 = 0.2 s a cycle.
        body->runAction(
            eng::act::tagged(eng::act::repeatForever(eng::act::sequence(
                                 {eng::act::moveBy(d, {10, 10}), eng::act::moveBy(d, {-10, -10}),
                                  eng::act::moveBy(d, {-10, -10}), eng::act::moveBy(d, {10, 10}),
                                  eng::act::moveBy(d, {10, -10}), eng::act::moveBy(d, {-10, 10}),
                                  eng::act::moveBy(d, {-10, 10}), eng::act::moveBy(d, {10, -10})})),
                             SHAKE_TAG));
    }
    if (id == SHAKE_STOP_ID) {
        body->stopActionsByTag(SHAKE_TAG);
        // Stopped mid-cycle the body would stay off its place.
        body->setPosition(0, 0);
    }
}

void Human::setFace(int face) {
    auto picture = faceSprite.lock();
    if (!picture) return;
    if (face == 0) {
        picture->stopActionsByTag(FADE_TAG);
        picture->runAction(fade(eng::act::fadeOut(kFadeSeconds)));
        return;
    }
    picture->setTexture(facePicture(face));
}

void Human::touchChara() {
    auto layer = bodyLayer.lock();
    if (!layer) return;
    // Both scale targets are absolute, so quick taps do not add up.
    layer->setAnchorPoint({0, 0.5f});
    layer->runAction(
        eng::act::sequence({eng::act::easeIn(eng::act::scaleTo(kBounceSeconds, kBounceScale), 2.0f),
                            eng::act::easeOut(eng::act::scaleTo(kBounceSeconds, 1.0f), 2.0f)}));
}

void Human::changeHChara() {
    // The remainder is 0 to 7: 13 % 8 = 5 gives visitor 7. If the id already shown is drawn,
    // setHumanId returns at once and the same visitor runs another cycle.
    heavenCharaId = 2 + static_cast<int>(eng::engine().random().next() % 8);
    eng::log::info("heaven rnd:{}", heavenCharaId);
    setHumanId(heavenCharaId);
}

void Human::update(float /*dt*/) {
    if (PlayerData::getInstance()->charaId == HEAVEN_CHARA_ID) updateHeaven();
    else updateTalk();
}

void Human::tryToTalk() {
    const bool talk = (eng::engine().random().next() & 1u) == 0;
    if (talk && ownerIs("MainScene")) owner->eventFromView(events::TALKING, nullptr);
}

void Human::updateTalk() {
    // While the screen has the figure disabled the timer keeps counting, so an overdue attempt
    // comes on the first enabled frame.
    if (talkTimer > TALK_FRAMES && owner && owner->isHumanEnabled) {
        tryToTalk();
        talkTimer = 0;
    } else {
        ++talkTimer;
    }
}

void Human::updateHeaven() {
    auto body = bodySprite.lock();
    auto face = faceSprite.lock();
    if (!body || !face) return;
    const int t = timerHeaven;
    // Visitors 2 and 9 have no face (see hasFace), so its opacity is left alone.
    const bool faceFades = heavenCharaId != 2 && heavenCharaId != 9;
    if (t <= HEAVEN_FADE_IN_END) {
        // The cycle sets the opacity itself; the fade-in of setHumanId would fight it.
        body->stopActionsByTag(FADE_TAG);
        // t = 10 gives 15 and t = 119 gives 178, the translucent level held until frame 600.
        const auto opacity = static_cast<uint8_t>(static_cast<int>(t * 1.5));
        body->setOpacity(opacity);
        if (faceFades) {
            face->stopActionsByTag(FADE_TAG);
            face->setOpacity(opacity);
        }
    }
    // Attempts to talk fall on frames 200, 300, 400, 500 and 600, as 100 is still inside the
    // fade-in, and are skipped while a line is up.
    if (t == HEAVEN_HIDE_SERIF) {
        if (owner && owner->isSerif) owner->hideSerif(true);
    } else if (t > HEAVEN_FADE_IN_END && t <= HEAVEN_VISIBLE_END && t % HEAVEN_TALK_EVERY == 0 && owner &&
               !owner->isSerif) {
        tryToTalk();
    }
    // From 178 in steps of 2 this takes 89 frames, 601 to 689. The picture changes once the body
    // is at 0, so the swap is not seen. The increment below follows the reset, so the next cycle
    // starts at 1.
    if (t > HEAVEN_VISIBLE_END) {
        lowerOpacity(*body, HEAVEN_FADE_OUT_STEP);
        if (faceFades) lowerOpacity(*face, HEAVEN_FADE_OUT_STEP);
        if (body->getOpacity() == 0) {
            timerHeaven = 0;
            changeHChara();
            setFace(assets::kVisitorFace);
        }
    }
    ++timerHeaven;
}
