// The screen base's popups: layout of every variant, the typed-out message and opening
// animation, the buttons and the events they deliver after closing, touch blocking beneath, the
// edit variant and its text, and the review thank-you popup.
#include "BaseTestSupport.h"
#include "core/PopupParams.h"
#include "engine/particles.h"

#include <climits>
#include <nlohmann/json.hpp>

namespace {

using namespace game_test;

class PopupTest : public ScreenTest {
protected:
    eng::Node* popup(Base* s) { return s->getChildByTag(Base::POPUP_TAG); }
    // The content layer: the dim layer's only child.
    eng::Node* content(Base* s) {
        eng::Node* dim = popup(s);
        return dim && dim->getChildrenCount() == 1 ? dim->getChildren()[0].get() : nullptr;
    }
    eng::Menu* buttons(Base* s) {
        eng::Node* c = content(s);
        return c ? dynamic_cast<eng::Menu*>(c->getChildByTag(Base::POPUP_MENU_TAG)) : nullptr;
    }
    eng::Node* button(Base* s, int tag) {
        eng::Menu* m = buttons(s);
        return m ? m->getChildByTag(tag) : nullptr;
    }
    static eng::Ptr<PopupParams> params(int buttons, std::string title, std::string message, bool edit = false) {
        auto p = PopupParams::create();
        p->buttonCount = buttons;
        p->title = std::move(title);
        p->message = std::move(message);
        p->positiveLabel = "确定";
        p->positiveEvent = "onYes";
        p->negativeLabel = buttons == 1 ? "" : "取消";
        p->negativeEvent = "onNo";
        p->isEdit = edit;
        return p;
    }
};

TEST_F(PopupTest, DefaultsOfTheParameters) {
    auto p = PopupParams::create();
    EXPECT_EQ(p->buttonCount, 2);
    EXPECT_TRUE(p->title.empty() && p->message.empty() && p->positiveLabel.empty() && p->positiveEvent.empty() &&
                p->negativeLabel.empty() && p->negativeEvent.empty() && p->placeholder.empty() &&
                p->editText.empty() && p->editNote.empty());
    EXPECT_FALSE(p->isEdit);
}

TEST_F(PopupTest, LayoutOfEveryVariant) {
    struct Case {
        bool edit;
        bool title;
        const char* background;
        eng::Vec2 backgroundAt;
        float titleY, messageY, menuY;
        eng::HAlign messageAlign;
    };
    const Case cases[] = {
        {false, true, "Images/bg_popup.png", {320, 568}, 760, 430, 420, eng::HAlign::Center},
        {false, false, "Images/bg_popup.png", {320, 568}, 0, 480, 420, eng::HAlign::Center},
        {true, true, "Images/bg_popup_edit.png", {320, 788}, 1000, 680, 610, eng::HAlign::Left},
        {true, false, "Images/bg_popup_edit.png", {320, 788}, 0, 730, 610, eng::HAlign::Left},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.edit ? "edit" : "plain") + (c.title ? " with title" : " without title"));
        Base* s = runRecording();
        s->showPopup(params(2, c.title ? "标题" : "", "消息", c.edit));
        EXPECT_TRUE(s->isPopup);
        frames(10); // grown to full size

        auto* dim = dynamic_cast<eng::LayerColor*>(popup(s));
        ASSERT_NE(dim, nullptr);
        EXPECT_EQ(dim->getLocalZOrder(), Base::POPUP_TAG);
        EXPECT_EQ(dim->getColor(), eng::Color3B(30, 30, 30));
        EXPECT_EQ(dim->getOpacity(), 170);
        EXPECT_EQ(dim->getContentSize(), eng::Size(640, 1136));

        std::vector<eng::Sprite*> sprites;
        collect(content(s), sprites);
        ASSERT_FALSE(sprites.empty());
        EXPECT_EQ(sprites[0]->getTexturePath(), c.background);
        EXPECT_EQ(sprites[0]->getPosition(), c.backgroundAt);

