// The one-line edit box: its limit in code points, the platform's text input while open, Enter
// confirming and Escape dropping a composition with the box left open, the keys it leaves going
// on to the game, closing on a touch elsewhere, and its caret and colours.
#include "engine/widgets.h"
#include "ui_fixture.h"

#include <string>
#include <vector>

namespace {

using eng::InputEvent;
using eng::ui::EditBox;
using eng::ui::TouchPhase;

// Opens and closes one edit box, types into it, and compares the text, the label and the delegate
// calls with what is expected. The delegate turns each call into a string in a log owned by the
// fixture, so a single comparison checks which calls came and in what order. Typing arrives either
// straight through insertText, or as events queued on the director and delivered by stepping one
// frame. The second path reaches the box only while it is open, so those tests first tap it or
// call openKeyboard.
class Recorder : public eng::ui::EditBoxDelegate {
public:
    explicit Recorder(std::vector<std::string>* log) : log_(log) {}
    void editBoxEditingDidBegin(EditBox*) override { log_->push_back("begin"); }
    void editBoxEditingDidEnd(EditBox*) override { log_->push_back("end"); }
    void editBoxTextChanged(EditBox*, const std::string& text) override { log_->push_back("changed " + text); }
    void editBoxReturn(EditBox*) override { log_->push_back("return"); }

private:
    std::vector<std::string>* log_;
};

class EditBoxTest : public uitest::UiTest {
protected:
    // A 300 x 60 box centred at (320, 800), limited to 8 letters.
    void SetUp() override {
        box = EditBox::create({300, 60}, "ui/frame.png");
        box->setPosition(320, 800);
        box->setMaxLength(8);
        box->setPlaceHolder("名字");
        box->setDelegate(&recorder);
        scene->addChild(box);
    }
    // The engine outlives the log: a box still open when it goes tells nobody.
    void TearDown() override { box->setDelegate(nullptr); }

    // Queues the key and steps one frame, since the director hands queued input on during a frame.
    // The caller can check the result right after this returns.
    void key(InputEvent::Key k) {
        InputEvent e;
        e.type = InputEvent::Type::Key;
        e.key = k;
        engine->director().queueInput(e);
        frames(1);
    }
    void text(InputEvent::Type type, const std::string& t) {
        InputEvent e;
        e.type = type;
        e.text = t;
        engine->director().queueInput(e);
        frames(1);
    }

    std::vector<std::string> log;
    Recorder recorder{&log};
    eng::Ptr<EditBox> box;
};

TEST_F(EditBoxTest, LimitCountsCodePointsAndAPasteIsCutAtIt) {
    // These eight letters take 24 bytes in UTF-8, so a limit counted in bytes would already cut
    // them.
    box->insertText("一二三四五六七八");
    EXPECT_EQ(box->getText(), "一二三四五六七八");
    box->insertText("九");
    EXPECT_EQ(box->getText(), "一二三四五六七八");
    EXPECT_EQ(log, (std::vector<std::string>{"changed 一二三四五六七八"}));   // the refusal changes nothing

    box->setText("ab");
    // The two letters already there leave room for six of the eight pasted: 2 + 6 = 8. The paste
    // is cut, not refused as a whole.
    box->insertText("一二三四五六七八");
    EXPECT_EQ(box->getText(), "ab一二三四五六");

    box->setText("一二三四五六七八九十");   // from code as well
    EXPECT_EQ(box->getText(), "一二三四五六七八");
}

TEST_F(EditBoxTest, TypingThroughTheDirectorWhileOpen) {
    text(InputEvent::Type::Text, "ignored");   // closed: nothing reaches it
    EXPECT_EQ(box->getText(), "");
    EXPECT_EQ(box->label()->getString(), "名字");

    tap({320, 800});
    ASSERT_TRUE(box->isEditing());
    EXPECT_EQ(EditBox::active(), box.get());
    text(InputEvent::Type::Composition, "ni");
    EXPECT_EQ(box->getText(), "");
    EXPECT_EQ(box->label()->getString(), "ni");   // composition shown, not committed
    text(InputEvent::Type::Text, "你好");
    EXPECT_EQ(box->label()->getString(), "你好");
    // Backspace takes off one code point, here three bytes, and reports the shortened text.
    key(InputEvent::Key::Backspace);
    EXPECT_EQ(box->getText(), "你");
    text(InputEvent::Type::Text, "a\nb");        // one line: no line breaks
    EXPECT_EQ(box->getText(), "你ab");
    key(InputEvent::Key::Enter);
    EXPECT_TRUE(box->isEditing()) << "Enter confirms and the box goes on taking typing";
    text(InputEvent::Type::Text, "c");
    EXPECT_EQ(box->getText(), "你abc");
    // The composition leaves no entry of its own, as only committed text counts as a change. Enter
    // adds "return" without "end", which fits the box staying open.
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "changed 你好", "changed 你", "changed 你ab", "return",
                                             "changed 你abc"}));
}

