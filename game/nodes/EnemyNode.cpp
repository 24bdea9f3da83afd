/*
 * Builds an enemy from a table row and walks it through a cycle of choosing a target, moving and
 * waiting. updateEnemy drives the blink and the walk each frame until the status is dead. Damage
 * goes from touch to calcHp, which sets that status and starts the defeat animation; a fade-out is
 * started separately. Both endings meet in removeFromBattle, which notifies the owner once and
 * detaches the node. Random draws share the engine's source, so adding or reordering one changes a
 * replay.
 */
#include "nodes/EnemyNode.h"

#include "core/Assets.h"
#include "core/EventNames.h"
#include "core/Screen.h"
#include "core/SoundManager.h"
#include "data/PlayerData.h"
#include "engine/action.h"
#include "engine/engine.h"
#include "engine/particles.h"

#include <cmath>

namespace {

constexpr float kBodyScale = 0.7f;
constexpr double kBodySide = 1.3; // the body is a square of the table's size times this
constexpr int kColumnSize = 3;
constexpr int kColumnSpeed = 4;
constexpr int kColumnHitPoint = 5;
constexpr int kColumnExp = 6;
constexpr int kFrameZ = 2;
constexpr int kGlowZ = 1;
constexpr const char* kGlowParticle = assets::path(assets::Particle::FeverEnemyGlow);

uint32_t randomNumber() {
    return eng::engine().random().next();
}

} // namespace

eng::Ptr<EnemyNode> EnemyNode::createEnemy(int row, int enemyType) {
    return createEnemy(CSVLoader::get(TABLE_FILE), row, enemyType);
}

eng::Ptr<EnemyNode> EnemyNode::createEnemy(const CsvTable& table, int row, int enemyType) {
    auto enemy = create();
    // The row picks the table values and the picture files, and is also kept as the enemy id.
    if (!enemy) return nullptr;
    enemy->setUp(table, row, enemyType);
    enemy->setEnemyId(row);
    return enemy;
}

bool EnemyNode::init() {
    if (!Node::init()) return false;
    // Must come before initValues, which takes the home position from the centre of this size.
    visibleSize = eng::engine().director().getVisibleSize();
    setAnchorPoint({0.5f, 0.5f});
    initValues();
    return true;
}

void EnemyNode::initValues() {
    const eng::Vec2 centre{visibleSize.width / 2, visibleSize.height / 2};
    status = STATUS_ALIVE;
    blinkCounter = BLINK_FRAMES;
    moveState = MOVE_CHOOSE;
    homePos = centre;
    targetPos = centre;
    velocity = {};
    accel = 0.05f;
    damping = 0.1f;
}

void EnemyNode::setUp(int row, int enemyType) {
    setUp(CSVLoader::get(TABLE_FILE), row, enemyType);
}

void EnemyNode::setUp(const CsvTable& table, int row, int type) {
    // A row or cell the table does not have (a negative row included) reads as empty, so as 0.
    const CsvRow& cells = CSVLoader::row(table, static_cast<std::size_t>(row));
    const int size = CSVLoader::cellInt(cells, kColumnSize);
    maxSpeed = static_cast<float>(CSVLoader::cellDouble(cells, kColumnSpeed));
    hitPoint = hitPointMax = CSVLoader::cellInt(cells, kColumnHitPoint);
    exp = CSVLoader::cellInt(cells, kColumnExp);
    // A table size of 100 gives a side of 130, which the body's 0.7 scale shows as 91.
    const auto side = static_cast<float>(size * kBodySide);

    status = STATUS_ALIVE;
    enemyType = type;

    auto layer = eng::LayerColor::create({0, 0, 0, 0}, side, side);
    layer->setIgnoreAnchorPointForPosition(false);
    layer->setAnchorPoint({0.5f, 0.5f});
    layer->setPosition(0, 0);
    body = layer;
    addChild(layer, 0, BODY_TAG);
    bodyScale = kBodyScale;
    layer->setScale(bodyScale, bodyScale);

    // a first, then b: the order the random source is read in is part of a replay.
    const double a = eng::engine().random().uniform();
    const double b = eng::engine().random().uniform();
    // Draws of 0.5 and 0.5 give (320, 450). The point is only recorded here; the node itself is
    // not moved.
    enemyPosition = {static_cast<float>(a * 600 + 20), static_cast<float>(b * 500 + 200)};

    // Picture files count from 1, the array from 0. Only the first starts visible, and the idle
    // blink switches just the first two.
    for (int i = 0; i < 3; ++i) {
        auto picture = eng::Sprite::create(assets::enemyPicture(row, i + 1));
        picture->setAnchorPoint({0.5f, 0.5f});
        picture->setPosition(side / 2, side / 2);
        picture->setVisible(i == 0);
        frames[static_cast<std::size_t>(i)] = picture;
        layer->addChild(picture, kFrameZ);
    }
}

