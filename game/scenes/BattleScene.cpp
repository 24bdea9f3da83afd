/*
 * Fills the battle field with enemies, moves them frame by frame and turns taps into hits. A
 * defeated enemy reports back through eventFromView, which pays its experience, frees its slot and
 * drops it from the list. The enemy list, the slot flags and the count of free slots describe the
 * same field and must change together. The fever timer steers spawning and taps: 0 before fever
 * time, positive while it runs, -1 once it has ended. Creation must set up the slots, the table
 * and the stage level before the first enemy is added.
 */
#include "scenes/BattleScene.h"

#include "core/Assets.h"
#include "core/EventNames.h"
#include "core/SceneManager.h"
#include "core/SoundManager.h"
#include "core/Utility.h"
#include "data/AppData.h"
#include "data/PlayerData.h"
#include "data/Seconds.h"
#include "data/StoredBounds.h"
#include "engine/action.h"
#include "engine/director.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "nodes/EnemyNode.h"
#include "nodes/Status.h"
#include "scenes/Tutorial.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace {

// The dim at 12 covers the status bar and the fever banner and gauge; the closing banners and the
// introduction text, from 25 up, stay bright above it.
constexpr int kBackgroundZ = 0;
constexpr int kStatusZ = 5;
constexpr int kTouchParticleZ = 6;
constexpr int kFeverNowZ = 7;
constexpr int kDimZ = 12;
constexpr int kStageClearZ = 25;
constexpr int kFeverFinZ = 27;
constexpr int kDetailZ = 31;
constexpr uint8_t kDimOpacity = 200;
// These ids select both a tutorial's finished flag in AppData and its number of pages.
constexpr int kTutorialBattle = 1;
constexpr int kTutorialFirstFever = 3;
constexpr int kTutorialNewFever = 4;
// A random slot is drawn this many times before the free ones are searched in order, so that a
// nearly full field still finds its slot at once.
constexpr int kSlotDraws = 64;

uint32_t randomNumber() {
    return eng::engine().random().next();
}

} // namespace

eng::Ptr<eng::Scene> BattleScene::createScene() {
    return wrapInScene(create());
}

// --- creation ---

bool BattleScene::init() {
    if (!Base::init()) return false;
    PlayerData* pd = PlayerData::getInstance();
    clearTimes = pd->clearTimes;
    // A field of no slots ends as a cleared one does; a huge one is held to what the field takes.
    enemyBornMaxCount = std::clamp(pd->enemyBornMaxCount, 0, stored_bounds::FIELD_SIZE_MAX);
    if (enemyBornMaxCount != pd->enemyBornMaxCount)
        eng::log::warn("battle: a field of {} enemies is held to {}", pd->enemyBornMaxCount, enemyBornMaxCount);
    enemySlotFree.assign(static_cast<std::size_t>(enemyBornMaxCount), true);
    // A restack lists at most one entry per slot, so this capacity spares the depth sort from
    // allocating during play.
    restack_.reserve(static_cast<std::size_t>(enemyBornMaxCount));
    freeSlotCount_ = enemyBornMaxCount;
    enemyTable = CSVLoader::get(TABLE_FILE);
    stageLv = pd->battleLv;

    setUpUi();

    eng::log::info("pd->enemyCount:{} pd->enemyBornMaxCount:{}", pd->enemyCount, pd->enemyBornMaxCount);
    // A battle starts with a full field, whatever count the save held; the loop below adds that
    // many enemies.
    pd->enemyCount = enemyBornMaxCount;
    PlayerData::saveBattleData();

    const int id = pd->charaId;
    for (int i = 0; i < pd->enemyCount; ++i) {
        EnemyNode* enemy = addEnemy(id, 0);
        if (!enemy || id == 0) continue;
        // At most one fever enemy in the first field: a sure one for the early characters while
        // their experience is low, else a rare one from character 4 on.
        if (id >= 2 && id <= 4 && !hasFeverEnemy && pd->exp <= 29) {
            // The flag is set by the first enemy, so for characters 2 to 4 with at most 29
            // experience it is the first one added that carries the mark.
            markFeverEnemy(*enemy);
        } else if (id > 3) {
            // One chance in 100 per enemy, so a field of 100 holds a fever enemy about 63 times in
            // 100. The number is drawn before the flag is tested; swapping the two would change
            // the random sequence that follows.
            if (randomNumber() % 100 == 0 && !hasFeverEnemy) markFeverEnemy(*enemy);
        }
    }

    showStageDetail();
    scheduleUpdate();
    return true;
}

