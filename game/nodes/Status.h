#pragma once
// The status bar that the home screen and the battle screen put on top of themselves.
//
// Home layout (scene id SCENE_MAIN): the header with the player's and the character's names, the
// days until the day of destiny, five stamina hearts and the recovery countdown; and, at the
// bottom, the stage bar whose button sends "onSelectStage" to the screen. The home screen calls
// updateStatus() every frame: stamina comes back one point every 300 seconds of real time, the
// game closed or not, up to staminaMax.
//
// Battle layout (scene id SCENE_BATTLE): the strip with the experience bar and its "exp/need"
// label, which the battle screen refreshes with setProgressBar() each time experience is added.
//
// A screen makes one with
//     auto bar = Status::createStatusWithScene(SceneManager::SCENE_BATTLE);
//     bar->owner = this;
//     addChild(bar, z);
#include "engine/label.h"
#include "engine/node.h"
#include "engine/widgets.h"

#include <string>
#include <vector>

class Screen;

class Status : public eng::Node {
public:
    // A record of seven ints kept by the bar; nothing in the game reads it.
    struct DummyPlayerData {
        int values[7] = {0, 0, 0, 0, 0, 10, 0};
        bool operator==(const DummyPlayerData&) const = default;
    };

    // A new status bar laid out for `sceneId`, enabled. The caller adds it and sets `owner`.
    static eng::Ptr<Status> createStatusWithScene(int sceneId);
    static eng::Ptr<Status> create() { return eng::make<Status>(); }
    bool init() override;
    const char* kind() const override { return "Status"; }

    // Builds the layout of `sceneId`: the stage bar for the home screen, the battle strip for the
    // battle screen, and the header for every screen but the battle.
    void setUp(int sceneId);
    // Per-frame work of the home screen: the recovery, and every sixth call the countdown.
    int updateStatus();
    // Applies the real-time recovery and keeps the stamina data saved (written only when one of
    // its values changed, so an idle home screen costs no store write per frame).
    void calcStatus();
    // Refreshes the countdown "距离回复 m:ss"; hidden while stamina is full.
    void setGaugeTimerLbl();
    // Shows the hearts up to `stamina` and pops the last one; above five, five hearts and "+N".
    void setStaminaGage();
    // Battle layout: turns the experience label and refreshes it and the bar from exp/needExp.
    void setProgressBar();
    // The stage button: answers while the owner's menus are on, no tutorial is up, the bar is
    // enabled and the owner's status gate is open.
    void touchEvent(eng::Node* sender, eng::ui::TouchPhase type);

    virtual DummyPlayerData getDammyPlayerData() const { return dummyPlayerData_; }
    virtual void setDammyPlayerData(const DummyPlayerData& data) { dummyPlayerData_ = data; }
    virtual bool getIsEnabled() const { return isEnabled_; }
    virtual void setIsEnabled(bool enabled) { isEnabled_ = enabled; }

    // --- what the bar shows, for screens' dumps and tests ---
    // Filled hearts that are visible (0 to 5).
    int heartsShown() const;
    // The small "+N" beside the hearts when stamina is above five; "" when hidden.
    std::string extraStaminaText() const;
    // The countdown's text, or "" while it is hidden.
    std::string countdownText() const;
    // The stage button (home layout), or null.
    eng::ui::Button* stageButton() const;

    // --- layout ---
    static constexpr int HEART_SLOTS = 5;
    static constexpr float HEART_SPACING = 45;
    static constexpr double RECOVERY_SECONDS = 300;   // one stamina point per period
    static constexpr int COUNTDOWN_REFRESH_FRAMES = 6;
    static constexpr int STAGE_BUTTON_TAG = 201;
    static constexpr int BACKGROUND_TAG = 2;
    static constexpr int EXP_BAR_TAG = 10;
    // Where heart slot i (from 0) sits.
    static eng::Vec2 heartSlot(int i) { return {422 + HEART_SPACING * static_cast<float>(i), 1022}; }
    // The countdown's tab under the heart tray (its picture's box and the label's).
    static constexpr eng::Rect COUNTDOWN_TAB{432, 948, 176, 44};
    // Where the home screen's flying heart lands: next to the first empty slot.
    static eng::Vec2 flyingHeartTarget(int stamina) {
        return {HEART_SPACING * static_cast<float>(stamina) + 440, 1036};
    }

    // --- fields (nodes are children of the bar, held weakly) ---
    std::vector<eng::Weak<eng::Sprite>> staminaHearts; // the five filled hearts, left to right (home)
    eng::Weak<eng::Label> expLabel;                    // "exp/need" (battle)
    eng::Weak<eng::Label> recoveryLabel;               // the countdown (home)
    eng::Weak<eng::ui::LoadingBar> expBar;             // 0 to 100 (battle)
    int timerRefreshCount = 0;                 // frames until the countdown is refreshed
    eng::Size visibleSize;
    int sceneId = 0;
    bool expFull = false;                      // exp reached needExp at a refresh
    int needExpAtSetUp = 0;                    // denominator of the battle label
    Screen* owner = nullptr;                     // the screen showing the bar (not owned)

private:
    void setUpStageBar();
    void setUpBattleStrip();
    void setUpHeader();
    void refreshExpBar();
    static float expFraction();   // exp / needExp
    void showExtraStamina(int stamina);
    // Saves the stamina data when it differs from what this bar saved last.
    void saveStaminaIfChanged();

    bool isEnabled_ = false;
    DummyPlayerData dummyPlayerData_;
    eng::Weak<eng::Label> extraStaminaLabel_; // "+N" beside the hearts
    eng::Weak<eng::Sprite> countdownTab_;     // the countdown's tab, shown with it
    eng::Weak<eng::ui::Button> stageButton_;
    // What this bar saved last, so the per-frame save writes only changes.
    bool savedOnce_ = false;
    int savedStamina_ = 0;
    int savedStaminaMax_ = 0;
    double savedChangeTime_ = 0;
};
