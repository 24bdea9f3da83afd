// The one-line edit box: its limit in code points, the platform's text input while open, and
// closing on Enter, Escape or a touch elsewhere.
#include "engine/widgets.h"
#include "ui_fixture.h"

#include <string>
#include <vector>

namespace {

using eng::InputEvent;
using eng::ui::EditBox;
using eng::ui::TouchPhase;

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
    box->insertText("一二三四五六七八");
    EXPECT_EQ(box->getText(), "一二三四五六七八");
    box->insertText("九");
    EXPECT_EQ(box->getText(), "一二三四五六七八");
    EXPECT_EQ(log, (std::vector<std::string>{"changed 一二三四五六七八"}));   // the refusal changes nothing

    box->setText("ab");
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
    key(InputEvent::Key::Backspace);
    EXPECT_EQ(box->getText(), "你");
    text(InputEvent::Type::Text, "a\nb");        // one line: no line breaks
    EXPECT_EQ(box->getText(), "你ab");
    key(InputEvent::Key::Enter);
    EXPECT_FALSE(box->isEditing());
    EXPECT_EQ(EditBox::active(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "changed 你好", "changed 你", "changed 你ab", "return", "end"}));
}

TEST_F(EditBoxTest, EscapeClosesWithoutReturn) {
    box->openKeyboard();
    key(InputEvent::Key::Escape);
    EXPECT_FALSE(box->isEditing());
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "end"}));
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
    down({320, 300});
    EXPECT_FALSE(box->isEditing());
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "return", "end", "button began"}));
}

TEST_F(EditBoxTest, LeavingTheScreenClosesTheBox) {
    box->openKeyboard();
    box->removeFromParent();
    frames(1);
    EXPECT_EQ(EditBox::active(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "end"}));
}

} // namespace