// The flag limits the first field to one fever enemy, while the count tells stepFeverTimer whether
// an untapped one is left. triggerFever lowers the count, so a mark set without raising it would
// let fever time end too early.
void BattleScene::markFeverEnemy(EnemyNode& enemy) {
    enemy.setEnemyPerticle(EnemyNode::FEVER_MARK);
    hasFeverEnemy = true;
    ++feverEnemyCount;
}

void BattleScene::onEnter() {
    Base::onEnter();
    // The listener is made once; entering the stage again must not add a second, or each tap would
    // count twice.
    if (tapListener_) return;
    tapListener_ = eng::TouchListener::create();
    tapListener_->onBegan = [this](const eng::Touch& t) {
        onTap(t.getLocation());
        // The touch is not claimed, so other listeners can still receive it.
        return false;
    };
    eng::engine().director().touches().addListener(tapListener_, this);
}

void BattleScene::setUpUi() {
    const float w = visibleSize.width, h = visibleSize.height;
    PlayerData* pd = PlayerData::getInstance();

    auto background = eng::Sprite::create(assets::battleField(pd->charaId));
    background->setAnchorPoint({0.5f, 1});
    background->setPosition(w / 2 + visibleOrigin.x, h);
    addChild(background, kBackgroundZ, BACKGROUND_TAG);

    auto bar = Status::createStatusWithScene(SceneManager::SCENE_BATTLE);
    if (bar) {
        bar->owner = this;
        statusBar = bar;
        addChild(bar, kStatusZ);
    }

    // The banners wait transparent until their moment.
    auto banner = [&](const char* picture, float y, int z) {
        auto sprite = eng::Sprite::create(picture);
        sprite->setPosition(w / 2, y);
        sprite->setOpacity(0);
        addChild(sprite, z);
        return sprite;
    };
    feverNowImage = banner(assets::path(assets::Picture::FeverBanner), 900, kFeverNowZ);

    auto dim = eng::LayerColor::create({0, 0, 0, kDimOpacity}, w, h);
    // Built at its full strength of 200 but hidden at once; showStageDetail raises it and
    // endStageDetail fades it out.
    dim->setOpacity(0);
    dimLayer = dim;
    addChild(dim, kDimZ);

    stageClearImage = banner(assets::path(assets::Picture::LevelUpBanner), 850, kStageClearZ);
    feverFinImage = banner(assets::path(assets::Picture::FeverEndBanner), 860, kFeverFinZ);

    auto detail = Utility::getCommonLbl(50);
    detail->setDimensions(w, 0);
    detail->setTextColor({0, 0, 0, 255});
    detail->enableOutline({255, 255, 255, 255}, 5);
    detail->setHorizontalAlignment(eng::HAlign::Center);
    detail->setLineHeight(70);
    detail->setIgnoreAnchorPointForPosition(false);
    detail->setAnchorPoint({0.5f, 0.5f});
    detail->setPosition(w / 2, h / 2);
    detail->setOpacity(0);
    detailLabel = detail;
    addChild(detail, kDetailZ);

    // Only the flags are reset here, not freeSlotCount_, so this must run while no enemy holds a
    // slot.
    std::fill(enemySlotFree.begin(), enemySlotFree.end(), true);
}

// --- the stage introduction ---

