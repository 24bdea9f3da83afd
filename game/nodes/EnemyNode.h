#pragma once
// One enemy on the battle screen: three pictures of the current character's enemy in a
// transparent body, a two-picture idle animation, wandering around the middle of the field with a
// simple steering model, a tap that defeats it, and a defeat (or, for a fever enemy, a fade-out)
// after which it tells its screen "onEnemyDead" and leaves. A fever enemy glows and pulses
// between black and yellow.
//
// Every enemy of a battle is made from the row of "enemy.csv" of the current character id:
// column 3 body size, 4 maximum speed, 5 hit points, 6 experience. A missing row or cell reads
// as 0 (a body of size 0, an enemy that does not move, and one that a tap cannot hurt).
#include "data/CSVLoader.h"
#include "engine/node.h"

#include <array>

class Screen;

class EnemyNode : public eng::Node {
public:
    static constexpr const char* TABLE_FILE = "enemy.csv";
    static constexpr int BODY_TAG = 7;
    static constexpr int STATUS_ALIVE = 0;
    static constexpr int STATUS_DEAD = 2;
    static constexpr int MOVE_CHOOSE = 0;
    static constexpr int MOVE_MOVING = 10;
    static constexpr int MOVE_WAITING = 20;
    // Kind of setEnemyPerticle that does not mark the enemy; the battle passes FEVER_MARK.
    static constexpr int NO_MARK = 2;
    static constexpr int FEVER_MARK = 3;
    // Targets are kept within this band of heights.
    static constexpr float TARGET_MIN_Y = 200;
    static constexpr float TARGET_MAX_Y = 750;
    static constexpr double ARRIVAL_DISTANCE = 15;
    static constexpr int BLINK_FRAMES = 80; // picture 2 shows while the counter is above half

    // The static factory: a fresh enemy with its initial values, not yet set up.
    static eng::Ptr<EnemyNode> create() { return eng::make<EnemyNode>(); }
    // An enemy made from row `row` of "enemy.csv" (loaded here).
    static eng::Ptr<EnemyNode> createEnemy(int row, int enemyType);
    // The same from a table already loaded (the battle keeps one for the whole battle).
    static eng::Ptr<EnemyNode> createEnemy(const CsvTable& table, int row, int enemyType);

    bool init() override;
    const char* kind() const override { return "EnemyNode"; }

    void initValues();
    // Reads the row, builds the body and its pictures and draws the start position.
    void setUp(int row, int enemyType);
    void setUp(const CsvTable& table, int row, int enemyType);

    // Once per battle frame: idles and wanders unless defeated.
    void updateEnemy();
    void updateIdling();
    // Starts a move toward `p` (its height kept within the target band) and faces it.
    void setTargetPos(eng::Vec2 p);
    // One steering step toward the target.
    void updateMove();
    bool arriveTarget(double distance) const;
    // Faces left (the pictures' own direction) or right (mirrored).
    void setLeftDirection(bool left);
    // A tap with `damage`; nothing once the hit points are gone.
    void touch(int damage);
    void calcHp();
    void deadAnim();
    // A tapped fever enemy fades away instead of being damaged.
    void startFadeOutAnim();
    // Marks the enemy as a fever enemy (any kind but NO_MARK).
    void setEnemyPerticle(int kind);

    // --- getters and setters of the table values and the battle's bookkeeping ---
    virtual int getEnemyId() const { return enemyId; }
    virtual void setEnemyId(int v) { enemyId = v; }
    virtual int getEnemyType() const { return enemyType; }
    virtual void setEnemyType(int v) { enemyType = v; }
    virtual eng::Vec2 getEnemyPosition() const { return enemyPosition; }
    virtual void setEnemyPosition(eng::Vec2 v) { enemyPosition = v; }
    virtual float getMaxSpeed() const { return maxSpeed; }
    virtual void setMaxSpeed(float v) { maxSpeed = v; }
    virtual int getHitPoint() const { return hitPoint; }
    virtual void setHitPoint(int v) { hitPoint = v; }
    virtual int getHitPointMax() const { return hitPointMax; }
    virtual void setHitPointMax(int v) { hitPointMax = v; }
    virtual int getExp() const { return exp; }
    virtual void setExp(int v) { exp = v; }
    virtual int getEnemyIndex() const { return enemyIndex; }
    virtual void setEnemyIndex(int v) { enemyIndex = v; }
    virtual int getStatus() const { return status; }
    virtual void setStatus(int v) { status = v; }
    virtual bool getIsFeverEnemy() const { return isFeverEnemy; }
    virtual void setIsFeverEnemy(bool v) { isFeverEnemy = v; }

    // --- state, in declaration order ---
    float bodyScale = 0.7f;
    int moveState = MOVE_CHOOSE;
    bool leftDirection = false;
    eng::Size visibleSize;
    eng::Vec2 homePos;
    int waitCounter = 0;
    int blinkCounter = BLINK_FRAMES;
    float accel = 0.05f;
    float damping = 0.1f;
    eng::Vec2 velocity;
    eng::Vec2 targetPos;
    Screen* owner = nullptr; // the battle screen (not owned), receiver of "onEnemyDead"
    // Pictures 1 to 3, children of the body. The enemy holds them (counted): its blink touches
    // two of them every frame, which a weak handle would make pay a reference count each time,
    // and a held picture stays valid even if it is taken off the body.
    std::array<eng::Ptr<eng::Sprite>, 3> frames{};
    eng::Weak<eng::Node> body; // transparent square holding the pictures (tag 7)
    int enemyId = 0;
    int enemyType = 0;
    eng::Vec2 enemyPosition;
    float maxSpeed = 0;
    int hitPoint = 0;
    int hitPointMax = 0;
    int exp = 0;
    int enemyIndex = 0;
    int status = STATUS_ALIVE;
    bool isFeverEnemy = false;

private:
    // Tells the screen and leaves; runs once, whichever animation ends first.
    void removeFromBattle();
    void showFrame(int index, bool visible);
    bool removed_ = false;
};
