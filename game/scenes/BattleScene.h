#pragma once
// The battle screen. A field of wandering enemies of the current character, all on the field from
// the start; one tap defeats an enemy, whose experience flies into the status bar. Tapping a fever
// enemy starts fever time: a 900-frame gauge during which new enemies keep appearing, chained by
// tapping the next fever enemy. The battle ends with a level-up (the next tap opens the story),
// or with a short closing speech (after fever time, or on a cleared field) whose last tap goes
// home.
//
// The screen proper (creation, furniture, introduction, frame loop, slots, spawns, taps, events)
// is in BattleScene.cpp; fever time in BattleFever.cpp; the payout and the endings in
// BattleOutcome.cpp.
#include "data/CSVLoader.h"
#include "engine/action.h"
#include "engine/label.h"
#include "engine/particles.h"
#include "engine/touch.h"
#include "engine/widgets.h"
#include "scenes/Base.h"

#include <string>
#include <vector>

class EnemyNode;
class Status;

class BattleScene : public Base {
public:
    static eng::Ptr<BattleScene> create() { return eng::make<BattleScene>(); }
    static eng::Ptr<eng::Scene> createScene();
    bool init() override;
    const char* screenName() const override { return "BattleScene"; }
    void onEnter() override;

    // --- the screen (BattleScene.cpp) ---
    void setUpUi();
    // Places a new enemy in a free slot; null (and a log line) when every slot is taken.
    EnemyNode* addEnemy(int charaId, int enemyType);
    // One spawn attempt of fever time.
    void checkEnemy();
    // The stage introduction, then tutorials 1 and 3 the first time.
    void showStageDetail();
    void eventFromView(const std::string& name, eng::Node* object) override;
    // The frame loop.
    void update(float dt) override;
    // A touch began on the screen (never claimed).
    void onTap(eng::Vec2 location);
    void dumpScreen(nlohmann::json& out) const override;

    // The frame loop's parts, in the order the loop runs them.
    void updateEnemies();
    // Stacks the enemies so that a lower one is drawn in front of a higher one, and keeps the
    // list in that order (highest first). Cheap when little has changed.
    void sortEnemiesByDepth();
    void stepSpawnClock();

    // --- fever time (BattleFever.cpp) ---
    // A fever enemy tapped while no trigger is blocked: opens fever time or chains a period.
    void triggerFever(EnemyNode* enemy);
    void startFeverTime();
    // Every frame while the gauge refills after a chain.
    void stepFeverRefill();
    // Every frame while a fever period runs.
    void stepFeverTimer();
    void finishFeverTime();

    // --- the outcome (BattleOutcome.cpp) ---
    // A defeated enemy's experience (times the clears + 1) is owed at once and flies for 1 s to
    // the status bar.
    void expEffect(eng::Vec2 position, int exp);
    void checkLevelUp();
    // Plays the level-up banner, whose end lets the next tap open the story (checkLevelUp has
    // stored the level-up already). The argument is not used.
    void goToStoryScene(float dt);
    // The closing speech after fever time, or on a cleared field; its last tap goes home.
    void showClosingSerif(bool afterFever);
    // A level-up during fever time's opening or its closing banner: neither banner, nor a gauge
    // built by the opening, shows with the level-up's own.
    void hideFeverBannersForLevelUp();

    // --- what the screen shows, for dumps and tests ---
    static constexpr int ENEMY_Z = 4;
    static constexpr int ENEMY_TAG = 8;
    static constexpr int BACKGROUND_TAG = 1;
    static constexpr float HIT_RADIUS = 80;
    static constexpr float HIT_LIFT = 10; // a tap is tested against the enemy's centre + this
    static constexpr int FEVER_FRAMES = 900;
    static constexpr int FEVER_LONGEST_WAIT = 1799;
    static constexpr float SPAWN_INTERVAL = 0.2f;
    static constexpr float NO_MORE_SPAWNS = 1e8f;
    static constexpr int DEPTH_SORT_EVERY = 10;
    static constexpr int LAST_CHARA_ID = 11;
    static constexpr const char* CHAIN_FORMAT = "{}连续挑战中";
    static constexpr int FEVER_GAUGE_FADE_TAG = 31;
    static constexpr const char* TABLE_FILE = "enemy.csv";

    // --- fields ---
    std::vector<eng::Ptr<EnemyNode>> enemies; // live enemies; hit tests walk it from the front
    std::vector<bool> enemySlotFree;
    int enemyBornMaxCount = 0;
    int stageLv = 0;
    int clearTimes = 0;
    CsvTable enemyTable;
    int spawnFrame = 0;
    float spawnInterval = SPAWN_INTERVAL;
    int feverTimer = 0;
    bool feverEnemyTouched = false;
    bool hasFeverEnemy = false;
    int feverEnemyCount = 0;
    bool isFeverRefill = false;
    int chainCount = 0;
    bool hadFever = false;
    bool canTouch = false;
    bool isLevelUp = false;
    bool goStoryOnTap = false;
    int remainDelNorma = 0;
    eng::Weak<Status> statusBar;
    eng::Weak<eng::LayerColor> dimLayer;
    eng::Weak<eng::Label> detailLabel;
    eng::Weak<eng::Sprite> feverNowImage;
    eng::Weak<eng::Sprite> feverFinImage;
    eng::Weak<eng::Sprite> stageClearImage;
    eng::Weak<eng::Layer> feverGauge;
    eng::Weak<eng::ui::LoadingBar> feverBar;
    eng::Weak<eng::Label> chainLabel;
    eng::Weak<eng::ParticleSystem> feverParticle;
    eng::Weak<eng::ParticleSystem> youWinParticle;

private:
    // The banners' shake: eight small moves that end where they began.
    static void appendBannerShake(std::vector<eng::Ptr<eng::Action>>& steps);
    // Marks `enemy` as a fever enemy and counts it.
    void markFeverEnemy(EnemyNode& enemy);
    // A new fever enemy of fever time pops up, then tutorial 4 the first time.
    void popUpFeverEnemy(EnemyNode& enemy);
    // An experience particle reached the status bar: adds the experience it carries (and pays
    // what its enemy's fall owed) and checks the target.
    void landExp(eng::ParticleSystem& particle, int gained);
    // The end of the introduction: taps count, and the first battles open their tutorials.
    void endStageDetail();
    // Opens tutorial `id` of `pages` pages unless it was seen, and marks it seen.
    void openTutorialOnce(int id, int pages);
    void buildFeverGauge();
    int freeSlotCount_ = 0;
    // The enemies to stack again after a depth sort, kept to spare an allocation per sort.
    std::vector<eng::Node*> restack_;
    // The screen's own tap listener (it dies with the screen).
    eng::Ptr<eng::TouchListener> tapListener_;
};