void BattleScene::showStageDetail() {
    // Taps and menus stay shut until endStageDetail opens them. The frame loop is not held, so the
    // enemies already move behind the text.
    canTouch = false;
    isMenuEnabled = false;
    if (auto dim = dimLayer.lock()) {
        dim->setOpacity(kDimOpacity);
        dim->setColor(eng::Color3B::black());
    }
    auto label = detailLabel.lock();
    if (!label) return;
    const PlayerData* pd = PlayerData::getInstance();
    if (pd->charaId == LAST_CHARA_ID) {
        label->setString(fmt::format("驱逐怪物\n{}！", pd->charaBName));
    } else {
        const CsvRow& row = CSVLoader::row(enemyTable, static_cast<std::size_t>(pd->charaId));
        label->setString(fmt::format("取得{}！", CSVLoader::cell(row, 1)));
    }

    const float w = visibleSize.width;
    const float y = label->getPositionY();
    // The text slides in from the right in 0.3 s, rests for 2 s and leaves to the left in 0.5 s.
    // Its fade takes 1 s and the longer part decides, so endStageDetail runs after 0.3 + 2 + 1 =
    // 3.3 s.
    label->setPosition(2 * w, y);
    using namespace eng::act;
    label->runAction(
        sequence({spawn({fadeIn(0.3f), moveTo(0.3f, {w / 2, y})}), delay(2),
                  spawn({fadeOut(1), moveTo(0.5f, {-w, y})}), call([this] { endStageDetail(); })}));
}

void BattleScene::endStageDetail() {
    if (auto dim = dimLayer.lock()) dim->runAction(eng::act::fadeOut(1));
    canTouch = true;
    isMenuEnabled = true;
    isStatusEnabled = true;
    if (!AppData::isTutorialFinished(kTutorialBattle))
        openTutorialOnce(kTutorialBattle, assets::tutorialPages(kTutorialBattle));
    const PlayerData* pd = PlayerData::getInstance();
    // Character 2 with no experience is within the range for which init marks a sure fever enemy,
    // so the field has one to show unless it is empty.
    if (pd->charaId == 2 && pd->exp == 0 && !AppData::isTutorialFinished(kTutorialFirstFever))
        openTutorialOnce(kTutorialFirstFever, assets::tutorialPages(kTutorialFirstFever));
    // A field of no enemies (a save with no slots) is a cleared field: the battle ends as one.
    if (enemies.empty()) checkLevelUp();
}

// isTutorial freezes the frame loop until TUTORIAL_CLOSED arrives. The tutorial is stored as
// finished when it opens, so leaving the game while it is up does not bring it back.
void BattleScene::openTutorialOnce(int id, int pages) {
    isTutorial = true;
    Tutorial::showTutorial(this, id, pages, events::TUTORIAL_CLOSED);
    AppData::saveTutorialFinished(id);
}

// --- the frame loop ---

void BattleScene::update(float /*dt*/) {
    // A tutorial stops everything below. A refill stops the enemies, the spawner and the timer
    // too, while the gauge climbs by one percent a frame.
    if (isTutorial) return;
    if (isFeverRefill) {
        stepFeverRefill();
        return;
    }
    updateEnemies();
    // Sorting follows the movement, so it works on this frame's positions. It is timed by
    // spawnFrame and must come before stepSpawnClock changes that.
    if (enemies.size() >= 3 && spawnFrame % DEPTH_SORT_EVERY == 0) sortEnemiesByDepth();
    stepSpawnClock();
    if (feverTimer > 0) stepFeverTimer();
}

void BattleScene::updateEnemies() {
    // By index: nothing in an enemy's update changes the list, but a cheap guard costs nothing.
    for (std::size_t i = 0; i < enemies.size(); ++i)
        enemies[i]->updateEnemy();
}