void EnemyNode::showFrame(int index, bool visible) {
    if (const auto& f = frames[static_cast<std::size_t>(index)]) f->setVisible(visible);
}

void EnemyNode::updateEnemy() {
    if (status == STATUS_DEAD) return;
    updateIdling();
}

void EnemyNode::updateIdling() {
    // From 80 the second picture shows for 40 frames (80 to 41), then the first for 40. A restart
    // at 100 shows the second for 60 frames and the first again for 40.
    const bool second = blinkCounter > BLINK_FRAMES / 2;
    showFrame(0, !second);
    showFrame(1, second);

    if (--blinkCounter <= 0) {
        // Turns the enemy toward its target again and puts it back in the moving state. This
        // replaces a wait in progress: an enemy still within reach of its target draws a new wait
        // in the same frame.
        setTargetPos(targetPos);
        blinkCounter = static_cast<int>(randomNumber() % 50 + 80);
    }

    // Separate ifs rather than a chain: one frame can choose a target, take the first step, arrive
    // and begin the wait.
    if (moveState == MOVE_CHOOSE) {
        const uint32_t r = randomNumber() % 300;
        // The two reaches differ, under 300 across and under 400 in height. From home (320, 480),
        // r = 100 and theta = 0 give the target (420, 480).
        const uint32_t q = randomNumber() % 400;
        const uint32_t theta = randomNumber() % 360; // a whole number of radians, as it always was
        const double x = homePos.x + r * std::cos(static_cast<double>(theta));
        const double y = homePos.y + q * std::sin(static_cast<double>(theta));
        setTargetPos({static_cast<float>(x), static_cast<float>(y)});
    }
    if (moveState == MOVE_MOVING) {
        updateMove();
        if (arriveTarget(ARRIVAL_DISTANCE)) {
            // A wait of 60 to 179 frames, counted down from this same frame.
            waitCounter = static_cast<int>(randomNumber() % 120 + 60);
            moveState = MOVE_WAITING;
        }
    }
    if (moveState == MOVE_WAITING) {
        if (waitCounter > 0)
            --waitCounter;
        else
            moveState = MOVE_CHOOSE;
    }
}

// Cancels any wait. A height of 900 becomes 750, while x is not limited. With the target straight
// above or below, the enemy faces left.
void EnemyNode::setTargetPos(eng::Vec2 p) {
    waitCounter = 0;
    moveState = MOVE_MOVING;
    targetPos = p;
    if (targetPos.y > TARGET_MAX_Y)
        targetPos.y = TARGET_MAX_Y;
    else if (targetPos.y < TARGET_MIN_Y)
        targetPos.y = TARGET_MIN_Y;
    // The enemies of the first character never turn.
    if (PlayerData::getInstance()->charaId != 0) setLeftDirection(!(getPositionX() < p.x));
}

void EnemyNode::setLeftDirection(bool left) {
    leftDirection = left;
    // A negative x scale mirrors the pictures; bodyScale keeps their size the same both ways.
    if (auto square = body.lock()) square->setScale(left ? bodyScale : -bodyScale, bodyScale);
}