        auto* title = dynamic_cast<eng::Label*>(content(s)->getChildByTag(Base::POPUP_TITLE_TAG));
        if (c.title) {
            ASSERT_NE(title, nullptr);
            EXPECT_EQ(title->getString(), "标题");
            EXPECT_EQ(title->getPosition(), eng::Vec2(320, c.titleY));
            EXPECT_EQ(title->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));
            EXPECT_FALSE(title->isIgnoreAnchorPointForPosition());
            EXPECT_EQ(title->getDimensions(), eng::Size(640, 70));
            EXPECT_EQ(title->getLocalZOrder(), 10006);
        } else {
            EXPECT_EQ(title, nullptr);
        }

        eng::Label* message = findLabel(content(s), "消息");
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->getBoundingBox().origin, eng::Vec2(80, c.messageY)) << "lower-left corner";
        EXPECT_EQ(message->getDimensions(), eng::Size(480, 300));
        EXPECT_EQ(message->getLocalZOrder(), 10003);
        EXPECT_EQ(buttons(s)->getPosition(), eng::Vec2(320, c.menuY));
        EXPECT_EQ(buttons(s)->getLocalZOrder(), 10001);

        // Negative on the left, positive on the right, 30 apart, captions on their buttons.
        eng::Node* negative = button(s, Base::POPUP_NEGATIVE_TAG);
        eng::Node* positive = button(s, Base::POPUP_POSITIVE_TAG);
        ASSERT_TRUE(negative && positive);
        EXPECT_LT(centre(negative).x, 320);
        EXPECT_GT(centre(positive).x, 320);
        EXPECT_FLOAT_EQ(positive->getBoundingBox().minX() - negative->getBoundingBox().maxX(), 30);
        eng::Label* no = findLabel(content(s), "取消");
        eng::Label* yes = findLabel(content(s), "确定");
        ASSERT_TRUE(no && yes);
        EXPECT_EQ(no->getPosition(), eng::Vec2(133, c.menuY - 38));
        EXPECT_EQ(yes->getPosition(), eng::Vec2(313, c.menuY - 38));
        EXPECT_TRUE(negative->worldBoundingBox().contains(centre(no)));
        EXPECT_TRUE(positive->worldBoundingBox().contains(centre(yes)));
        s->closePopup();
    }
}

TEST_F(PopupTest, MessageAlignmentAndNoMessageLabelWhenEmpty) {
    Base* s = runRecording();
    s->showPopup(params(2, "", "居中"));
    EXPECT_EQ(findLabel(content(s), "居中")->getDimensions(), eng::Size(480, 300));
    s->closePopup();
    s->showPopup(params(2, "只有标题", ""));
    std::vector<eng::Label*> labels;
    collect(content(s), labels);
    EXPECT_EQ(labels.size(), 3u) << "title and two captions only";
}

TEST_F(PopupTest, OneButtonPopupCentresItsPositiveButtonWithTheCaptionAt225) {
    RecordingScreen* s = runRecording();
    s->showPopup(params(1, "", "只有一个按钮"));
    EXPECT_EQ(button(s, Base::POPUP_NEGATIVE_TAG), nullptr);
    eng::Node* positive = button(s, Base::POPUP_POSITIVE_TAG);
    ASSERT_NE(positive, nullptr);
    EXPECT_EQ(buttons(s)->getChildrenCount(), 1u);
    frames(10); // opened
    EXPECT_FLOAT_EQ(centre(positive).x, 320);
    eng::Label* caption = findLabel(content(s), "确定");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->getPosition(), eng::Vec2(225, 420 - 38));
    EXPECT_FLOAT_EQ(centre(caption).x, 325);
    EXPECT_TRUE(positive->worldBoundingBox().contains(centre(caption)));

    tap(positive);
    EXPECT_EQ(s->events, std::vector<std::string>{"onYes"});
    EXPECT_EQ(s->senders[0], positive);
    EXPECT_FALSE(s->isPopup);
    EXPECT_EQ(popup(s), nullptr);
    EXPECT_EQ(effects(), std::vector<std::string>{"se_btn_positive"});
}

