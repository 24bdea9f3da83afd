#include "app/AppMain.h"

#include "app/HostCommands.h"
#include "app/Top.h"
#include "core/SceneManager.h"
#include "core/SoundManager.h"
#include "data/AppData.h"
#include "data/CSVLoader.h"
#include "data/PlayerData.h"
#include "data/Seconds.h"
#include "scenes/Base.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "scenes/LaunchNotice.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// The four reminders scheduled on the way to the background: comment situation and delay.
struct Reminder {
    int situation;
    int delaySeconds;
};
constexpr Reminder kReminders[] = {{3, 3600}, {3, 21600}, {4, 86400}, {5, 259200}};

} // namespace

bool AppMain::applicationDidFinishLaunching() {
    eng::Director& director = eng::engine().director();
    // The frame interval is the engine's fixed 1/60 s; the design is portrait, shown whole.
    director.setDesignResolution(640, 1136);
    director.runWithScene(Top::createScene());
    // Keys reach the screen in front, as its touches do.
    director.keyHandler = [&director](eng::InputEvent::Key key) {
        if (Base* screen = Base::screenOf(director.getRunningScene())) screen->keyPressed(key);
    };

    PlayerData::getInstance();
    launch_notice::takeFromStore(); // told on the first screen
    SceneManager::initFullBanner();
    repairStory();
    giveWhatIsOwed();

    if (isFreshStart() || owesClearBonus() || owesChapter())
        SceneManager::gotoScene(SceneManager::SCENE_STORY, SceneManager::SCENE_TOP);
    else
        SceneManager::gotoScene(SceneManager::SCENE_MAIN, SceneManager::SCENE_TOP);
    return true;
}

void AppMain::repairStory() {
    PlayerData* p = PlayerData::getInstance();
    // The end of the last chapter: a new cycle from the start, the story cleared.
    if (p->storyId == 12) {
        p->storyId = 0;
        p->charaId = 0;
        p->needExp = 20;
        p->exp = 0;
        p->battleLv = 1;
        p->gameClear = true;
        // The new cycle's opening chapter grants the clear bonus; until it has, it is owed.
        PlayerData::save({{PlayerData::Owed::ClearBonus, true}});
    }
    if (p->storyId == 10) {
        p->storyId = 11;
        p->charaId = 11;
        p->battleLv = 1;
        p->needExp = 999;
        p->exp = 0;
        PlayerData::save();
    }
}

bool AppMain::isFreshStart() {
    PlayerData* p = PlayerData::getInstance();
    eng::log::info("ME:{} A:{} B:{}", p->userName, p->charaAName, p->charaBName);
    if (!p->userName.empty() && !p->charaAName.empty() && !p->charaBName.empty()) return false;
    p->storyId = 0;
    p->charaId = 0;
    p->needExp = 20;
    p->exp = 0;
    p->enemyBornMaxCount = 20;
    p->clearTimes = 0;
    PlayerData::save();
    return true;
}

bool AppMain::owesClearBonus() {
    // The app was closed between the end of a cycle and the end of the new cycle's opening
    // chapter: that chapter is played again, or the cycle's clear bonus would never come.
    const PlayerData* p = PlayerData::getInstance();
    if (!AppData::getBool(SAVED_KEY_CLEAR_BONUS_OWED)) return false;
    if (p->storyId != 0 || !p->gameClear) return false;
    eng::log::info("the clear bonus of the last cycle is still owed: the opening chapter again");
    return true;
}

void AppMain::giveWhatIsOwed() {
    PlayerData* p = PlayerData::getInstance();
    PlayerData::giveOwedExp(); // first: it may reach the target
    if (p->hasLevelUpPending()) {
        eng::log::info("experience {} of {} reached at character {}: the level-up now", p->exp, p->needExp,
                       p->charaId);
        p->levelUp(CSVLoader::get("enemy.csv"), p->enemyBornMaxCount);
    }
    PlayerData::giveOwedHeart();
}

bool AppMain::owesChapter() {
    if (!PlayerData::isOwed(PlayerData::Owed::Chapter)) return false;
    eng::log::info("chapter {} was unlocked and not read to its end: the story again",
                   PlayerData::getInstance()->storyId);
    return true;
}

void AppMain::applicationDidEnterBackground() {
    eng::engine().director().stopAnimation();
    PlayerData::save();
    SoundManager::pauseBGM();
    SoundManager::pauseSE();
    checkLocalNotifications();
}

void AppMain::applicationWillEnterForeground() {
    eng::engine().director().startAnimation();
    if (PlayerData::getInstance()->soundBGM == 1) SoundManager::resumeBGM();
}

void AppMain::checkLocalNotifications() {
    eng::HostBridge& host = eng::engine().host();
    host.nativeLaunch({hostcommands::CANCEL_NOTIFICATIONS, "", "", "", 0, 0, 0});

    const PlayerData* p = PlayerData::getInstance();
    // Whole seconds, kept below the int range's end so that now + 4 still fits.
    const int now = std::min(wholeSeconds(std::floor(eng::engine().clock().now())), INT32_MAX - 4);
    if (p->storyId <= 0) return;

    int k = 0; // the ordinal makes each reminder's number unique
    for (const Reminder& r : kReminders) {
        ++k;
        CsvRow comment = AppData::getComment(p->charaId, r.situation);
        if (comment.empty()) {
            eng::log::warn("no comment of character {} for situation {}: reminder {} skipped", p->charaId,
                           r.situation, k);
            continue;
        }
        const std::string& text = CSVLoader::cell(comment, 4);
        host.nativeLaunch({hostcommands::SCHEDULE_NOTIFICATION, text, text, "", r.delaySeconds, now + k, 0});
    }
}
