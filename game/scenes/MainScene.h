#pragma once
// The home screen, the hub of the game: the player's character in her room, the status bar with
// the stamina hearts and the recovery countdown, the help and gallery buttons, the alpaca button
// of some characters, and the touch gauge. Tapping the character (from story 3 on) fills the
// gauge; a full gauge bursts into a big heart that, while stamina is below five, flies to the
// status bar and restores one point. The character speaks lines from the comment table on
// arrival, now and then, and when touched. The stage selection panel opens from the status bar,
// and its confirmation spends one stamina and goes to the battle. Coming back from the story, a
// full-screen title first counts the days left until the day of destiny.
#include "engine/touch.h"
#include "engine/widgets.h"
#include "scenes/Base.h"

class Human;
class Status;
class StageSelectNode;

class MainScene : public Base {
public:
    static eng::Ptr<MainScene> create() { return eng::make<MainScene>(); }
    static eng::Ptr<eng::Scene> createScene();
    bool init() override;
    const char* screenName() const override { return "MainScene"; }
    // Escape: the stage panel's cancel, while the panel is up.
    void closeByKey() override;
    // Also: gauge, hearts, extraStamina, countdown, stagePanel, heaven, visitor, frameCount.
    void dumpScreen(nlohmann::json& out) const override;

    // Logs the ids and sets heaven mode from charaId.
    void initValues();
    // Builds the node tree.
    void setUpUI();
    // The screen's touch listener (not swallowing): the tap on the character.
    void setListener();
    // Help and gallery show once the game was cleared or from charaId 2 on.
    void setMenuVisible();
    // Creates and places the character unless it is there already.
    void checkCharaId(bool unused);
    // The full-screen title with the days left until the day of destiny.
    void showUnmeiTitle();
    void menu1Callback(eng::Node* sender);   // help
    void menu3Callback(eng::Node* sender);   // gallery
    void touchEvent(eng::Node* sender, eng::ui::TouchPhase type);   // alpaca
    // "onTalking", "onSelectStage", "onSelectStageGame", "onReview", "onGotoBattle", "onTutorial1".
    void eventFromView(const std::string& name, eng::Node* object) override;
    // Drains and fades the gauge, runs the stamina recovery, opens the stage button after 21 frames.
    void update(float dt) override;

    // Touch gauge value (0 to 100).
    float gaugeValue() const;

    // --- situations of the comment table ---
    static constexpr int SITUATION_START = 1;
    static constexpr int SITUATION_FROM_BATTLE = 71;
    static constexpr int SITUATION_TOUCH = 70;
    // Talking on its own, by part of the day (night, morning, day, evening).
    static constexpr int SITUATION_BY_TIME_ZONE[4] = {12, 13, 10, 11};

    // --- node tree ---
    static constexpr int HUMAN_TAG = 3;
    static constexpr int CHARA_LAYER_TAG = 4;
    static constexpr int STATUS_TAG = 2;
    static constexpr int ALPACA_TAG = 1;
    static constexpr int HELP_MENU_TAG = 210;
    static constexpr int GALLERY_MENU_TAG = 211;
    static constexpr int HELP_ITEM_TAG = 212;
    static constexpr int GALLERY_ITEM_TAG = 214;
    static constexpr int STAGE_SELECT_Z = 777777;
    static constexpr int DESTINY_Z = 20007;
    static constexpr int BIG_HEART_Z = 20010;
    static constexpr int FLYING_HEART_Z = 20011;
    // Taps count inside this box (screen coordinates, bounds excluded).
    static constexpr float TAP_MIN_X = 150, TAP_MAX_X = 490, TAP_MIN_Y = 300, TAP_MAX_Y = 1100;
    // --- touch gauge ---
    static constexpr float GAUGE_PER_TAP = 2;
    static constexpr float GAUGE_DRAIN_PER_FRAME = 0.08f;
    static constexpr float GAUGE_HEART_PER_POINT = 1.25f;   // the marker rides on the bar
    static constexpr float GAUGE_HEART_Y = -154;
    static constexpr int STATUS_OPENS_AFTER_FRAMES = 20;

    // The screen's children, held weakly: each use checks that the child is still there.
    eng::Weak<Status> statusBar;
    eng::Weak<eng::LayerColor> charaLayer;
    int frameCount = 0;
    eng::Weak<eng::Sprite> tutorialNavi1; // next to the stage button (first stage)
    eng::Weak<eng::Sprite> tutorialNavi2; // over the character (story 3, before the first heart)
    eng::Weak<StageSelectNode> stageSelect;
    bool isHeaven = false;
    eng::Weak<Human> human;
    eng::Weak<eng::Layer> touchGaugeLayer;
    eng::Weak<eng::ui::LoadingBar> touchGage;
    eng::Weak<eng::Sprite> touchGaugeHeart;

private:
    bool touchBegan(const eng::Touch& touch);
    void heartBurst();
    // After the big heart: a line and, below five stamina, the heart flying to the status bar.
    void burstEnd(eng::Node* bigHeart);
    void heartArrived(eng::Node* flyingHeart);
    void resetGauge();
    void setGauge(float percent);
    // Moves the gauge's heart marker along with the gauge by `points` percent.
    void moveGaugeHeart(float points);
    void endUnmeiTitle(eng::Node* blackLayer);
    // Opens the story's tutorial (2) at chapter 2 until it has been read to its close.
    void showStoryTutorial();
    // The character id whose lines are spoken: the heaven visitor in heaven mode.
    int speakingId() const;
    // Speaks a line of `situation` as a one-line dialogue; sets the face from the row when asked.
    // Nothing when the table has no line for it.
    void speak(int situation, bool withFace);
    void speakOnTouch();
    bool isStagePanelShowing() const;

    eng::Ptr<eng::TouchListener> touchListener_;
};