// Orders the enemies by falling y, so those lower on the screen are drawn over those behind them.
// With y values 300, 200, 250, 100 the third moves to index 1, and the stacking is renewed from
// there: 250, 200, 100.
void BattleScene::sortEnemiesByDepth() {
    // The enemies move a little between sorts, so the list is nearly sorted: an insertion sort
    // does about one comparison per enemy, and tells where the first change is.
    std::size_t firstChanged = enemies.size();
    for (std::size_t i = 1; i < enemies.size(); ++i) {
        const float y = enemies[i]->getPositionY();
        std::size_t j = i;
        // Enemies at equal heights keep their order, as the comparison is strict, so they do not
        // swap places from sort to sort.
        if (!(enemies[j - 1]->getPositionY() < y)) continue;
        eng::Ptr<EnemyNode> moving = std::move(enemies[i]);
        while (j > 0 && enemies[j - 1]->getPositionY() < y) {
            enemies[j] = std::move(enemies[j - 1]);
            --j;
        }
        enemies[j] = std::move(moving);
        firstChanged = std::min(firstChanged, j);
    }
    // The enemies are stacked in list order (each add and removal keeps it so), so only those
    // from the first change on need stacking again, each above the ones before it.
    if (firstChanged >= enemies.size()) return;
    // The raw pointers serve only the call below; the enemy list keeps the nodes alive.
    restack_.clear();
    for (std::size_t i = firstChanged; i < enemies.size(); ++i)
        restack_.push_back(enemies[i].get());
    reorderChildren(restack_, ENEMY_Z);
}

void BattleScene::stepSpawnClock() {
    // The interval is in seconds at 60 frames each. The test is "greater than", so an interval of
    // 1 runs through frames 0 to 60 and starts again after 61 frames.
    if (static_cast<float>(spawnFrame) > spawnInterval * 60) spawnFrame = 0;
    // The clock runs throughout the battle, but new enemies come only during fever time.
    if (spawnFrame == 0 && feverTimer > 0) checkEnemy();
    ++spawnFrame;
}

// --- slots and enemies ---

EnemyNode* BattleScene::addEnemy(int charaId, int enemyType) {
    // Returns null when the field is full or the enemy cannot be created; callers must check. The
    // search below would never end on a full field, so freeSlotCount_ has to match the number of
    // free flags exactly.
    if (freeSlotCount_ <= 0 || enemySlotFree.empty()) {
        eng::log::warn("addEnemy: every one of the {} enemy slots is taken; no enemy added",
                       enemySlotFree.size());
        return nullptr;
    }
    const auto slots = static_cast<uint32_t>(enemySlotFree.size());
    uint32_t index = randomNumber() % slots;
    for (int tries = 1; !enemySlotFree[index] && tries < kSlotDraws; ++tries)
        index = randomNumber() % slots;
    // The search wraps round: with 10 slots, only slot 2 free and a last draw of 7, it tries 8, 9,
    // 0, 1 and then 2.
    while (!enemySlotFree[index])
        index = (index + 1) % slots; // a free one exists: found in one round
    enemySlotFree[index] = false;
    --freeSlotCount_;
    eng::log::info("indexEmpty:true enemyIndex:{}", index);

    auto enemy = EnemyNode::createEnemy(enemyTable, charaId, enemyType);
    if (!enemy) {
        // The slot was taken before creation, so a failure has to give it back.
        enemySlotFree[index] = true;
        ++freeSlotCount_;
        return nullptr;
    }
    enemy->owner = this;
    enemy->setEnemyIndex(static_cast<int>(index));
    using stored_bounds::saturatingProduct;
    // The current points are set first because both lines read the unscaled maximum. With a
    // maximum of 3 at stage level 4 both become 12; in the other order the current points would
    // become 48.
    enemy->setHitPoint(saturatingProduct(enemy->getHitPointMax(), stageLv));
    enemy->setHitPointMax(saturatingProduct(enemy->getHitPointMax(), stageLv));
    enemy->setExp(saturatingProduct(enemy->getExp(), stageLv));
    if (PlayerData::getInstance()->charaId == LAST_CHARA_ID) enemy->setScale(1.8f);
    enemy->setPosition(enemy->getEnemyPosition());
    EnemyNode* raw = enemy.get();
    // The newest enemy goes last both among the children and in the list, which keeps the stacking
    // in list order between sorts.
    addChild(enemy, ENEMY_Z, ENEMY_TAG);
    enemies.push_back(std::move(enemy));
    return raw;
}

