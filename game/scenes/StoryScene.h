#pragma once
// The story screen: plays one chapter of "story.csv", the rows that share the chapter's story id,
// row by row. A row picks the background, the pose and face of the character on stage, the
// speaker (and so the speech box and name plate) and the line, which types itself out letter by
// letter. Rows can also hold a line of narration on black, the white "change" flash, or ask the
// player for one of the three names. A tap completes a typing line or goes on to the next row;
// the tap after the last row runs the end-of-story step (home, the gallery, the next chapter or a
// new cycle with its clear bonus).
#include "data/CSVLoader.h"
#include "engine/touch.h"
#include "engine/widgets.h"
#include "scenes/Base.h"

#include <string>

class Human;

class StoryScene : public Base {
public:
    static eng::Ptr<StoryScene> create() { return eng::make<StoryScene>(); }
    static eng::Ptr<eng::Scene> createScene();
    bool init() override;
    void onEnter() override;
    const char* screenName() const override { return "StoryScene"; }
    // Space and Enter: a tap on the story (finish the typing line, else go on).
    void advanceByKey() override { touchBegan(eng::Touch{}); }
    // Also: storyState, rowIndex, rows, line, speaker, narration, isNarrating, isChanging,
    // isContinuing, isEnding, skip and the chapter played.
    void dumpScreen(nlohmann::json& out) const override;

    // Reads the chapter's rows and builds the screen.
    void setUpUi();
    // Sets up the current row (rows[rowIndex]); past the last row, the end-of-story step.
    void setUpComment();
    // The background change: -1 black (narration), 0 no picture, n the picture of n.
    void changeBg(int bg);
    // Typing, the narration and change holds and the chapter continuation.
    void update(float dt) override;
    // The skip button's touch phases.
    void touchEvent(eng::Node* sender, eng::ui::TouchPhase type);
    // Leaves the story at once, saving nothing of it: to the gallery in a replay, else home
    // (the chapter no longer owed: the player has declined it).
    void skipStory();
    // The name-entry events, and "onGotoMain" (the OK of the clear-bonus popups).
    void eventFromView(const std::string& name, eng::Node* object) override;

    // The chapter this screen plays: the gallery's pick in a replay, else the story reached.
    int chapterId() const;
    bool isGalleryReplay() const;

    // --- story states ---
    static constexpr int STATE_STARTING = 0;
    static constexpr int STATE_TYPING = 1;
    static constexpr int STATE_READING = 2;
    static constexpr int STATE_NAMING = 3;

    // --- the story table ---
    static constexpr const char* STORY_FILE = "story.csv";
    static constexpr int COL_STORY_ID = 0;
    static constexpr int COL_BG = 2;
    static constexpr int COL_HUMAN = 3;
    static constexpr int COL_FACE = 4;
    static constexpr int COL_SPEAKER = 5;
    static constexpr int COL_TEXT = 6;
    static constexpr int BG_NARRATION = -1;
    static constexpr int BG_NONE = 0;
    static constexpr int SPEAKER_HERO = 1;
    static constexpr int SPEAKER_CHARA_B = 2;
    static constexpr int SPEAKER_CHARA_A = 3;
    static constexpr int SPEAKER_NAME_ENTRY = -1;
    static constexpr const char* CHANGE_TEXT = "__CHANGE__";

    // --- chapters with a fixed role ---
    static constexpr int CHAPTER_OPENING = 0;
    static constexpr int CHAPTER_RUNS_ON = 10;   // continues into 11 on the same screen
    static constexpr int CHAPTER_ENDS_HOME = 11;
    static constexpr int CHAPTER_FINAL = 12;

    // --- timing, in frames ---
    static constexpr int START_DELAY_FRAMES = 100;
    static constexpr int TYPE_INTERVAL_FRAMES = 2;
    static constexpr int HOLD_FRAMES = 180;       // narration and change rows
    static constexpr int CONTINUE_FRAMES = 600;   // from the end of chapter 10 to chapter 11

    // --- node tree ---
    static constexpr int BG_TAG = 9;
    static constexpr int HUMAN_TAG = 3;
    static constexpr int LINE_TAG = 300;
    static constexpr int BG_Z = 0;
    static constexpr int HUMAN_Z = 1;
    static constexpr int BOX_Z = 3;
    static constexpr int LINE_Z = 4;
    static constexpr int NAME_Z = 5;
    static constexpr int NEXT_MARK_Z = 6;
    static constexpr int FADE_Z = 7;
    static constexpr int NARRATION_Z = 8;
    static constexpr int SKIP_Z = 9;
    static constexpr int CHANGE_LAYER_Z = 10;
    static constexpr int CHANGE_PARTICLE_Z = 11;
    static constexpr uint8_t BOX_OPACITY = 200;

