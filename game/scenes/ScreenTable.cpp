// The screen of every scene id, kept with the screens so that the scene manager below them
// includes none.
#include "core/Assets.h"
#include "core/SceneManager.h"
#include "scenes/BattleScene.h"
#include "scenes/Gallery.h"
#include "scenes/Help.h"
#include "scenes/MainScene.h"
#include "scenes/StoryScene.h"

namespace {

// Every id that builds a screen. SCENE_TOP (the title) is only started at launch.
constexpr SceneManager::ScreenEntry kScreens[] = {
    {SceneManager::SCENE_MAIN, &MainScene::createScene, assets::name(assets::Sound::HomeMusic)},
    {SceneManager::SCENE_GALLERY, &Gallery::createScene, assets::name(assets::Sound::HomeMusic)},
    {SceneManager::SCENE_BATTLE, &BattleScene::createScene, assets::name(assets::Sound::BattleMusic)},
    {SceneManager::SCENE_HELP, &Help::createScene, nullptr},
    {SceneManager::SCENE_STORY, &StoryScene::createScene, assets::name(assets::Sound::StoryMusic)},
};

} // namespace

const SceneManager::ScreenEntry* SceneManager::findScreen(int sceneId) {
    for (const auto& e : kScreens)
        if (e.id == sceneId) return &e;
    return nullptr;
}