void BattleScene::checkEnemy() {
    PlayerData* pd = PlayerData::getInstance();
    const int now = wholeSeconds(eng::engine().clock().now());
    if (pd->enemyCount >= enemyBornMaxCount) {
        pd->lastItemBornTime = now;
        PlayerData::saveBattleData();
        return;
    }
    // The elapsed time only moves the item clock on by one interval; the pace of spawning comes
    // from stepSpawnClock. With a last time of 100, now 107 and an interval of 2, rest is 5 and
    // the new time 102.
    const double elapsed = static_cast<double>(now) - pd->lastItemBornTime;
    const int rest = wholeSeconds(elapsed - 1 * static_cast<double>(spawnInterval));
    if (pd->enemyCount >= pd->enemyBornMaxCount) return;

    pd->lastItemBornTime = wholeSeconds(static_cast<double>(now) - rest);
    PlayerData::saveBattleData();
    const uint32_t coin = randomNumber() & 1;
    // Half of the calls add nothing, and none adds an enemy once the experience target is reached.
    // The clock has already moved on by then.
    if (pd->exp >= pd->needExp || coin == 1) return;

    ++pd->enemyCount;
    PlayerData::saveBattleData();
    EnemyNode* enemy = addEnemy(pd->charaId, 0);
    if (!enemy) {
        // No slot after all: the count stays what the field holds.
        --pd->enemyCount;
        PlayerData::saveBattleData();
        return;
    }
    const int id = pd->charaId;
    // Halving 0 to 99 gives 0 to 49, and both 0 and 1 become 0, so a spawned enemy has 2 chances
    // in 100 from character 4 on.
    const uint32_t r = (randomNumber() % 100) / 2;
    // Character 4 with at most 30 experience gets a sure fever enemy when none is waiting, until
    // the tutorial about it has been shown.
    const bool fever = (r == 0 && id > 3) || (id == 4 && pd->exp <= 30 && feverEnemyCount == 0 &&
                                              !AppData::isTutorialFinished(kTutorialNewFever));
    if (!fever) return;
    ++feverEnemyCount;
    enemy->setEnemyPerticle(EnemyNode::FEVER_MARK);
    popUpFeverEnemy(*enemy);
    hasFeverEnemy = true;
}

void BattleScene::popUpFeverEnemy(EnemyNode& enemy) {
    const bool big = PlayerData::getInstance()->charaId == LAST_CHARA_ID;
    enemy.setScale(big ? 2.0f : 1.3f);
    using namespace eng::act;
    // The pop ends at the scale the enemy normally has, 1.8 for the last character and 1.0
    // otherwise. The tutorial follows after 0.4 + 0.5 + 0.6 = 1.5 s.
    enemy.runAction(sequence({scaleTo(0.4f, big ? 2.5f : 1.8f), bounceOut(scaleTo(0.5f, big ? 1.8f : 1.0f)),
                              delay(0.6f), call([this] {
                                  // Tested when the pop ends, not when it starts: if two fever
                                  // enemies pop at once, the first to finish opens the tutorial
                                  // and the second finds it done.
                                  if (!AppData::isTutorialFinished(kTutorialNewFever))
                                      openTutorialOnce(kTutorialNewFever, 1);
                              })}));
}

// --- taps and events ---

