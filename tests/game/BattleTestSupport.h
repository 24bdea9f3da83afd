#pragma once
// A running battle for the tests of the enemies, the battle screen, fever time and the outcome:
// the shipped tables and pictures (or a small table of the test's own), taps through the
// director's input queue, and helpers that hold enemies still where a test wants them.
#include "GameTestFixture.h"
#include "LayoutChecks.h"
#include "core/EventNames.h"
#include "data/AppData.h"
#include "engine/particles.h"
#include "nodes/EnemyNode.h"
#include "scenes/BattleScene.h"
#include "scenes/Tutorial.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace battle_test {

namespace layout = game_test::layout;

using game_test::LogCapture;
using game_test::TempDir;

// The introduction: 0.3 s in, 2 s shown, 1 s out, at 60 frames a second (and a little more).
inline constexpr int kIntroFrames = 200;
// From the frame of a tap: the defeat ends 0.8 s later (the enemy reports "onEnemyDead"), and
// its experience particle lands 1 s after that.
inline constexpr int kDefeatFrames = 48;
inline constexpr int kFlightFrames = 60;
// The fever banner drops for 1 s before the gauge exists.
inline constexpr int kFeverOpeningFrames = 61;

// A screen that stands in for the battle screen as an enemy's owner. It records each event and
// whether the sender was still on the screen when it arrived.
class OwnerScreen : public Base {
public:
    const char* screenName() const override { return "OwnerScreen"; }
    void eventFromView(const std::string& name, eng::Node* object) override {
        events.push_back(name);
        senderOnScreen.push_back(object && object->getParent() != nullptr);
    }
    std::vector<std::string> events;
    std::vector<bool> senderOnScreen;
};

class BattleTest : public game_test::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        useFiles({TAPSTORY_ASSETS});
        PlayerData::getInstance();
        seeTutorials({1, 2, 3, 4, 5});
    }

    // The game's pictures with a table "enemy.csv" of the test's own.
    void useEnemyTable(const std::string& csv) {
        tables_.write("Csv/enemy.csv", csv);
        useFiles({tables_.path(), TAPSTORY_ASSETS});
    }
    void seeTutorials(std::initializer_list<int> ids) {
        for (int id : ids)
            AppData::saveTutorialFinished(id);
    }
    void unseeTutorials(std::initializer_list<int> ids) {
        for (int id : ids)
            store().setBool(AppData::indexedKey("SAVED_KEY_TUTORIAL", id), false);
    }

    // A battle as the running screen, entered (its introduction has begun).
    BattleScene* enterBattle() { return run(BattleScene::create()); }
    // Runs frames until the introduction has ended and taps count.
    void skipIntro(BattleScene* battle) {
        for (int i = 0; i < 2 * kIntroFrames && !battle->canTouch; ++i)
            frames(1);
        ASSERT_TRUE(battle->canTouch) << "the introduction never ended";
    }
    BattleScene* enterBattleAndPlay() {
        BattleScene* battle = enterBattle();
        skipIntro(battle);
        return battle;
    }

    // Down and up at one point, delivered in the next frame (with `fingers`, as many taps).
    void tap(eng::Vec2 at, int fingers = 1) {
        for (int i = 0; i < fingers; ++i) {
            eng::InputEvent down;
            down.type = eng::InputEvent::Type::TouchDown;
            down.touchId = ++touchId_;
            down.pos = at;
            eng::InputEvent up = down;
            up.type = eng::InputEvent::Type::TouchUp;
            director().queueInput(down);
            director().queueInput(up);
        }
        frames(1);
    }
    // Turns the top tutorial to its last page and taps its close button.
    void closeTopTutorial(BattleScene& battle) {
        Tutorial* t = Tutorial::of(&battle);
        ASSERT_NE(t, nullptr);
        t->pageView.lock()->scrollToPage(t->pageCount - 1);
        frames(30);
        ASSERT_TRUE(t->isCloseEnabled());
        const eng::Rect box = t->closeButton.lock()->getChildByTag(0)->worldBoundingBox();
        tap({box.midX(), box.midY()});
    }
    // A tap right on an enemy (its hit centre).
    void tapEnemy(const EnemyNode& enemy) { tap(enemy.getPosition() + eng::Vec2{0, BattleScene::HIT_LIFT}); }

    // Enemies stay where they are (they still animate).
    static void hold(EnemyNode& enemy) {
        enemy.setMaxSpeed(0);
        enemy.velocity = {};
    }
    static void holdAll(BattleScene& battle) {
        for (auto& e : battle.enemies)
            hold(*e);
    }
    static void place(EnemyNode& enemy, eng::Vec2 at) {
        hold(enemy);
        enemy.setPosition(at);
    }
    // Every enemy stands still in a row above the field, out of the way of the test's taps.
    static void parade(BattleScene& battle) {
        float x = 20;
        for (auto& e : battle.enemies) {
            place(*e, {x, 1000});
            x += 30;
        }
    }
    // Every enemy but the first `keep` leaves the field at once, paying nothing (they go as a
    // tapped fever enemy goes).
    static void clearFieldBut(BattleScene& battle, std::size_t keep) {
        while (battle.enemies.size() > keep) {
            eng::Ptr<EnemyNode> e = battle.enemies.back();
            e->setIsFeverEnemy(true);
            battle.eventFromView(events::ENEMY_DEAD, e.get());
            e->removeFromParent();
        }
    }
    // Runs frames until `done` holds (at most `limit`); the frames run.
    template <class F> int framesUntil(F done, int limit) {
        int n = 0;
        while (n < limit && !done()) {
            frames(1);
            ++n;
        }
        return n;
    }
    // The first untapped fever enemy, or null.
    static EnemyNode* feverEnemy(BattleScene& battle) {
        for (auto& e : battle.enemies)
            if (e->getIsFeverEnemy() && e->frames[0]->getOpacity() == 255) return e.get();
        return nullptr;
    }
    // Taps the field's fever enemy and lets the opening banner drop (1 s): fever time runs.
    void openFever(BattleScene& battle) {
        EnemyNode* e = feverEnemy(battle);
        ASSERT_NE(e, nullptr);
        place(*e, {320, 400});
        tapEnemy(*e);
        frames(kFeverOpeningFrames);
        ASSERT_GE(battle.feverTimer, 1);
    }
    static int countChildrenOfKind(const eng::Node& node, const char* kind) {
        int n = 0;
        for (const auto& c : node.getChildren())
            n += std::string_view(c->kind()) == kind;
        return n;
    }
    static int feverEnemies(const BattleScene& battle) {
        int n = 0;
        for (const auto& e : battle.enemies)
            n += e->getIsFeverEnemy();
        return n;
    }
    // The name of the screen the game is in once a pending change and its fade are done.
    std::string screenAfterChange() {
        for (int i = 0; i < 400 && (director().isSceneChangePending() || director().isInTransition()); ++i)
            frames(1);
        return screenName();
    }

    LogCapture log_;
    TempDir tables_;
    int touchId_ = 0;
};

} // namespace battle_test
