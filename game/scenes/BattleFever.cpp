// Fever time: the battle's bonus phase. Tapping a fever enemy opens a 900-frame period shown by a
// draining gauge, during which the spawner adds enemies; tapping the next fever enemy while the
// period runs (or waits, run out) refills the gauge and chains a new period. Fever time ends once
// the gauge has run out and no untapped fever enemy is left: at once on an empty field, else when
// the timer passes 1799.
#include "core/Assets.h"
#include "core/SoundManager.h"
#include "core/Utility.h"
#include "data/PlayerData.h"
#include "engine/action.h"
#include "engine/particles.h"
#include "nodes/EnemyNode.h"
#include "nodes/Status.h"
#include "scenes/BattleScene.h"

#include <fmt/format.h>

namespace {

constexpr int kGaugeZ = 8;
constexpr int kGaugeBackgroundZ = 9;
constexpr int kGaugeBarZ = 10;
constexpr int kChainLabelZ = 11;
constexpr int kFeverParticleZ = 3;
constexpr int kFeverEnemyParticleZ = 30;
constexpr float kGaugeY = 830;
constexpr float kBannerDrop = 620;
constexpr float kBannerStartAbove = 400;

} // namespace

void BattleScene::triggerFever(EnemyNode* enemy) {
    auto burst = eng::ParticleSystem::create(assets::path(assets::Particle::FeverEnemyBurst));
    burst->setAutoRemoveOnFinish(true);
    burst->setPosition(enemy->getPosition());
    addChild(burst, kFeverEnemyParticleZ);
    enemy->startFadeOutAnim();

    feverEnemyTouched = true;
    hadFever = true;
    spawnInterval = SPAWN_INTERVAL;
    if (feverTimer > 0) {
        isFeverRefill = true;
        SoundManager::playSE(assets::Sound::FeverChain);
        ++chainCount;
        if (auto label = chainLabel.lock()) {
            label->setVisible(true);
            label->setString(fmt::format(CHAIN_FORMAT, chainCount + 1));
        }
    } else {
        startFeverTime();
    }
    --feverEnemyCount;
}

void BattleScene::startFeverTime() {
    const float w = visibleSize.width, h = visibleSize.height;
    SoundManager::playBGM(assets::Sound::FeverMusic);

    auto particle = eng::ParticleSystem::create(assets::path(assets::Particle::FeverTime));
    particle->setPosition(w / 2, h / 2);
    particle->setEmissionRate(50);
    particle->setDuration(-1);
    particle->setLife(10);
    feverParticle = particle;
    addChild(particle, kFeverParticleZ);

    if (auto bar = statusBar.lock()) bar->setIsEnabled(true);

    auto banner = feverNowImage.lock();
    if (!banner) return;
    banner->setPosition(w / 2, h + kBannerStartAbove);
    banner->setOpacity(255);
    using namespace eng::act;
    banner->runAction(sequence({bounceOut(moveBy(1, {0, -kBannerDrop})), call([this] {
                                    buildFeverGauge();
                                    feverEnemyTouched = false;
                                    hasFeverEnemy = false;
                                    feverTimer = 1;
                                })}));
}

void BattleScene::buildFeverGauge() {
    auto gauge = eng::Layer::create();
    gauge->setPosition(visibleSize.width / 2, kGaugeY);
    gauge->setCascadeOpacityEnabled(true);

    gauge->addChild(eng::Sprite::create(assets::path(assets::Picture::FeverGauge)), kGaugeBackgroundZ);

    auto bar = eng::ui::LoadingBar::create(assets::path(assets::Picture::FeverGaugeBar), 100);
    feverBar = bar;
    gauge->addChild(bar, kGaugeBarZ);

    auto label = eng::Label::createWithTTF("", FONT_ROUNDED, 20, {180, 0}, eng::HAlign::Right);
    label->setTextColor({255, 255, 255, 255});
    label->enableOutline({255, 0, 0, 255}, 2);
    label->setAnchorPoint({0.5f, 0.5f});
    label->setPosition(150, 0);
    label->setVisible(false);
    using namespace eng::act;
    label->runAction(repeatForever(sequence({scaleTo(0.5f, 1.3f), bounceOut(scaleTo(0.5f, 1)), delay(3)})));
    chainLabel = label;
    gauge->addChild(label, kChainLabelZ);

    feverGauge = gauge;
    addChild(gauge, kGaugeZ);
}

