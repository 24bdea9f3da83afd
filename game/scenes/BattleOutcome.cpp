// How a battle pays out and ends. Each defeated ordinary enemy sends an experience particle into
// the status bar; each landing adds the experience and checks the target. Reaching it advances
// the character (stored at once, before the banner ends) and the next tap opens the story. A
// battle that ends without a level-up, after fever time or on a cleared field, closes with a
// short speech whose last tap goes home.
//
// What is stored when: an enemy's fall stores its experience as owed (SAVED_KEY_EXP_OWED), so
// that the app closed while the particle flies still gives it at the next launch; every landing
// saves the battle data and pays what it owed, in one transaction with the level-up it brings
// (the evolution data and the new chapter owed; during fever time too, while the fever banner
// still shrinks); fever closing saves the battle level (again in its closing speech); both
// closing speeches store SAVED_KEY_BATTLE_WIN = -1.
#include "core/Assets.h"
#include "core/SceneManager.h"
#include "core/SoundManager.h"
#include "data/AppData.h"
#include "data/PlayerData.h"
#include "data/StoredBounds.h"
#include "engine/action.h"
#include "engine/engine.h"
#include "engine/store.h"
#include "engine/log.h"
#include "engine/particles.h"
#include "nodes/EnemyNode.h"
#include "nodes/Status.h"
#include "scenes/BattleScene.h"
#include "scenes/StoryText.h"

namespace {

constexpr int kExpParticleZ = 30;
constexpr int kYouWinZ = 3;
constexpr int kNextStoryZ = 26;
constexpr eng::Vec2 kExpTarget{530, 1050}; // the status bar's experience gauge

} // namespace

void BattleScene::appendBannerShake(std::vector<eng::Ptr<eng::Action>>& steps) {
    constexpr eng::Vec2 moves[] = {{5, 5}, {-5, -5}, {-5, -5}, {5, 5}, {5, -5}, {-5, 5}, {-5, 5}, {5, -5}};
    for (eng::Vec2 m : moves)
        steps.push_back(eng::act::moveBy(0.025f, m));
}

void BattleScene::expEffect(eng::Vec2 position, int exp) {
    ++remainDelNorma;
    const int gained = stored_bounds::saturatingProduct(clearTimes + int64_t{1}, exp);
    if (!isLevelUp) PlayerData::oweExp(gained);
    auto particle = eng::ParticleSystem::create(assets::path(assets::Particle::FlyingExperience));
    particle->setPosition(position);
    particle->setScale(1.0f);
    particle->setLife(0.5f);
    particle->setEmissionRate(100);
    addChild(particle, kExpParticleZ);

    eng::ParticleSystem* raw = particle.get();
    particle->runAction(eng::act::sequence(
        {eng::act::moveTo(1, kExpTarget), eng::act::call([this, raw, gained] { landExp(*raw, gained); })}));
}

void BattleScene::landExp(eng::ParticleSystem& particle, int gained) {
    SoundManager::playSE(assets::Sound::Landed);
    particle.removeFromParent();
    PlayerData* pd = PlayerData::getInstance();
    if (isLevelUp) {
        // Nothing carries over into the new character, and the check is not run again (the
        // level-up gave up what was owed).
        pd->exp = 0;
        PlayerData::saveBattleData();
        return;
    }
    // The landing, what it pays of the owed experience and the level-up it may bring are one
    // transaction: no store ever holds the target reached at the old character, nor the
    // experience both added and owed.
    eng::StoreGroup group(eng::engine().store());
    pd->exp = stored_bounds::saturatingSum(pd->exp, gained);
    PlayerData::payOwedExp(gained);
    PlayerData::saveBattleData();
    if (auto bar = statusBar.lock()) bar->setProgressBar();
    --remainDelNorma;
    checkLevelUp();
}

void BattleScene::checkLevelUp() {
    eng::log::info("checkLevelUp remainDelNorma:{}", remainDelNorma);
    const PlayerData* pd = PlayerData::getInstance();
    if (pd->exp >= pd->needExp) {
        SoundManager::playSE(assets::Sound::LevelUp);
        SoundManager::pauseBGM();
        canTouch = false;
        isLevelUp = true;
        if (auto bar = statusBar.lock()) bar->setIsEnabled(false);
        unscheduleUpdate();
        // The new character's progress is stored now, whatever the banners still do: leaving
        // the game during them keeps the level-up.
        PlayerData::getInstance()->levelUp(enemyTable, enemyBornMaxCount);
        hideFeverBannersForLevelUp();
        auto banner = feverNowImage.lock();
        if (feverTimer < 1 || !banner) {
            goToStoryScene(0);
            return;
        }
        // Fever time is running: its banner shrinks away and the gauge goes first.
        using namespace eng::act;
        eng::Weak<eng::Sprite> weak = banner;
        banner->runAction(sequence({scaleTo(1.1f, 0, 0), call([this, weak] {
                                        if (auto b = weak.lock()) {
                                            b->stopAllActions();
                                            b->removeFromParent();
                                        }
                                        if (auto gauge = feverGauge.lock()) gauge->removeFromParent();
                                        goToStoryScene(0);
                                    })}));
        return;
    }
    if (enemies.empty() && remainDelNorma <= 0 && !hadFever) {
        canTouch = true;
        spawnInterval = NO_MORE_SPAWNS;
        isStatusEnabled = false;
        showClosingSerif(false);
    }
}

void BattleScene::goToStoryScene(float /*dt*/) {
    using namespace eng::act;
    if (auto banner = stageClearImage.lock()) {
        banner->setScale(0.01f);
        banner->setOpacity(255);
        std::vector<eng::Ptr<eng::Action>> steps = {scaleTo(0.6f, 2)};
        appendBannerShake(steps);
        steps.push_back(scaleTo(0.2f, 1));
        steps.push_back(call([this] {
            const float w = visibleSize.width, h = visibleSize.height;
            auto particle = eng::ParticleSystem::create(assets::path(assets::Particle::LevelUp));
            particle->setPosition(w / 2, h / 2);
            particle->setScale(1.0f);
            particle->setEmissionRate(500);
            particle->setDuration(-1);
            particle->setLife(1);
            youWinParticle = particle;
            addChild(particle, kYouWinZ);

            auto next = eng::Sprite::create(assets::path(assets::Picture::NextStorySign));
            next->setPosition(w / 2, 750);
            next->runAction(repeatForever(easeOut(sequence({fadeIn(1.5f), fadeOut(1)}), 3)));
            addChild(next, kNextStoryZ);

            goStoryOnTap = true;
            canTouch = true;
        }));
        banner->runAction(sequence(std::move(steps)));
    }
}

void BattleScene::showClosingSerif(bool afterFever) {
    // A battle ends one way: one that levelled up goes on to the story, not home.
    if (isLevelUp) return;
    PlayerData* pd = PlayerData::getInstance();
    if (afterFever) {
        pd->enemyCount = enemyBornMaxCount;
        PlayerData::saveBattleLv();
        canTouch = true;
    }
    AppData::setInt(SAVED_KEY_BATTLE_WIN, -1);
    const StoryNames names{pd->userName, pd->charaAName, pd->charaBName};
    showShownSerif({"呼，弄到了不少呢。", storyDisplayText("好，我们先返回__B__那里吧！", names)});
    SoundManager::playSE(assets::Sound::ButtonNegative);
    SceneManager::showFullBanner();
}
