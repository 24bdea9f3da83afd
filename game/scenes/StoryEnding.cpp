// The end of a chapter: the tap after its last row decides where the game goes next. Chapter 10
// runs on into 11 on the same screen, 11 ends at home, the final chapter 12 starts a new cycle
// from chapter 0, and every other chapter goes home; the end of chapter 0 in a cycle after a
// clear grants the clear bonus. A replay from the gallery goes back to the gallery.
#include "core/EventNames.h"
#include "core/PopupParams.h"
#include "core/SceneManager.h"
#include "core/SoundManager.h"
#include "core/Utility.h"
#include "data/PlayerData.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/store.h"
#include "scenes/StoryScene.h"

#include <string>

namespace {

constexpr int kNewCycleNeedExp = 20;
constexpr const char* kBonusTitle = "通关奖励！";
constexpr const char* kBonusMessage = "恭喜你通关了！\n\n☆道具最大出现数量+5♪\n☆每个道具的经验值提升♪";
constexpr const char* kThanksTitle = "谢谢你一直以来游玩本游戏♪";
constexpr const char* kThanksMessage = "恭喜你第%d次通关！\n玩游戏不要太过头哦♪\n\n☆每个道具的经验值提升♪";

} // namespace

void StoryScene::endOfStory() {
    if (isEnding) return;
    isEnding = true;
    if (isGalleryReplay()) {
        endOfReplay();
        return;
    }
    PlayerData* player = PlayerData::getInstance();
    switch (player->storyId) {
    case CHAPTER_RUNS_ON:
        eng::log::info("1");
        if (isContinuing) return;
        eng::log::info("2");
        ++player->storyId;
        ++player->charaId;
        // Chapter 10 has been read; the one it runs on into is owed until it is read too.
        PlayerData::saveEvolveData({{PlayerData::Owed::Chapter, true}});
        startContinuation();
        break;
    case CHAPTER_ENDS_HOME:
        PlayerData::saveEvolveData({{PlayerData::Owed::Chapter, false}});
        SceneManager::gotoScene(SceneManager::SCENE_MAIN, SceneManager::SCENE_STORY);
        break;
    case CHAPTER_FINAL:
        startNewCycle();
        break;
    default: {
        // The chapter read and the clear bonus it may grant: one transaction.
        eng::StoreGroup group(eng::engine().store());
        player->exp = 0;
        PlayerData::saveEvolveData({{PlayerData::Owed::Chapter, false}});
        if (player->storyId == CHAPTER_OPENING && player->gameClear) grantClearBonus();
        else SceneManager::gotoScene(SceneManager::SCENE_MAIN, SceneManager::SCENE_STORY);
        break;
    }
    }
}

void StoryScene::endOfReplay() {
    PlayerData* player = PlayerData::getInstance();
    switch (player->selectedGalleryIds) {
    case CHAPTER_RUNS_ON:
        if (isContinuing) return;
        ++player->selectedGalleryIds;
        PlayerData::saveEvolveData();
        startContinuation();
        break;
    case CHAPTER_ENDS_HOME:
        SceneManager::gotoScene(SceneManager::SCENE_GALLERY, SceneManager::SCENE_STORY);
        break;
    default:
        SoundManager::playSE(assets::Sound::ButtonPositive);
        SceneManager::gotoScene(SceneManager::SCENE_GALLERY, SceneManager::SCENE_STORY);
        break;
    }
}

void StoryScene::startContinuation() {
    // The next chapter follows on this screen once the frame update has counted its frames; it
    // must be able to end in its turn.
    isContinuing = true;
    continueFrames = 0;
    isEnding = false;
}

void StoryScene::startNewCycle() {
    PlayerData* player = PlayerData::getInstance();
    player->storyId = CHAPTER_OPENING;
    player->charaId = 0;
    player->needExp = kNewCycleNeedExp;
    player->exp = 0;
    player->gameClear = true;
    // The bonus and the opening chapter are owed until the chapter's end grants the bonus, even
    // across a closed app.
    PlayerData::save({{PlayerData::Owed::ClearBonus, true}, {PlayerData::Owed::Chapter, true}});
    SceneManager::gotoScene(SceneManager::SCENE_STORY, SceneManager::SCENE_STORY);
}

void StoryScene::grantClearBonus() {
    PlayerData* player = PlayerData::getInstance();
    auto popup = PopupParams::create();
    popup->buttonCount = 1;
    popup->positiveLabel = "OK";
    popup->positiveEvent = events::GOTO_MAIN;
    if (player->clearTimes == CLEAR_BONUS_TIMES) {
        popup->title = kBonusTitle;
        popup->message = kBonusMessage;
        showPopup(popup);
        player->enemyBornMaxCount += CLEAR_BONUS_ITEMS;
        ++player->clearTimes;
        PlayerData::save({{PlayerData::Owed::ClearBonus, false}}); // never twice, never lost
    } else {
        ++player->clearTimes;
        PlayerData::save({{PlayerData::Owed::ClearBonus, false}}); // never twice, never lost
        popup->title = kThanksTitle;
        popup->message = Utility::replace(kThanksMessage, "%d", std::to_string(player->clearTimes));
        showPopup(popup);
    }
}
