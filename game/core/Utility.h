#pragma once
// Helpers every screen shares: the label factories that fix the game's look of text (one rounded
// font, white, left and top aligned, positioned by the lower-left corner), builders of common
// nodes, and text and time functions.
#include "core/Assets.h"
#include "engine/label.h"
#include "engine/menu.h"
#include "engine/node.h"

#include <functional>
#include <string>

inline constexpr const char* FONT_ROUNDED = assets::path(assets::Font::Text);

class Utility {
public:
    Utility() = delete;

    // --- labels (empty text, sized to their text, ignoring the anchor for positioning) ---
    static eng::Ptr<eng::Label> getCommonLbl(int size); // line height 44
    static eng::Ptr<eng::Label> getLargeTitleLbl();     // 34, centred, 50
    static eng::Ptr<eng::Label> getPopupMesLbl();       // 28, line height 36
    static eng::Ptr<eng::Label> getFontWithLabelName(int size, const std::string& fontFile); // 50
    static eng::Ptr<eng::Label> getSystemLbl(int size); // system font, black

    // --- nodes ---
    // The current character's room "Images/bg_%02d_%02d.jpg" (charaId, 1) on `layer` at z, tag 1,
    // replacing the one there.
    static void showBg(eng::Node* layer, int z);
    static constexpr int BG_TAG = 1;
    // A menu of one item (tag `tag`) at the bottom centre (visible width / 2, 35), added to
    // `parent` with z and tag 200. The callback receives the item.
    static eng::Menu* createCloseButton(eng::Node* parent, const std::string& normal,
                                        const std::string& pressed, eng::MenuItem::Callback callback, int z,
                                        int tag);
    static constexpr int CLOSE_MENU_TAG = 200;
    // The tutorials' pointing hand "Images/navi.png", bobbing 30 units to the left (horizontal) or
    // down and back for ever. The caller adds it.
    static eng::Ptr<eng::Sprite> createTutorialNavi(eng::Vec2 position, float rotation, bool horizontal);

    // --- text and time ---
    // Without spaces, tabs, vertical tabs, carriage returns and line feeds at both ends.
    static std::string trim(const std::string& text);
    // True when nothing of the text would show: empty, or only spaces (of any width) and
    // invisible characters (zero-width ones, joiners, direction marks, BOM, fillers).
    static bool isBlank(const std::string& text);
    // Whether every font a name is drawn in has every letter of it: each of the game's fonts (the
    // story's lines, popups, the home and stage headers, the story's name plate, its narration).
    static bool fontsDraw(const std::string& text);
    // The letters of `text` that every one of those fonts draws, in their order.
    static std::string drawableLetters(const std::string& text);
    // Every `from` replaced by `to`; text produced by a replacement is never replaced again. An
    // empty `from` changes nothing.
    static std::string replace(const std::string& text, const std::string& from, const std::string& to);
    // A countdown "m:ss" of the part below the hour (3600 exactly shows "60:00"); a negative or
    // unreadable time shows "0:00".
    static std::string getTimeFormat(double seconds);
    // Part of the day of the local hour: 0 night (19-5), 1 morning (6-10), 2 day (11-16),
    // 3 evening (17, 18).
    static int getTimeZone();
    static int timeZoneOfHour(int hour);
    // The engine's target platform code: 3 Android, 4 iPhone, 5 iPad, 1 desktop.
    static int getPlatForm();
    // The same platform by name, for comparisons: Android, or iPhone and iPad alike.
    static bool isAndroid();
    static bool isIos();

    // --- web pages named by the settings ("urls" in settings.ini) ---
    static constexpr const char* STORE_PAGE_IOS_SETTING = "urls.store_ios";
    static constexpr const char* STORE_PAGE_ANDROID_SETTING = "urls.store_android";
    static constexpr const char* RECOMMEND_IOS_SETTING = "urls.recommend_ios";
    static constexpr const char* RECOMMEND_SETTING = "urls.recommend";
    // The game's page in the store of the platform played on (iPhone and iPad, or Android); empty
    // on other platforms and when its address is not set. Where it is empty the review offer is
    // not made, as on a platform without a store.
    static std::string storePageUrl();
    // The page of recommended apps for the platform played on (one address for iPhone and iPad,
    // one for the others); empty when not set, and then the alpaca that opens it is not shown.
    static std::string recommendUrl();
};