TEST_F(PopupTest, EachButtonClosesThePopupThenDeliversItsEvent) {
    struct Case {
        int tag;
        const char* event;
        const char* sound;
    };
    for (const Case& c : {Case{Base::POPUP_NEGATIVE_TAG, "onNo", "se_btn_negative"},
                          Case{Base::POPUP_POSITIVE_TAG, "onYes", "se_btn_positive"}}) {
        SCOPED_TRACE(c.event);
        RecordingScreen* s = runRecording();
        bool closedFirst = false;
        s->onEvent = [&](const std::string&) { closedFirst = !s->isPopup && !popup(s); };
        s->showPopup(params(2, "标题", "消息"));
        frames(10);
        effects();
        tap(button(s, c.tag));
        EXPECT_EQ(s->events, std::vector<std::string>{c.event});
        EXPECT_TRUE(closedFirst);
        EXPECT_EQ(effects(), std::vector<std::string>{c.sound});
    }
}

TEST_F(PopupTest, AnEmptyEventNameIsStillDeliveredAndThePopupCloses) {
    RecordingScreen* s = runRecording();
    auto p = params(1, "", "没有事件");
    p->positiveEvent.clear();
    s->showPopup(p);
    frames(10);
    tap(button(s, Base::POPUP_POSITIVE_TAG));
    EXPECT_EQ(s->events, std::vector<std::string>{""});
    EXPECT_FALSE(s->isPopup);
}

TEST_F(PopupTest, AHandlerMayOpenTheNextPopupFromTheEvent) {
    RecordingScreen* s = runRecording();
    s->onEvent = [&](const std::string& name) {
        if (name != "onFirst") return;
        auto next = params(2, "", "第二个");
        next->positiveEvent = "onSecondYes";
        next->negativeEvent = "onSecondNo";
        s->showPopup(next);
    };
    auto first = params(2, "", "第一个");
    first->positiveEvent = "onFirst";
    s->showPopup(first);
    frames(10);
    tap(button(s, Base::POPUP_POSITIVE_TAG));
    EXPECT_EQ(s->events, std::vector<std::string>{"onFirst"}) << "the name was copied before the handler ran";
    ASSERT_TRUE(s->isPopup);
    EXPECT_NE(findLabel(content(s), "第二个"), nullptr);
    EXPECT_EQ(PlayerData::getInstance()->popupPositiveEvent, "onSecondYes");
    frames(10);
    tap(button(s, Base::POPUP_NEGATIVE_TAG));
    EXPECT_EQ(s->events, (std::vector<std::string>{"onFirst", "onSecondNo"}));
    EXPECT_FALSE(s->isPopup);
}

TEST_F(PopupTest, AnotherPopupReplacesTheOneOpen) {
    RecordingScreen* s = runRecording();
    s->showPopup(params(2, "", "旧的"));
    s->showPopup(params(1, "", "新的"));
    int dims = 0;
    for (const auto& c : s->getChildren()) dims += c->getTag() == Base::POPUP_TAG;
    EXPECT_EQ(dims, 1);
    EXPECT_EQ(findLabel(s, "旧的"), nullptr);
    s->closePopup();
    EXPECT_EQ(popup(s), nullptr);
}

TEST_F(PopupTest, NoTouchReachesBeneathThePopupWhileItsButtonsStillWork) {
    RecordingScreen* s = runRecording();
    const int& beneath = touchesBeneath(s, 5);

    tap(eng::Vec2{320, 100});
    EXPECT_EQ(beneath, 1);

    s->showPopup(params(2, "", "挡住下面"));
    frames(10);
    for (eng::Vec2 at : {eng::Vec2{320, 100}, eng::Vec2{10, 1100}, eng::Vec2{320, 568}}) tap(at);
    EXPECT_EQ(beneath, 1) << "the popup takes every touch";
    EXPECT_TRUE(s->events.empty());

    tap(button(s, Base::POPUP_NEGATIVE_TAG));
    EXPECT_EQ(s->events, std::vector<std::string>{"onNo"});
    tap(eng::Vec2{320, 100});
    EXPECT_EQ(beneath, 2) << "touches reach the screen again once the popup is closed";
}