void BattleScene::stepFeverRefill() {
    auto bar = feverBar.lock();
    const float percent = bar ? bar->getPercent() + 1 : 100;
    if (bar) bar->setPercent(percent);
    if (percent >= 100) {
        if (bar) bar->setPercent(100);
        feverTimer = 1;
        isFeverRefill = false;
    }
}

void BattleScene::stepFeverTimer() {
    ++feverTimer;
    if (feverEnemyTouched && feverTimer > 100) {
        feverEnemyTouched = false;
        hasFeverEnemy = false;
    }
    auto bar = feverBar.lock();
    if (bar) bar->setPercent(static_cast<float>(FEVER_FRAMES - feverTimer) * 100 / FEVER_FRAMES);
    if (feverTimer < FEVER_FRAMES) return;

    spawnInterval = NO_MORE_SPAWNS;
    // An untapped fever enemy keeps fever time waiting: tapping it chains a new period.
    if (feverEnemyCount > 0) return;
    if (bar) bar->setPercent(0);
    // One fade-out, not one per waiting frame: the gauge looks the same and nothing piles up.
    if (auto gauge = feverGauge.lock(); gauge && !gauge->getActionByTag(FEVER_GAUGE_FADE_TAG))
        gauge->runAction(eng::act::tagged(eng::act::fadeOut(0.5f), FEVER_GAUGE_FADE_TAG));
    if (enemies.empty() || feverTimer > FEVER_LONGEST_WAIT) {
        isStatusEnabled = false;
        finishFeverTime();
    }
}

void BattleScene::finishFeverTime() {
    SoundManager::pauseBGM();
    SoundManager::playSE(assets::Sound::FeverEnd);
    PlayerData::saveBattleLv();

    using namespace eng::act;
    if (auto banner = feverNowImage.lock()) {
        eng::Weak<eng::Sprite> weak = banner;
        banner->runAction(sequence({scaleTo(1, 0, 0), call([weak] {
                                        if (auto b = weak.lock()) {
                                            b->stopAllActions();
                                            b->removeFromParent();
                                        }
                                    })}));
    }
    feverTimer = -1;

    auto fin = feverFinImage.lock();
    if (!fin) return;
    fin->setScale(0.01f);
    std::vector<eng::Ptr<eng::Action>> steps = {delay(0.2f), fadeIn(0.5f), easeOut(scaleTo(0.2f, 2.0f), 5),
                                                scaleTo(0.3f, 1.0f)};
    appendBannerShake(steps);
    steps.push_back(call([this] {
        if (auto particle = feverParticle.lock()) {
            particle->setEmissionRate(0);
            particle->removeFromParent();
        }
    }));
    steps.push_back(delay(2));
    steps.push_back(call([this] { showClosingSerif(true); }));
    fin->runAction(sequence(std::move(steps)));
}

void BattleScene::hideFeverBannersForLevelUp() {
    if (!hadFever) return;
    if (feverTimer == 0) {
        // The opening banner still drops: it is stopped before it builds the (full) gauge.
        if (auto banner = feverNowImage.lock()) {
            banner->stopAllActions();
            banner->removeFromParent();
        }
    } else if (feverTimer == -1) {
        // Fever time has ended: its closing banner and what it would do next give way.
        if (auto fin = feverFinImage.lock()) {
            fin->stopAllActions();
            fin->setVisible(false);
        }
        if (auto particle = feverParticle.lock()) particle->removeFromParent();
    }
}
