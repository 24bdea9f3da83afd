#pragma once
// Screen changes: stores where the player goes and comes from, builds the new screen, switches
// its music, applies the music switch and fades over. Also fronts the advertisements: the banner
// refreshed on every change and the interstitial. Ad keys and spot ids are settings ("ads.*").
#include "engine/node.h"

class SceneManager {
public:
    SceneManager() = delete;

    // Scene ids. 1, 4, 6 and 7 build no screen; SCENE_TOP is the "previous" value at launch.
    static constexpr int SCENE_TOP = 0;
    static constexpr int SCENE_MAIN = 2;
    static constexpr int SCENE_GALLERY = 3;
    static constexpr int SCENE_BATTLE = 5;
    static constexpr int SCENE_HELP = 8;
    static constexpr int SCENE_STORY = 9;

    // Goes to `sceneId`, leaving `agoSceneId`, always through a fade. While a change is under
    // way (requested, or its fade running) any other call is ignored and logged. While assets
    // are still on their way (Files::arriving, a page's second package) the change waits for
    // them, and is under way meanwhile.
    static void gotoScene(int sceneId, int agoSceneId);
    static bool isChangePending();

    // The screen's scene for an id, built fresh; null for an id without a screen.
    static eng::Ptr<eng::Scene> createScene(int sceneId);

    // An id that builds a screen: how to build it and the music it starts (nullptr: the music
    // stays as it is).
    struct ScreenEntry {
        int id;
        eng::Ptr<eng::Scene> (*create)();
        const char* music;
    };
    // The entry of an id, or null. The table is kept with the screens (scenes/ScreenTable.cpp).
    static const ScreenEntry* findScreen(int sceneId);

    // The bottom banner, and an interstitial prepared with the Android key.
    static void showBanner();
    // Prepares the interstitial for the target platform (Android or iOS; others nothing).
    static void initFullBanner();
    // Shows the prepared interstitial.
    static void showFullBanner();

    // Setting names of the advertising keys and spot ids.
    static constexpr const char* AD_BANNER_KEY = "ads.banner_key";
    static constexpr const char* AD_BANNER_SPOT = "ads.banner_spot";
    static constexpr const char* AD_INTERSTITIAL_ANDROID_KEY = "ads.interstitial_android_key";
    static constexpr const char* AD_INTERSTITIAL_ANDROID_SPOT = "ads.interstitial_android_spot";
    static constexpr const char* AD_INTERSTITIAL_IOS_KEY = "ads.interstitial_ios_key";
    static constexpr const char* AD_INTERSTITIAL_IOS_SPOT = "ads.interstitial_ios_spot";
};