// The pull grows with the distance and the limit cuts it. From rest, 100 away with a maximum speed
// of 3: the velocity becomes 5, is cut to 3, moves the enemy by 3, and 0.3 is carried into the
// next frame.
void EnemyNode::updateMove() {
    const eng::Vec2 p = getPosition();
    velocity += (targetPos - p) * accel;
    const float speed = std::sqrt(velocity.x * velocity.x + velocity.y * velocity.y);
    // speed > 0 too: a negative speed limit from a bad table row must not divide by zero.
    if (maxSpeed < speed && speed > 0) {
        velocity = {static_cast<float>(static_cast<double>(velocity.x) / speed * maxSpeed),
                    static_cast<float>(static_cast<double>(velocity.y) / speed * maxSpeed)};
    }
    setPosition(p + velocity);
    velocity = velocity * damping;
}

bool EnemyNode::arriveTarget(double distance) const {
    const double dx = static_cast<double>(targetPos.x) - getPositionX();
    const double dy = static_cast<double>(targetPos.y) - getPositionY();
    return std::sqrt(dx * dx + dy * dy) < distance;
}

void EnemyNode::touch(int damage) {
    // Taps during the defeat animation stop here; otherwise calcHp would start that animation
    // again.
    if (hitPoint <= 0) return;
    hitPoint -= damage;
    calcHp();
    // The slowdown compounds: with 10 hit points at most, two taps of 2 leave 0.8 × 0.8 = 0.64 of
    // the speed. The check avoids dividing by zero.
    if (hitPointMax > 0) maxSpeed *= 1 - static_cast<float>(damage) / static_cast<float>(hitPointMax);
    SoundManager::playSE(assets::Sound::EnemyHit);
}

void EnemyNode::calcHp() {
    if (hitPoint > 0) return;
    status = STATUS_DEAD;
    deadAnim();
}

void EnemyNode::deadAnim() {
    // The blink stops with the dead status and may have left the second picture showing, but only
    // the first is animated.
    showFrame(0, true);
    showFrame(1, false);
    const auto& picture = frames[0];
    if (!picture) return;
    using namespace eng::act;
    picture->runAction(sequence({spawn({scaleBy(0.8f, 0.7f, 1.8f), fadeOut(0.8f), moveBy(0.7f, {0, 80})}),
                                 call([this] { removeFromBattle(); })}));
}

// The status is not changed here, so updateEnemy goes on moving the enemy during the fade unless
// the caller sets it.
void EnemyNode::startFadeOutAnim() {
    SoundManager::playSE(assets::Sound::EnemyHit);
    using namespace eng::act;
    // Only the first picture carries the removal. The others fade over the same half second, so
    // whichever one the blink shows vanishes in time.
    if (const auto& first = frames[0])
        first->runAction(sequence({fadeOut(0.5f), call([this] { removeFromBattle(); })}));
    for (std::size_t i = 1; i < frames.size(); ++i)
        if (const auto& picture = frames[i]) picture->runAction(fadeOut(0.5f));
}

void EnemyNode::removeFromBattle() {
    if (removed_) return;
    // Set before the owner is told, so a call that comes back here from its handler does nothing.
    removed_ = true;
    // The screen hears first, while the enemy is still on it and its position can be read.
    if (owner) owner->eventFromView(events::ENEMY_DEAD, this);
    removeFromParent();
}

void EnemyNode::setEnemyPerticle(int kind) {
    if (kind == NO_MARK) return;
    auto glow = eng::ParticleSystem::create(kGlowParticle);
    glow->setScale(0.7f);
    glow->setEmissionRate(10);
    auto square = body.lock();
    glow->setPosition(square ? square->getPosition() + eng::Vec2{0, -30} : eng::Vec2{0, -30});
    isFeverEnemy = true;
    using namespace eng::act;
    for (const auto& picture : frames) {
        if (!picture) continue;
        picture->runAction(repeatForever(sequence({tintTo(1, {0, 0, 0}), tintTo(1, {255, 255, 0})})));
        picture->setColor(eng::Color3B::white());
    }
    // Added to the enemy, not the body, so turning does not mirror the glow. Its order counts
    // against the body's 0, not against the pictures inside it.
    addChild(glow, kGlowZ);
}
