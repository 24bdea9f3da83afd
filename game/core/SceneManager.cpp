#include "core/SceneManager.h"

#include "core/SoundManager.h"
#include "core/Utility.h"
#include "data/AppData.h"
#include "data/PlayerData.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/settings.h"

namespace {

std::string setting(const char* name) {
    return eng::engine().settings().get(name);
}

void prepareInterstitial(const char* keySetting, const char* spotSetting) {
    eng::engine().ads().prepareInterstitial(setting(keySetting), setting(spotSetting));
}

// The scene of the last change; it expires with the scene (a new engine, a replaced request).
eng::Weak<eng::Scene>& requested() {
    static eng::Weak<eng::Scene> scene;
    return scene;
}

// A change that waits for assets still on their way; one per engine.
struct WaitingChange {
    bool waiting = false;
};

} // namespace

eng::Ptr<eng::Scene> SceneManager::createScene(int sceneId) {
    const ScreenEntry* e = findScreen(sceneId);
    return e ? e->create() : nullptr;
}

void SceneManager::gotoScene(int sceneId, int agoSceneId) {
    if (isChangePending()) {
        // Two taps in one frame, or a timer of the screen being left: the first change stands.
        eng::log::warn("gotoScene({}, {}) ignored: a scene change is under way", sceneId, agoSceneId);
        return;
    }
    eng::Files& files = eng::engine().files();
    if (files.arriving()) {
        // A page still fetching the rest of its assets (pictures are read as a screen is built):
        // the screen on show stays until they are in, then the change runs as asked.
        eng::engine().local<WaitingChange>().waiting = true;
        eng::log::info("gotoScene({}, {}) waits for the assets on their way", sceneId, agoSceneId);
        files.whenArrived([sceneId, agoSceneId] {
            eng::engine().local<WaitingChange>().waiting = false;
            gotoScene(sceneId, agoSceneId);
        });
        return;
    }
    showBanner();
    AppData::setInt(SAVED_KEY_AGO_SCENE, agoSceneId);
    AppData::setInt(SAVED_KEY_NOW_SCENE, sceneId);

    eng::Ptr<eng::Scene> scene;
    if (const ScreenEntry* e = findScreen(sceneId)) {
        scene = e->create();
        if (!scene)
            eng::log::error("scene {} could not be built; the screen stays as it is", sceneId);
        else if (e->music)
            SoundManager::playBGM(e->music);
    }
    if (PlayerData::getInstance()->soundBGM == 0)
        SoundManager::pauseBGM();
    else
        SoundManager::resumeBGM();
    if (!scene) return;
    requested() = scene;

    eng::Director& director = eng::engine().director();
    if (agoSceneId == SCENE_STORY) {
        eng::log::info("oldScene:SCENE_STORY");
        director.replaceScene(scene, 4.0f, eng::Color3B::white());
    } else if (sceneId == SCENE_STORY && agoSceneId == SCENE_BATTLE) {
        eng::log::info("oldScene:SCENE_STORY");
        director.replaceScene(scene, 4.0f, eng::Color3B::black());
    } else {
        eng::log::info("oldScene:{}", agoSceneId);
        director.replaceScene(scene, 0.5f, eng::Color3B::black());
    }
}

bool SceneManager::isChangePending() {
    if (eng::engine().local<WaitingChange>().waiting) return true;
    const eng::Ptr<eng::Scene> scene = requested().lock();
    // Requested but not entered yet, or still fading in.
    return scene && (!scene->isRunning() || eng::engine().director().isInTransition());
}

void SceneManager::showBanner() {
    // The banner's key and spot id (AD_BANNER_KEY, AD_BANNER_SPOT) are read by the ads service
    // itself; the game only asks for the banner with the size-adjust flag on.
    eng::engine().ads().showBanner(true);
    prepareInterstitial(AD_INTERSTITIAL_ANDROID_KEY, AD_INTERSTITIAL_ANDROID_SPOT);
}

void SceneManager::initFullBanner() {
    if (Utility::isAndroid()) {
        prepareInterstitial(AD_INTERSTITIAL_ANDROID_KEY, AD_INTERSTITIAL_ANDROID_SPOT);
        eng::log::debug("Android:initFullBanner");
    } else if (Utility::isIos()) {
        prepareInterstitial(AD_INTERSTITIAL_IOS_KEY, AD_INTERSTITIAL_IOS_SPOT);
        eng::log::debug("iOS:initFullBanner");
    }
}

void SceneManager::showFullBanner() {
    eng::log::debug("showInterstitial");
    // The interstitial prepared last: the iOS one on iPhone and iPad, else the Android one.
    const bool ios = Utility::isIos();
    eng::engine().ads().showInterstitial(
        setting(ios ? AD_INTERSTITIAL_IOS_KEY : AD_INTERSTITIAL_ANDROID_KEY),
        setting(ios ? AD_INTERSTITIAL_IOS_SPOT : AD_INTERSTITIAL_ANDROID_SPOT));
}
