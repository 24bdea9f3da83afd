#pragma once
// The layer every screen derives from. It gives every screen the same furniture: the modal popup
// (title, typed-out message, one or two buttons, an optional one-line text entry), the review
// thank-you popup, the touch particle and the button pop, the speech dialogue, the screen gates
// that the nodes on a screen test, and the event hook through which popups and nodes report to
// the screen. Tools read its class name and a dump of its state.
#include "core/Screen.h"
#include "engine/label.h"
#include "engine/node.h"
#include "engine/platform.h"
#include "engine/widgets.h"

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

class Base : public eng::Layer, public eng::ui::EditBoxDelegate, public Screen {
public:
    ~Base() override;

    // Screen creation: the layer's own initialisation, the visible size, no popup.
    bool init() override;
    const char* kind() const override { return screenName(); }
    // Entering the stage: the first screen of a launch tells what the save was found to be.
    void onEnter() override;

    // Stores the engine's visible size and origin.
    void getSize();

    // --- popups ---
    // Builds and shows the popup described by `params` (the object is not kept); a popup still
    // open is replaced. The event names go to PlayerData's popupPositiveEvent /
    // popupNegativeEvent. A button closes the popup first and then delivers its event name to
    // eventFromView, so a handler may open the next popup. Nothing beneath it hears a touch.
    void showPopup(PopupParams* params) override;
    void showPopup(const eng::Ptr<PopupParams>& params) { showPopup(params.get()); }
    // Removes the open popup, if any, and clears isPopup.
    void closePopup();
    // The thank-you popup of the review bonus; its OK sends "onGotoBattle" on the home screen and
    // nothing elsewhere. The argument is a scheduler's delta and is not used.
    void showReviewPopup(float delay);
    // The review bonus, for a screen's "onReview": opens the game's page in the platform's store
    // (iPhone/iPad or Android; others nothing), adds 10 to enemyBornMaxCount, sets the item clock
    // back, marks SAVED_KEY_REVIEWD (bonus and flag in one grouped store write) and shows the
    // thank-you popup 0.5 s later. Granted once: after the flag is set it only opens the page.
    void grantReviewBonus();
    // The touch particle at `position` (design units).
    void touchEffect(eng::Vec2 position);
    // The button pop: grows `node` to 1.5 and back to 1.0 about its centre.
    void btnEffect(eng::Node* node) override;

    // The event hook: popup buttons and the nodes on the screen call it with an event name; the
    // object (may be null) is the sender. The base only logs.
    void eventFromView(const std::string& name, eng::Node* object) override;

    // --- keys (the engine delivers them as it does touches, so a recording replays them) ---
    // While a popup is up: Enter presses the default button of a popup with a text box, Escape
    // the cancel (left) button of a two-button popup; other keys do nothing. Else, with a
    // tutorial up: Escape closes it where it may close. Else Escape runs closeByKey and Space or
    // Enter advanceByKey.
    void keyPressed(eng::InputEvent::Key key);
    // The screen's Escape: what its close or cancel button does; nothing by default.
    virtual void closeByKey() {}
    // Activates the item tagged `itemTag` of a close menu (Utility::createCloseButton) of
    // `parent` when it would answer a tap now; false when there is none that would.
    static bool pressCloseItem(eng::Node* parent, int itemTag);
    // The screen's Space and Enter: what a tap on it does where that moves things on. Nothing by
    // default.
    virtual void advanceByKey() {}

    // --- the popup's edit box ---
    void editBoxEditingDidBegin(eng::ui::EditBox* box) override;
    void editBoxEditingDidEnd(eng::ui::EditBox* box) override;
    void editBoxTextChanged(eng::ui::EditBox* box, const std::string& text) override;
    // Keeps a non-empty confirmed text in editText; an empty one leaves editText as it was.
    void editBoxReturn(eng::ui::EditBox* box) override;