TEST_F(EditBoxTest, TheKeysItDoesNotEditWithGoOnToTheGame) {
    std::vector<std::string> game;
    // The handler holds a reference to the local vector, so it is cleared at the end of the test,
    // before that vector goes away.
    engine->director().keyHandler = [&](InputEvent::Key k) {
        game.push_back(k == InputEvent::Key::Enter ? "enter" : k == InputEvent::Key::Escape ? "escape" : "other");
    };
    box->openKeyboard();
    text(InputEvent::Type::Composition, "ni");
    key(InputEvent::Key::Escape);   // drops what the input method was composing, nothing more
    EXPECT_EQ(box->getComposition(), "");
    EXPECT_EQ(box->label()->getString(), "名字");
    EXPECT_TRUE(game.empty());
    // With no composition left, this second Escape reaches the game, unlike the first. Backspace
    // on an empty text is still kept by the box, and it reports no change.
    for (InputEvent::Key k : {InputEvent::Key::Escape, InputEvent::Key::Space, InputEvent::Key::Backspace,
                              InputEvent::Key::Enter})
        key(k);
    EXPECT_EQ(game, (std::vector<std::string>{"escape", "enter"})) << "Space and Backspace are typing";
    EXPECT_TRUE(box->isEditing()) << "neither Escape nor Enter closes the box";
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "return"}));
    engine->director().keyHandler = nullptr;
}

TEST_F(EditBoxTest, ACaretStandsAfterTheTextWhileOpenAndBlinks) {
    box->setFontColor({60, 40, 60});
    box->setPlaceholderFontColor({166, 166, 166});
    // The caret node exists before the box is opened. The same pointer is used through opening,
    // typing and closing, which only switch its visibility.
    const eng::Node* caret = box->caret();
    ASSERT_NE(caret, nullptr);
    EXPECT_FALSE(caret->isVisible()) << "closed: no caret";
    EXPECT_EQ(box->label()->getTextColor(), eng::Color4B(166, 166, 166, 255)) << "the placeholder's grey";

    box->openKeyboard();
    frames(1);
    EXPECT_TRUE(caret->isVisible());
    const float atStart = caret->getPositionX();
    text(InputEvent::Type::Text, "小明");
    EXPECT_EQ(box->label()->getTextColor(), eng::Color4B(60, 40, 60, 255)) << "typed text in its own colour";
    EXPECT_GT(caret->getPositionX(), atStart + 20) << "after the letters";
    EXPECT_LE(caret->getPositionX(), box->getContentSize().width);
    EXPECT_EQ(caret->getColor(), eng::Color3B(60, 40, 60));

    int hiddenFrames = 0;
    for (int i = 0; i < 60; ++i) {
        frames(1);
        hiddenFrames += caret->isVisible() ? 0 : 1;
    }
    // The bounds are loose on purpose: hidden for about half of the 60 frames, whatever point of
    // the blink the count began at.
    EXPECT_GT(hiddenFrames, 20) << "it blinks";
    EXPECT_LT(hiddenFrames, 40);
    // The loop may have ended with the caret hidden, so typing has to restart the blink, not wait
    // for it.
    text(InputEvent::Type::Text, "x");
    EXPECT_TRUE(caret->isVisible()) << "typing shows it at once";

    box->closeKeyboard();
    frames(1);
    EXPECT_FALSE(caret->isVisible());
}

TEST_F(EditBoxTest, TouchOutsideReportsReturnBeforeTheTouchIsDispatched) {
    auto button = eng::ui::Button::create("ui/button.png");
    button->setPosition(320, 300);
    button->addTouchEventListener([this](eng::Node*, TouchPhase p) {
        if (p == TouchPhase::Began) log.push_back("button began");
    });
    scene->addChild(button);

    box->openKeyboard();
    tap({320, 800});   // inside the open box: it stays open
    EXPECT_TRUE(box->isEditing());
    // The box covers y 770 to 830, so this touch on the button lies outside it. The box reports
    // "return" and "end" first, and the same touch still goes on to the button.
    down({320, 300});
    EXPECT_FALSE(box->isEditing());
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "return", "end", "button began"}));
}

TEST_F(EditBoxTest, LeavingTheScreenClosesTheBox) {
    box->openKeyboard();
    box->removeFromParent();
    frames(1);
    EXPECT_EQ(EditBox::active(), nullptr);
    // Removal from the scene ends editing without a "return", unlike a touch outside, which
    // reports both.
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "end"}));
}

} // namespace