    // --- clear bonus ---
    static constexpr int CLEAR_BONUS_TIMES = 1;    // the cycle whose end of chapter 0 grants it
    static constexpr int CLEAR_BONUS_ITEMS = 5;

    // --- state, in declaration order ---
    int currentBg = -2;         // -2 never occurs, so the first row always changes the background
    int storyState = STATE_STARTING;
    int typeCounter = START_DELAY_FRAMES;
    CsvTable rows;              // the chapter's rows, read once per chapter
    int rowIndex = 0;
    int typeIndex = 0;          // next letter of the line to reveal
    int typeInterval = TYPE_INTERVAL_FRAMES;
    bool typeSoundToggle = true;   // the talking sound plays on every other letter
    // The screen's children, held weakly: each use checks that the child is still there.
    eng::Weak<eng::Label> narrationLabel;
    eng::Weak<eng::LayerColor> fadeLayer;
    eng::Weak<Human> human;
    eng::Weak<eng::Sprite> narratorBox;
    eng::Weak<eng::Sprite> heroBox;
    eng::Weak<eng::Sprite> heroineBox;
    eng::Weak<eng::Label> nameLabel;
    eng::Weak<eng::Label> nextMark;
    eng::Weak<eng::Label> continueHint; // "点击继续", where no speech box frames the ▼
    static constexpr const char* CONTINUE_HINT = "点击继续";
    bool isNarrating = false;
    int narrationFrames = 0;    // frames since the narration row began (0: not counting)
    bool isChanging = false;
    int changeFrames = 0;       // frames since the change effect began (0: not counting)
    std::string userName, charaAName, charaBName;
    bool isEnding = false;      // the end-of-story step has run for this chapter
    int prevScene = -1;
    bool isContinuing = false;  // about to continue into the next chapter by itself
    int continueFrames = 0;

private:
    // The chapter's rows from the story table (read once).
    void loadRows();
    // The line label of the current row, if one shows.
    eng::Label* lineLabel() const;
    // The display text of a row: "$" a line break, the name markers replaced by the names.
    std::string displayText(const std::string& text) const;
    // Shows exactly one speech box at BOX_OPACITY (or none).
    void showBox(const eng::Weak<eng::Sprite>& box);
    // The speaker's name plate: its text (unless null) and opacity.
    void showName(const std::string* name, uint8_t opacity);
    // Fades the black layer with `fade` (tagged, replacing the fade before).
    void fadeBlackLayer(eng::Ptr<eng::Action> fade);
    void hideBoxesAndMark();
    void setUpLine(int speaker, const std::string& text);
    void showChange();
    // Taps: completes a typing line, or goes on to the next row.
    bool touchBegan(const eng::Touch& touch);
    // Whether a tap now completes the line or moves to the next row.
    bool takesTaps() const;
    // The ▼ follows takesTaps (hidden under a popup and once the screen is being left).
    void refreshNextMark();
    // The next row, or the end-of-story step after the last one.
    void nextRow();
    void updateReading();
    void continueChapter();

    // --- name entry (StoryNameEntry.cpp) ---
    // The row asks for a name: a replay skips it, else the name-entry popup opens.
    void startNameEntry(int humanId, const std::string& text);
    // The name-entry popup of the name that `eventName` confirms, its box holding `typed` and
    // `note` over it (both may be empty).
    void askForName(const std::string& eventName, const std::string& typed, const std::string& note);
    // The name typed for one of the three names: refused when empty (a popup says so) or when
    // the fonts cannot draw a letter of it (the box keeps it, with the reason), else stored,
    // saved and shown for confirmation.
    void confirmName(const std::string& eventName);

    // --- the end of the story (StoryEnding.cpp) ---
    // The tap after the last row: home, the gallery, the next chapter or a new cycle.
    void endOfStory();
    void endOfReplay();
    void startContinuation();
    void startNewCycle();
    // The end of chapter 0 after a clear: the bonus popup or the thank-you popup.
    void grantClearBonus();

    eng::Ptr<eng::TouchListener> tapListener_;
    eng::Weak<eng::ui::Button> skipButton_;
    eng::Weak<eng::Label> lineLabel_;   // the line of the current row (tag LINE_TAG)
};