void BattleScene::onTap(eng::Vec2 location) {
    if (!canTouch) return;
    // goToStoryScene sets this together with canTouch after its banner, so a tap before then
    // cannot skip the level-up display.
    if (goStoryOnTap) {
        SoundManager::pauseBGM();
        SoundManager::playBGM(assets::Sound::StoryMusic);
        SceneManager::gotoScene(SceneManager::SCENE_STORY, SceneManager::SCENE_BATTLE);
        return;
    }
    // Enemies cannot be hit while the gauge refills or after fever time has ended.
    if (isFeverRefill || feverTimer == -1) return;
    for (std::size_t i = 0; i < enemies.size(); ++i) {
        EnemyNode* enemy = enemies[i].get();
        // The hit circle is centred HIT_LIFT above the enemy's position. Only the first enemy in
        // range is hit, which after a sort is the one higher on the screen.
        if ((enemy->getPosition() + eng::Vec2{0, HIT_LIFT}).distance(location) >= HIT_RADIUS) continue;
        auto particle = eng::ParticleSystem::create(assets::path(assets::Particle::EnemyDefeated));
        particle->setAutoRemoveOnFinish(true);
        particle->setPosition(location);
        addChild(particle, kTouchParticleZ);
        if (enemy->getIsFeverEnemy()) {
            // While an earlier fever tap is still being handled, through the opening banner and
            // the first 100 frames of the period, a further fever enemy shows the particle but
            // starts nothing.
            if (!feverEnemyTouched) triggerFever(enemy);
        } else {
            enemy->touch(enemy->getHitPointMax());
        }
        // One tap hits one enemy. Leaving the loop also matters because a defeat erases from the
        // list being walked.
        return;
    }
}

void BattleScene::eventFromView(const std::string& name, eng::Node* object) {
    if (name == events::ENEMY_DEAD) {
        auto* enemy = dynamic_cast<EnemyNode*>(object);
        if (!enemy) return;
        const int idx = enemy->getEnemyIndex();
        --PlayerData::getInstance()->enemyCount;
        // Position and experience are read before the erase below, which may release the enemy. A
        // fever enemy pays no experience.
        if (!enemy->getIsFeverEnemy()) expEffect(enemy->getPosition(), enemy->getExp());
        const auto slot = static_cast<std::size_t>(idx);
        // A slot already free is left alone, so a repeated report cannot raise freeSlotCount_
        // twice.
        if (idx >= 0 && slot < enemySlotFree.size() && !enemySlotFree[slot]) {
            enemySlotFree[slot] = true;
            ++freeSlotCount_;
        }
        // A slot belongs to one enemy at a time, so its index identifies the entry. Erasing keeps
        // the others in order, as the depth sort requires.
        auto it = std::find_if(enemies.begin(), enemies.end(),
                               [idx](const eng::Ptr<EnemyNode>& e) { return e->getEnemyIndex() == idx; });
        if (it != enemies.end()) enemies.erase(it);
    } else if (name == events::TUTORIAL_CLOSED) {
        // Two may be open at once (the battle's and the first fever's): the field waits for both.
        isTutorial = Tutorial::of(this) != nullptr;
        // A refill held up by the tutorial goes on now, so its sound is played again.
        if (isFeverRefill) SoundManager::playSE(assets::Sound::FeverChain);
    }
}

void BattleScene::dumpScreen(nlohmann::json& out) const {
    Base::dumpScreen(out);
    nlohmann::json list = nlohmann::json::array();
    for (const auto& e : enemies) {
        list.push_back({{"x", e->getPositionX()},
                        {"y", e->getPositionY()},
                        {"slot", e->getEnemyIndex()},
                        {"fever", e->getIsFeverEnemy()},
                        {"status", e->getStatus()}});
    }
    out["enemies"] = std::move(list);
    out["feverTimer"] = feverTimer;
    out["chainCount"] = chainCount;
    out["canTouch"] = canTouch;
    out["isLevelUp"] = isLevelUp;
    out["goStoryOnTap"] = goStoryOnTap;
    out["remainDelNorma"] = remainDelNorma;
    out["feverRefill"] = isFeverRefill;
    out["feverEnemyCount"] = feverEnemyCount;
    out["hadFever"] = hadFever;
    auto bar = feverBar.lock();
    // Null until the first fever gauge is built, which sets "no gauge" apart from a drained one at
    // 0.
    out["feverPercent"] = bar ? nlohmann::json(bar->getPercent()) : nlohmann::json(nullptr);
}
