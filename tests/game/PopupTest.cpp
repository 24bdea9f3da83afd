// The screen base's popups: what every variant shows and where a finger reaches, the typed-out message and opening
// animation, the buttons and the events they deliver after closing, touch blocking beneath, the
// edit variant and its text, and the review thank-you popup.
#include "BaseTestSupport.h"
#include "LayoutChecks.h"
#include "core/PopupParams.h"
#include "engine/particles.h"

#include <nlohmann/json.hpp>

namespace {

using namespace game_test;

// Fixture whose helpers walk down from the screen one level at a time: dim layer by tag, its
// single child, the button menu by tag, then a button by tag. Each level gives null when the one
// above is missing, so a test may ask for a button that should not exist. The nodes are looked up
// afresh on each call because opening another popup replaces them.
class PopupTest : public ScreenTest {
protected:
    eng::Node* popup(Base* s) { return s->getChildByTag(Base::POPUP_TAG); }
    // The content layer: the dim layer's only child.
    eng::Node* content(Base* s) {
        eng::Node* dim = popup(s);
        // The child count is checked as well: a second child on the dim layer yields null, and the
        // tests that look for labels or buttons then fail.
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
    // The two events get different names so that a test can tell which button was answered. The
    // placeholder, edit text and edit note stay at their empty defaults; tests that need them set
    // them on the result.
    static eng::Ptr<PopupParams> params(int buttons, std::string title, std::string message, bool edit = false) {
        auto p = PopupParams::create();
        p->buttonCount = buttons;
        p->title = std::move(title);
        p->message = std::move(message);
        p->positiveLabel = "确定";
        p->positiveEvent = "onYes";
        // With one button the negative caption is empty, yet the negative event keeps its name, so
        // an event sent from the wrong side would still show up as "onNo".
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

TEST_F(PopupTest, EveryVariantShowsItsTextAndButtonsOnItsPlateOverADimmedScreen) {
    struct Case {
        bool edit;
        bool title;
        const char* plate;
    };
    // The four combinations of edit and title. The plate picture depends on edit alone.
    const Case cases[] = {
        {false, true, "Images/bg_popup.png"},
        {false, false, "Images/bg_popup.png"},
        {true, true, "Images/bg_popup_edit.png"},
        {true, false, "Images/bg_popup_edit.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.edit ? "edit" : "plain") + (c.title ? " with title" : " without title"));
        RecordingScreen* s = runRecording();
        s->showPopup(params(2, c.title ? "标题" : "", "消息", c.edit));
        EXPECT_TRUE(s->isPopup);
        // The content starts at scale 0 and needs 0.1 s, or 6 frames at 60 per second, to reach 1.
        // Measuring boxes earlier would compare shrunken nodes.
        frames(10); // grown to full size

        // A dark veil over the whole screen that still lets it show through.
        auto* dim = dynamic_cast<eng::LayerColor*>(popup(s));
        ASSERT_NE(dim, nullptr);
        EXPECT_TRUE(layout::within(layout::kDesignArea, dim->worldBoundingBox()));
        EXPECT_GT(dim->getOpacity(), 0);
        EXPECT_LT(dim->getOpacity(), 255);
        // The three channels together stay under 240, an average below 80 each, so the exact shade
        // may change as long as it is dark.
        EXPECT_LT(dim->getColor().r + dim->getColor().g + dim->getColor().b, 3 * 80);

        eng::Sprite* plate = spriteOf(content(s), c.plate);
        ASSERT_NE(plate, nullptr);
        EXPECT_TRUE(layout::onScreen(plate));
        EXPECT_TRUE(layout::drawnOver(*s, plate, dim));

        eng::Label* message = findLabel(content(s), "消息");
        ASSERT_NE(message, nullptr);
        EXPECT_TRUE(layout::textFits(message, plate));
        eng::Label* title = findLabel(content(s), "标题");
        // Checks both directions: a title that was given has its label, and an empty title leaves
        // none behind.
        EXPECT_EQ(title != nullptr, c.title);
        if (title) {
            EXPECT_TRUE(layout::textFits(title, plate));
            EXPECT_GT(layout::textBox(*title).minY(), layout::textBox(*message).maxY()) << "the title above the message";
        }
        // A plain message stands in the middle; the one over a name box starts at the left.
        const eng::Rect text = layout::textBox(*message);
        if (c.edit) {
            // The left edge of the text is compared with the left edge of the label's own box. A
            // two-letter message centred in a wider label would miss this by more than 1.
            EXPECT_NEAR(text.minX(), message->worldBoundingBox().minX(), 1);
        } else {
            EXPECT_NEAR(text.midX(), plate->worldBoundingBox().midX(), 1);
        }

        // Negative on the left, positive on the right, each with its caption on it, on the plate,
        // under the text, seen whole and answering a finger.
        eng::Node* negative = button(s, Base::POPUP_NEGATIVE_TAG);
        eng::Node* positive = button(s, Base::POPUP_POSITIVE_TAG);
        ASSERT_TRUE(negative && positive);
        EXPECT_LT(centre(negative).x, centre(positive).x);
        EXPECT_TRUE(layout::apart(negative, positive));
        for (auto [item, caption] : {std::pair{negative, "取消"}, std::pair{positive, "确定"}}) {
            SCOPED_TRACE(caption);
            EXPECT_TRUE(layout::inside(item, plate));
            EXPECT_TRUE(layout::textFits(findLabel(content(s), caption), item));
            // The y axis points up, so "under" means that the top of the button (maxY) is lower
            // than the bottom of the text (minY).
            EXPECT_LT(item->worldBoundingBox().maxY(), text.minY()) << "under the message";
            EXPECT_TRUE(layout::seenAtCentre(*s, item));
            EXPECT_TRUE(layout::reachedByTap(item));
        }
        if (c.edit) {
            // The screen's handle to the box is weak; the locked pointer keeps the box alive for
            // the checks in this block.
            auto box = s->editBox.lock();
            ASSERT_TRUE(box);
            EXPECT_TRUE(layout::inside(box.get(), plate));
            EXPECT_TRUE(layout::seenAtCentre(*s, box.get()));
            EXPECT_GT(box->worldBoundingBox().minY(), positive->worldBoundingBox().maxY()) << "above the buttons";
            EXPECT_LT(box->worldBoundingBox().maxY(), text.minY()) << "under the message";
        }
        // Covers the reach checks on both buttons above: they press without completing a tap, so
        // neither event may have been recorded.
        EXPECT_TRUE(s->events.empty()) << "a finger that slides off sends nothing";
        s->closePopup();
    }
}

TEST_F(PopupTest, ALongMessageWrapsOnItsPlateAndAnEmptyOneHasNoLabel) {
    Base* s = runRecording();
    // The text holds no line break, so a line count above 1 can come only from wrapping.
    const std::string longMessage = "今天也辛苦了。明天再来和大家一起玩吧，道具会越来越多的哦！再见";
    for (bool edit : {false, true}) {
        SCOPED_TRACE(edit);
        s->showPopup(params(2, "标题", longMessage, edit));
        frames(10);
        eng::Label* message = findLabel(content(s), longMessage);
        ASSERT_NE(message, nullptr);
        EXPECT_GT(message->lineCount(), 1);
        EXPECT_TRUE(layout::textFits(message, spriteOf(content(s), edit ? "Images/bg_popup_edit.png" : "Images/bg_popup.png")));
        // Closing before the next round makes sure that the label found there belongs to the other
        // variant and not to this popup.
        s->closePopup();
    }
    s->showPopup(params(2, "只有标题", ""));
    std::vector<eng::Label*> labels;
    collect(content(s), labels);
    // The three are the title, "取消" and "确定". An empty label made for the missing message would
    // raise the count to 4.
    EXPECT_EQ(labels.size(), 3u) << "title and two captions only";
}

TEST_F(PopupTest, OneButtonPopupCentresItsPositiveButtonWithItsCaptionOnIt) {
    RecordingScreen* s = runRecording();
    s->showPopup(params(1, "", "只有一个按钮"));
    EXPECT_EQ(button(s, Base::POPUP_NEGATIVE_TAG), nullptr);
    eng::Node* positive = button(s, Base::POPUP_POSITIVE_TAG);
    ASSERT_NE(positive, nullptr);
    EXPECT_EQ(buttons(s)->getChildrenCount(), 1u);
    frames(10); // opened
    EXPECT_FLOAT_EQ(centre(positive).x, 320);
    EXPECT_TRUE(layout::textFits(findLabel(content(s), "确定"), positive));
    EXPECT_EQ(layout::expectEveryButtonUsable(*s), 1);

    tap(positive);
    EXPECT_EQ(s->events, std::vector<std::string>{"onYes"});
    // By now the popup is closed, so the button serves only as an address to compare and is not
    // used as a node.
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
        // Samples the state at the moment the event arrives. The flag stays false if the event
        // comes before the closing, and also if no event comes at all.
        s->onEvent = [&](const std::string&) { closedFirst = !s->isPopup && !popup(s); };
        s->showPopup(params(2, "标题", "消息"));
        frames(10);
        // Drops the sounds recorded so far, so that the check after the tap sees the button's
        // sound alone.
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
    // One empty string in the list differs from an empty list: the event was sent, with a name
    // that is empty.
    EXPECT_EQ(s->events, std::vector<std::string>{""});
    EXPECT_FALSE(s->isPopup);
}

// Opens a popup from inside the event of the one being closed. This works only if the first popup
// is gone before the handler runs; closing afterwards would take the new one down with it.
TEST_F(PopupTest, AHandlerMayOpenTheNextPopupFromTheEvent) {
    RecordingScreen* s = runRecording();
    s->onEvent = [&](const std::string& name) {
        // Only the first popup's event opens another one. Without this check, the button of the
        // second popup would open a third.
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
    // PlayerData holds the event names of the popup now open, so the nested call has already
    // overwritten the first name. Reading the name from there after the handler would give
    // "onSecondYes" instead of "onFirst".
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
    // Counts the children with the tag, since a lookup by tag returns a single node and would not
    // reveal a second dim layer.
    for (const auto& c : s->getChildren()) dims += c->getTag() == Base::POPUP_TAG;
    EXPECT_EQ(dims, 1);
    EXPECT_EQ(findLabel(s, "旧的"), nullptr);
    s->closePopup();
    EXPECT_EQ(popup(s), nullptr);
}

TEST_F(PopupTest, NoTouchReachesBeneathThePopupWhileItsButtonsStillWork) {
    RecordingScreen* s = runRecording();
    // A reference to the running counter, not a copy, so the later checks see each new touch.
    const int& beneath = touchesBeneath(s, 5);

    tap(eng::Vec2{320, 100});
    // Proves that the counter works at this point before the popup opens; otherwise an unchanged
    // count later on would mean nothing.
    EXPECT_EQ(beneath, 1);

    s->showPopup(params(2, "", "挡住下面"));
    frames(10);
    for (eng::Vec2 at : {eng::Vec2{320, 100}, eng::Vec2{10, 1100}, eng::Vec2{320, 568}}) tap(at);
    EXPECT_EQ(beneath, 1) << "the popup takes every touch";
    EXPECT_TRUE(s->events.empty());

    tap(button(s, Base::POPUP_NEGATIVE_TAG));
    EXPECT_EQ(s->events, std::vector<std::string>{"onNo"});
    tap(eng::Vec2{320, 100});
    // The count goes from 1 straight to 2, so the tap on the popup's button did not reach the
    // screen beneath either.
    EXPECT_EQ(beneath, 2) << "touches reach the screen again once the popup is closed";
}

// Letters appear 0.05 s apart, starting with the first frame: the second at frame 3, the third at
// frame 6, the fourth at frame 9. The content meanwhile grows evenly from 0 to 1 over 0.1 s, so it
// stands at half size at frame 3.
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
    // Two frames are 0.033 s, still short of the 0.05 s the second letter waits for.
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
    // After 12 frames, 0.2 s, about five of the ten letters are out. The tap must find some still
    // hidden, or it would prove nothing.
    ASSERT_LT(shownLetters(*message), 10);
    tap(eng::Vec2{320, 200}); // on the dim layer, away from the buttons
    EXPECT_EQ(shownLetters(*message), 10);
    // One second is well past the 0.45 s at which the tenth letter would have come by itself, so
    // any typing step left over from before the tap would have run by now.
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
    EXPECT_EQ(box->getReturnType(), eng::ui::ReturnType::Done);

    type("张三李四王五赵六钱七");
    // Ten letters were typed and the last two dropped. The limit counts letters, not bytes: these
    // eight take 24 bytes in UTF-8.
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
    // Enter on an empty box keeps the earlier value, whereas the button further down stores the
    // empty text.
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
    // The text is copied inside the handler, because reading it after the tap would not show
    // whether it was stored before or after the event.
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
    // The strings mix brace and percent placeholders. Used as a format instead of as plain data,
    // they would be altered or would ask for arguments that nobody passed.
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
    // Sets the flag by hand with no popup on the screen; the unchanged child count shows that
    // closing takes nothing else away.
    s->isPopup = true;
    s->closePopup();
    EXPECT_FALSE(s->isPopup);
    EXPECT_EQ(s->getChildrenCount(), children);
}

TEST_F(PopupTest, ReviewThanksSendsGotoBattleOnlyOnTheHomeScreen) {
    // The screen's name decides the event: "MainScene" gets "onGotoBattle", while another name
    // gets an empty event that is still delivered.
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
    // Buttons are listed as they stand, left to right, negative first. The typed letter shows up
    // without Enter, so the dump reads the box itself and not the confirmed text. In the JSON
    // lists, key and value pairs become objects, while the two plain captions become an array.
    EXPECT_EQ(out.at("popup"), (nlohmann::json{{"title", "标题"},
                                               {"message", "消息"},
                                               {"buttons", {"取消", "确定"}},
                                               {"edit", {{"text", "名"}, {"placeholder", ""}, {"editing", true},
                                                         {"note", ""}}}}));
    // An edit popup that opens on a text, with a line over its box.
    p->editText = "小明";
    p->editNote = "一行字";
    // The same parameters are shown again while the first popup is still open, which replaces it.
    // The box opens holding "小明", and typing adds to the end.
    s->showPopup(p);
    type("红");
    s->dumpScreen(out);
    EXPECT_EQ(out.at("popup").at("edit"),
              (nlohmann::json{{"text", "小明红"}, {"placeholder", ""}, {"editing", true}, {"note", "一行字"}}));
    s->closePopup();
    // Starts from an empty object, because the "popup" entry of the earlier dump would otherwise
    // still be in it.
    out = nlohmann::json::object();
    s->dumpScreen(out);
    EXPECT_FALSE(out.contains("popup"));
}

TEST_F(PopupTest, ButtonPopGrowsAndShrinksBackAboutTheCentre) {
    Base* s = runRecording();
    auto node = eng::Sprite::create("Images/btn_common.png");
    // Puts the anchor in a corner first, so that the check below shows the effect moving it to the
    // centre.
    node->setAnchorPoint({0, 0});
    s->addChild(node);
    s->btnEffect(node.get());
    EXPECT_EQ(node->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));
    frames(4); // 0.0667 s of 0.08 s growing with ease-in (rate 2)
    // The growing part runs to 1.5. Here t is 0.0667 / 0.08 = 0.833, its square 0.694, and the
    // expected scale 1 + 0.5 * 0.694 = 1.347.
    const float t = (4.0f / 60) / 0.08f;
    EXPECT_NEAR(node->getScale(), 1 + 0.5f * t * t, 1e-4);
    frames(6); // 0.1667 s: both halves done
    EXPECT_FLOAT_EQ(node->getScale(), 1.0f);
}

// The sparkle of a touch shows where the finger was, drawn over everything the screen has, a
// popup opened after it included.
TEST_F(PopupTest, TouchParticleSitsAboveEverything) {
    Base* s = runRecording();
    s->showPopup(params(2, "标题", "消息"));
    s->touchEffect({100, 200});
    // This popup joins the screen after the sparkle, so order of adding alone would draw it on
    // top; the sparkle must be ranked higher to stay last.
    s->showPopup(params(1, "", "后来的"));
    frames(10);
    std::vector<eng::ParticleSystem*> systems;
    collect(s, systems);
    // Exactly one: replacing the popup neither removed the sparkle nor left a second one.
    ASSERT_EQ(systems.size(), 1u);
    EXPECT_EQ(centre(systems[0]), eng::Vec2(100, 200));
    EXPECT_EQ(s->sortedChildren().back(), systems[0]) << "drawn last";
}

} // namespace
