// The one-line edit box: opened by a touch or from code, it takes the platform's text input
// (committed text, IME composition, Backspace) while it is open and keeps at most its limit of
// letters. Enter confirms the text and leaves the box open; Escape drops a composition. Both then
// go on to the game's keys (a popup's default button, say). A touch elsewhere confirms and closes.
// While open, a blinking caret stands after the text.
#include "engine/widgets.h"

#include "engine/action.h"
#include "engine/engine.h"
#include "ui/touch_target.h"

#include <algorithm>

namespace eng::ui {

namespace {

// Below every other fixed priority: the box closes, and says so, before the touch goes on.
constexpr int kOutsideTouchPriority = -1000000;
constexpr float kTextInset = 8;
constexpr float kCaretWidth = 2.5f;
constexpr float kCaretBlinkSeconds = 0.5f;
constexpr int kCaretBlinkTag = 0x0ca7;

// The open box, of the current engine.
Weak<Node>& activeBox() {
    struct Active {
        Weak<Node> box;
    };
    return engine().local<Active>().box;
}

// Letters a one-line box keeps: no control characters (line breaks, tabs and the like).
std::u32string typable(const std::string& utf8) {
    std::u32string cps = utf8ToCodepoints(utf8);
    std::erase_if(cps, [](char32_t c) { return c < 0x20 || c == 0x7F; });
    return cps;
}

} // namespace

Ptr<EditBox> EditBox::create(Size size, const std::string& background) {
    auto box = std::make_shared<EditBox>();
    if (!box->initWith(size, background)) return nullptr;
    return box;
}

bool EditBox::initWith(Size size, const std::string& background) {
    setAnchorPoint({0.5f, 0.5f});
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    touchEnabled_ = true;
    setContentSize(size);

    auto bg = Scale9Sprite::create(background);
    bg->setAnchorPoint({0, 0});
    bg->setPosition(0, 0);
    bg->setContentSize(size);
    background_ = bg.get();
    addChild(std::move(bg));

    auto label = Label::createWithSystemFont("", std::max(1.0f, size.height * 0.6f));
    label->setAnchorPoint({0, 0.5f});
    label->setPosition(kTextInset, size.height / 2);
    label_ = label.get();
    addChild(std::move(label), 1);

    auto caret = LayerColor::create({255, 255, 255, 255}, kCaretWidth, 1);
    caret->setVisible(false);
    caret_ = caret.get();
    addChild(std::move(caret), 2);
    refreshLabel();
    return true;
}

EditBox* EditBox::active() {
    if (!Engine::current()) return nullptr; // a box that outlived its engine
    auto box = activeBox().lock();
    return static_cast<EditBox*>(box.get());
}

void EditBox::setText(const std::string& text) {
    std::u32string cps = typable(text);
    if (maxLength_ > 0 && static_cast<int>(cps.size()) > maxLength_) cps.resize(static_cast<std::size_t>(maxLength_));
    text_ = codepointsToUtf8(cps);
    refreshLabel();
}

void EditBox::setPlaceHolder(const std::string& text) {
    placeholder_ = text;
    refreshLabel();
}

void EditBox::setFont(const std::string& fontFile, float size) {
    label_->setFont(fontFile, size);
    refreshLabel();
}

void EditBox::setFontColor(Color3B c) {
    fontColor_ = c;
    refreshLabel();
}

void EditBox::setPlaceholderFontColor(Color3B c) {
    placeholderColor_ = c;
    refreshLabel();
}

void EditBox::openKeyboard() {
    if (editing_) return;
    if (EditBox* other = active(); other && other != this) other->closeKeyboard();
    editing_ = true;
    activeBox() = weak();
    Engine& e = engine();
    const Weak<Node> w = weak();
    e.director().textInputHandler = [w](const InputEvent& ev) {
        return withNode<EditBox>(w, false, [&](EditBox& box) { return box.handleInput(ev); });
    };
    e.platform().setTextInput(true, worldBoundingBox());

    auto l = TouchListener::create();
    l->onBegan = [w](const Touch& t) {
        withNode<EditBox>(w, 0, [&](EditBox& box) {
            if (box.editing_ && !box.containsWorldPoint(t.getLocation())) box.closeKeyboard();
            return 0;
        });
        return false;   // the touch goes on to whatever is under it
    };
    auto& touches = e.director().touches();
    if (outsideListener_) touches.removeListener(outsideListener_.get());
    outsideListener_ = std::move(l);
    touches.addListener(outsideListener_, kOutsideTouchPriority);

    refreshLabel();
    if (delegate_) delegate_->editBoxEditingDidBegin(this);
}

void EditBox::closeKeyboard() { finish(true); }

// Closes the box: a confirmation reports return, then end; leaving the screen reports only the
// end. The typed text stays either way.
void EditBox::finish(bool confirmed) {
    if (!editing_) return;
    auto keep = self();   // the delegate may remove the box
    editing_ = false;
    composition_.clear();
    if (active() == this) activeBox().reset();
    // The engine may be tearing down its scenes (a box open when the game quits).
    Engine* e = Engine::current();
    Director* d = e ? e->directorIfAlive() : nullptr;
    if (d) {
        d->textInputHandler = nullptr;
        if (outsideListener_) d->touches().removeListener(outsideListener_.get());
        e->platform().setTextInput(false, {});
    }
    outsideListener_.reset();
    if (!d) return;   // nobody is left to tell
    refreshLabel();
    if (delegate_) {
        if (confirmed) delegate_->editBoxReturn(this);
        delegate_->editBoxEditingDidEnd(this);
    }
}

void EditBox::confirm() {
    if (!editing_) return;
    auto keep = self();   // the delegate may remove the box
    if (delegate_) delegate_->editBoxReturn(this);
}

bool EditBox::handleInput(const InputEvent& e) {
    if (!editing_) return false;
    switch (e.type) {
    case InputEvent::Type::Text:
        composition_.clear();
        insertText(e.text);
        return true;
    case InputEvent::Type::Composition:
        setComposition(e.text);
        return true;
    case InputEvent::Type::Key:
        switch (e.key) {
        case InputEvent::Key::Backspace:
            deleteBackward();
            return true;
        case InputEvent::Key::Space:
            return true;   // the space itself comes as text
        case InputEvent::Key::Enter:
            // Confirmed, and still open for typing; the key goes on to the game.
            confirm();
            return false;
        case InputEvent::Key::Escape:
            if (composition_.empty()) return false;
            setComposition("");   // the input method's text is dropped; nothing else is
            return true;
        case InputEvent::Key::None:
            return true;
        }
        return true;
    default:
        return false;
    }
}

void EditBox::insertText(const std::string& utf8) {
    std::u32string add = typable(utf8);
    if (maxLength_ > 0) {
        const auto have = static_cast<int>(utf8ToCodepoints(text_).size());
        const int room = std::max(0, maxLength_ - have);
        // A paste longer than the room left keeps what fits.
        if (static_cast<int>(add.size()) > room) add.resize(static_cast<std::size_t>(room));
    }
    if (add.empty()) {
        refreshLabel();
        return;
    }
    text_ += codepointsToUtf8(add);
    refreshLabel();
    if (delegate_) delegate_->editBoxTextChanged(this, text_);
}

void EditBox::deleteBackward() {
    if (text_.empty()) return;
    std::u32string cps = utf8ToCodepoints(text_);
    cps.pop_back();
    text_ = codepointsToUtf8(cps);
    refreshLabel();
    if (delegate_) delegate_->editBoxTextChanged(this, text_);
}

void EditBox::setComposition(const std::string& utf8) {
    composition_ = codepointsToUtf8(typable(utf8));
    refreshLabel();
}

void EditBox::onExit() {
    finish(false);
    Widget::onExit();
}

bool EditBox::onTouchBegan(const Touch& t) { return Widget::onTouchBegan(t); }

void EditBox::onTouchEnded(const Touch& t) {
    const bool inside = enabled_ && isVisibleInTree() && hitTest(t.getLocation());
    Widget::onTouchEnded(t);
    if (inside) openKeyboard();
}

// Shows the text and the composition (or the placeholder); a line longer than the box shows
// its end, where the typing happens.
void EditBox::refreshLabel() {
    if (!label_) return;
    const std::string shown = text_ + composition_;
    if (shown.empty()) {
        label_->setString(placeholder_);
        label_->setTextColor(Color4B(placeholderColor_));
    } else {
        std::u32string cps = utf8ToCodepoints(shown);
        const float room = std::max(0.0f, getContentSize().width - 2 * kTextInset);
        Platform& platform = engine().platform();
        float width = 0;
        std::size_t first = cps.size();
        while (first > 0) {
            const float a = platform.advance(label_->font(), cps[first - 1]);
            if (width + a > room && first < cps.size()) break;
            width += a;
            --first;
        }
        label_->setString(codepointsToUtf8(cps.substr(first)));
        label_->setTextColor(Color4B(fontColor_));
    }
    refreshCaret(shown.empty() ? 0 : label_->getContentSize().width);
}

// The caret stands after the text while the box is open and blinks; an edit shows it again at
// once, so it never hides while the player types.
void EditBox::refreshCaret(float textWidth) {
    if (!caret_) return;
    caret_->stopActionsByTag(kCaretBlinkTag);
    caret_->setVisible(editing_);
    if (!editing_) return;
    const Size size = getContentSize();
    const float height = std::min(size.height * 0.8f, label_->font().size * 1.2f);
    caret_->setContentSize({kCaretWidth, height});
    caret_->setColor(fontColor_);
    const float x = std::min(kTextInset + textWidth + 1, size.width - kTextInset);
    caret_->setPosition(x, (size.height - height) / 2);
    caret_->runAction(act::tagged(act::repeatForever(act::sequence({act::delay(kCaretBlinkSeconds), act::hide(),
                                                                      act::delay(kCaretBlinkSeconds), act::show()})),
                                  kCaretBlinkTag));
}

} // namespace eng::ui
