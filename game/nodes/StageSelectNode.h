#pragma once
// The panel from which the player starts a stage: the current stage's enemy, its title and the
// experience progress, with a start and a cancel button. It lives on the home screen, hidden
// until the status bar's stage button asks for it. Start asks for confirmation in a popup of the
// owning screen (whose positive button sends "onSelectStageGame"), or says that stamina is out;
// on Android, at story 3 before any experience and before the review was given, it first offers
// the review bonus ("onReview" / "onGotoBattle"). The panel never changes the player data and
// never leaves the screen itself.
#include "engine/label.h"
#include "engine/node.h"
#include "engine/widgets.h"

class Screen;

class StageSelectNode : public eng::Node {
public:
    static eng::Ptr<StageSelectNode> create() { return eng::make<StageSelectNode>(); }
    // Builds the panel, hidden.
    bool init() override;
    const char* kind() const override { return "StageSelectNode"; }

    // Builds the node tree and registers the buttons.
    void setUpSelectView();
    // Resets the view: the page view does not scroll by touch.
    void setStageSelectView();
    void showStageSelectView();
    void hideStageSelectView();
    bool isShowing() const;
    // The start and cancel buttons.
    void touchEvent(eng::Node* sender, eng::ui::TouchPhase type);
    // What the cancel button does: the panel closes and the home screen's menus answer again.
    void cancel();

    static constexpr int START_TAG = 502;
    static constexpr int CANCEL_TAG = 505;
    // Where the frame picture's title band and progress plate hold their texts (page units).
    static constexpr eng::Rect TITLE_BAND{70, 456, 500, 74};
    static constexpr eng::Rect PROGRESS_BOX{260, 402, 300, 44};
    static constexpr const char* CONFIRM_MESSAGE = "将要消耗体力\n移动至目标关卡，\n\n请问您确定吗？";

    eng::Size visibleSize;
    eng::Weak<eng::Node> tutorialNavi;   // the pointing hand (first stage, tutorial 1 not done)
    Screen* owner = nullptr;               // receives the popups and the menu gate (not owned)
    eng::Weak<eng::LayerColor> rootView; // holds everything; shown and hidden with the panel
    eng::Weak<eng::ui::PageView> pageView;
    eng::Weak<eng::Label> titleLabel;    // the stage's name
    eng::Weak<eng::Label> progressLabel; // "exp / needExp"

private:
    // The popup for the start button, by stamina, platform, story and review.
    void startTapped();
};