TEST_F(PopupTest, MessageTypesItselfOutAndTheContentGrowsIn) {
    Base* s = runRecording();
    s->showPopup(params(2, "", "一二三四"));
    eng::Label* message = findLabel(content(s), "一二三四");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(content(s)->getScale(), 0);
    EXPECT_EQ(popup(s)->getOpacity(), 170) << "the dim layer shows at once";
    EXPECT_EQ(shownLetters(*message), 0);
    frames(1);
    EXPECT_EQ(shownLetters(*message), 1) << "the first letter has no delay";
    frames(1);
    EXPECT_EQ(shownLetters(*message), 1);
    frames(1); // 0.05 s
    EXPECT_EQ(shownLetters(*message), 2);
    EXPECT_FLOAT_EQ(content(s)->getScale(), 0.5f);
    frames(3); // 0.1 s
    EXPECT_FLOAT_EQ(content(s)->getScale(), 1);
    EXPECT_EQ(shownLetters(*message), 3);
    frames(3);
    EXPECT_EQ(shownLetters(*message), 4);
}

TEST_F(PopupTest, ATapOnThePopupCompletesItsMessage) {
    RecordingScreen* s = runRecording();
    s->showPopup(params(2, "", "一二三四五六七八九十"));
    eng::Label* message = findLabel(content(s), "一二三四五六七八九十");
    ASSERT_NE(message, nullptr);
    frames(12);
    ASSERT_LT(shownLetters(*message), 10);
    tap(eng::Vec2{320, 200}); // on the dim layer, away from the buttons
    EXPECT_EQ(shownLetters(*message), 10);
    frames(60);
    EXPECT_EQ(shownLetters(*message), 10) << "nothing hides again";
    EXPECT_TRUE(s->events.empty()) << "the tap sends nothing";
    EXPECT_TRUE(s->isPopup);
}

TEST_F(PopupTest, EditVariantOpensItsBoxAtOnceAndKeepsAtMostEightLetters) {
    RecordingScreen* s = runRecording();
    LogCapture log;
    auto p = params(2, "", "请输入名字", true);
    p->placeholder = "名字";
    s->showPopup(p);
    auto box = s->editBox.lock();
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->isEditing());
    EXPECT_EQ(eng::ui::EditBox::active(), box.get());
    EXPECT_EQ(box->getPlaceHolder(), "名字");
    EXPECT_EQ(box->getMaxLength(), 8);
    EXPECT_EQ(box->getContentSize(), eng::Size(470, 70));
    EXPECT_EQ(box->getBoundingBox().origin, eng::Vec2(85, 665));
    EXPECT_EQ(box->getReturnType(), eng::ui::ReturnType::Done);

    type("张三李四王五赵六钱七");
    EXPECT_EQ(box->getText(), "张三李四王五赵六");
    pressKey(eng::InputEvent::Key::Enter);
    EXPECT_EQ(s->editText, "张三李四王五赵六");
    EXPECT_EQ(log.count("#1-1 editBoxReturn 名字 张三李四王五赵六"), 1);
    EXPECT_TRUE(s->isPopup) << "confirming the text leaves the popup up";
}

TEST_F(PopupTest, AnEmptyReturnLeavesTheEditTextButTheButtonTakesWhatTheBoxShows) {
    RecordingScreen* s = runRecording();
    s->editText = "小明";
    s->showPopup(params(2, "", "", true));
    pressKey(eng::InputEvent::Key::Enter);
    EXPECT_EQ(s->editText, "小明");

    // Typed, deleted again, then confirmed by the button: the box is empty.
    s->editBox.lock()->openKeyboard();
    type("红");
    pressKey(eng::InputEvent::Key::Backspace);
    frames(10);
    tap(button(s, Base::POPUP_POSITIVE_TAG));
    EXPECT_EQ(s->editText, "");
    EXPECT_EQ(s->events, std::vector<std::string>{"onYes"});
}

TEST_F(PopupTest, TappingTheButtonConfirmsTheTypedTextBeforeTheEventArrives) {
    RecordingScreen* s = runRecording();
    std::string seen;
    s->onEvent = [&](const std::string&) { seen = s->editText; };
    s->showPopup(params(2, "", "名字", true));
    frames(10);
    type("小红");
    tap(button(s, Base::POPUP_POSITIVE_TAG));
    EXPECT_EQ(seen, "小红");
    EXPECT_FALSE(s->isPopup);
}