    // --- speech dialogue ---
    // Opens the balloon with the first of `lines` ("$" is a line break, as in the tables), unless
    // one is on screen (also while it fades out). On the battle screen a blinking "▼" shows, a tap
    // completes a typing line, and the tap after the last line goes home. On the home screen a
    // finished line closes the balloon by itself after 3 s and a 1.4 s fade.
    void showSerif(std::vector<std::string> lines);
    // The same with lines as they show: "\n" breaks them and nothing in them is read as a mark.
    // For lines that hold a player's name, made with storyDisplayText, which turns the line's own
    // "$" marks into breaks before the name goes in, so that a "$" in the name stays as typed.
    void showShownSerif(std::vector<std::string> lines);
    // Puts line serifIndex of `lines` (as they show) into a new label and starts typing it.
    void setUpSerif(std::vector<std::string> lines);
    // One typing step (every 0.05 s while a line types); the argument is not used.
    void readSerif(float dt);
    // Stops typing and removes the balloon: at once, or after a 3 s pause and a 1.4 s fade.
    void hideSerif(bool animated) override;

    // The screen's class name, e.g. "MainScene".
    const char* screenName() const override { return "Base"; }
    // Writes the screen's state into `out`: the base gates, the open popup ("popup", only while
    // one is open), the speech dialogue ("serif") and the tutorial ("tutorial"); screens add their
    // own.
    virtual void dumpScreen(nlohmann::json& out) const;

    // A new scene holding `screen`; null when the screen failed to initialise.
    static eng::Ptr<eng::Scene> wrapInScene(eng::Ptr<Base> screen);
    // The screen in a scene (its first child that is a screen), or null.
    static Base* screenOf(eng::Node* scene);

    // --- popup node tree ---
    static constexpr int POPUP_TAG = 99999999;        // the dim layer, child of the screen (z too)
    static constexpr int POPUP_TITLE_TAG = 44444444;
    static constexpr int POPUP_MENU_TAG = 200;
    static constexpr int POPUP_NEGATIVE_TAG = 203;
    static constexpr int POPUP_POSITIVE_TAG = 204;
    static constexpr int POPUP_EDIT_MAX_LENGTH = 8;   // letters (code points)
    static constexpr float POPUP_LETTER_SECONDS = 0.05f;
    // --- speech dialogue ---
    static constexpr int SERIF_Z = 10004;
    static constexpr float SERIF_LETTER_SECONDS = 0.05f;
    static constexpr const char* READ_SERIF_KEY = "readSerif";
    // --- review bonus ---
    static constexpr int REVIEW_BONUS_ITEMS = 10;
    static constexpr float REVIEW_POPUP_DELAY = 0.5f;
    // Rewards set lastItemBornTime this far back, so the item timer counts as long expired.
    static constexpr double ITEM_CLOCK_SET_BACK = 100000;

    // --- speech dialogue state ---
    eng::Weak<eng::Label> serifLabel;   // the line being shown
    int serifIndex = 0;                 // current line
    int letterIndex = 0;                // next letter to reveal
    bool talkToggle = false;            // the talking sound plays on every other letter
    bool isReading = false;             // the current line is still typing
    eng::Weak<eng::Layer> serifLayer;   // full-screen layer holding the balloon

    // The screen gates are Screen's (isPopup, isTutorial, isSerif, isMenuEnabled, ...).
    eng::Size visibleSize;
    eng::Vec2 visibleOrigin;
    // The edit box of the last edit-variant popup (owned by the popup's tree).
    eng::Weak<eng::ui::EditBox> editBox;
    // The last non-empty text the player confirmed in a popup's edit box.
    std::string editText;

private:
    // What the open popup shows, for dumps.
    struct ShownPopup {
        std::string title, message;
        std::vector<std::string> buttons;   // captions, left to right
        bool edit = false;
        std::string note;                   // the line over the edit box
    };
    std::optional<ShownPopup> shownPopup_;
    eng::Weak<eng::Node> popupLayer_;   // the dim layer of the open popup
    eng::Weak<eng::Label> popupMessage_; // its message, typed out letter by letter

    // A popup button: plays its sound, closes the popup, then delivers a copy of its event name.
    void popupButtonTapped(eng::Node* sender, bool positive);
    // The open popup's button with `tag` pressed from the keyboard; false when it has none.
    bool pressPopupButton(int tag);
    // The dialogue tap (touch began anywhere while the balloon exists); never claims the touch.
    void serifTapped(const std::vector<std::string>& lines);
    void removeSerifLayer();
    void startReading();
    bool isHomeScreen() const;
    bool isBattleScreen() const;
};