TEST_F(PopupTest, OutsideTextIsShownAndLoggedAsItStands) {
    RecordingScreen* s = runRecording();
    LogCapture log;
    s->showPopup(params(2, "{} %s", "%d {0} %n", true));
    EXPECT_NE(findLabel(content(s), "%d {0} %n"), nullptr);
    type("{}%s%n");
    pressKey(eng::InputEvent::Key::Enter);
    EXPECT_EQ(s->editText, "{}%s%n");
    EXPECT_EQ(log.count("名字 {}%s%n"), 1);
}

TEST_F(PopupTest, ClosingWithoutAPopupOnlyClearsTheFlag) {
    Base* s = runRecording();
    const std::size_t children = s->getChildrenCount();
    s->isPopup = true;
    s->closePopup();
    EXPECT_FALSE(s->isPopup);
    EXPECT_EQ(s->getChildrenCount(), children);
}

TEST_F(PopupTest, ReviewThanksSendsGotoBattleOnlyOnTheHomeScreen) {
    for (auto [name, event] : {std::pair{"MainScene", "onGotoBattle"}, std::pair{"Help", ""}}) {
        SCOPED_TRACE(name);
        RecordingScreen* s = runRecording(name);
        s->showReviewPopup(0);
        EXPECT_NE(findLabel(content(s), "道具出现最大数量\n提升了10个！\n非常感谢您的评价。"), nullptr);
        EXPECT_NE(findLabel(content(s), "OK"), nullptr);
        EXPECT_EQ(button(s, Base::POPUP_NEGATIVE_TAG), nullptr);
        frames(10);
        tap(button(s, Base::POPUP_POSITIVE_TAG));
        EXPECT_EQ(s->events, std::vector<std::string>{event});
    }
}

TEST_F(PopupTest, DumpDescribesTheOpenPopup) {
    Base* s = runRecording();
    nlohmann::json out;
    s->dumpScreen(out);
    EXPECT_FALSE(out.contains("popup"));
    auto p = params(2, "标题", "消息", true);
    s->showPopup(p);
    type("名");
    s->dumpScreen(out);
    EXPECT_EQ(out.at("popup"), (nlohmann::json{{"title", "标题"},
                                               {"message", "消息"},
                                               {"buttons", {"取消", "确定"}},
                                               {"edit", {{"text", "名"}, {"placeholder", ""}, {"editing", true},
                                                         {"note", ""}}}}));
    // An edit popup that opens on a text, with a line over its box.
    p->editText = "小明";
    p->editNote = "一行字";
    s->showPopup(p);
    type("红");
    s->dumpScreen(out);
    EXPECT_EQ(out.at("popup").at("edit"),
              (nlohmann::json{{"text", "小明红"}, {"placeholder", ""}, {"editing", true}, {"note", "一行字"}}));
    s->closePopup();
    out = nlohmann::json::object();
    s->dumpScreen(out);
    EXPECT_FALSE(out.contains("popup"));
}

TEST_F(PopupTest, ButtonPopGrowsAndShrinksBackAboutTheCentre) {
    Base* s = runRecording();
    auto node = eng::Sprite::create("Images/btn_common.png");
    node->setAnchorPoint({0, 0});
    s->addChild(node);
    s->btnEffect(node.get());
    EXPECT_EQ(node->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));
    frames(4); // 0.0667 s of 0.08 s growing with ease-in (rate 2)
    const float t = (4.0f / 60) / 0.08f;
    EXPECT_NEAR(node->getScale(), 1 + 0.5f * t * t, 1e-4);
    frames(6); // 0.1667 s: both halves done
    EXPECT_FLOAT_EQ(node->getScale(), 1.0f);
}

TEST_F(PopupTest, TouchParticleSitsAboveEverything) {
    Base* s = runRecording();
    s->touchEffect({100, 200});
    std::vector<eng::ParticleSystem*> systems;
    collect(s, systems);
    ASSERT_EQ(systems.size(), 1u);
    EXPECT_EQ(systems[0]->getLocalZOrder(), INT_MAX);
    EXPECT_EQ(systems[0]->getTag(), 0);
    EXPECT_EQ(systems[0]->getPosition(), eng::Vec2(100, 200));
    EXPECT_FLOAT_EQ(systems[0]->getScale(), 0.3f);
    EXPECT_FLOAT_EQ(systems[0]->getEmissionRate(), 8);
}

} // namespace
