// Buttons: a picture per state (normal, pressed, disabled) and an optional caption.
#include "engine/widgets.h"

#include "ui/state_pictures.h"

namespace eng::ui {

Ptr<Button> Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    auto b = std::make_shared<Button>();
    if (!b->initWith(normal, pressed, disabled)) return nullptr;
    return b;
}

bool Button::initWith(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    setAnchorPoint({0.5f, 0.5f});
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    touchEnabled_ = true;
    normal_ = addStatePicture(*this, normal);
    pressed_ = addStatePicture(*this, pressed);
    disabled_ = addStatePicture(*this, disabled);
    // The normal picture alone sets the button's size, which setTitleText later uses to centre the
    // caption.
    if (normal_) setContentSize(normal_->getContentSize());
    refresh();
    return true;
}

// Mirrors the state pictures that exist; the caption is not flipped, so its text stays readable.
void Button::setFlippedX(bool f) {
    flipX_ = f;
    for (Sprite* s : {normal_, pressed_, disabled_})
        if (s) s->setFlippedX(f);
}

void Button::setColor(Color3B c) { Node::setColor(c); }

void Button::setTitleText(const std::string& text, const std::string& font, float size) {
    if (!title_) {
        auto label = Label::createWithTTF(text, font, size);
        // The raw pointer is taken before the move, which empties `label`; later calls reuse this
        // one label instead of adding another.
        title_ = label.get();
        addChild(std::move(label), 1);
    } else {
        title_->setFont(font, size);
        title_->setString(text);
    }
    // Centred on the size at the time of this call, so a later resize needs another call to centre
    // the caption again.
    title_->setPosition(getContentSize().width / 2, getContentSize().height / 2);
}

void Button::setEnabled(bool on) {
    Widget::setEnabled(on);
    // Clearing the highlight before refresh() keeps a button disabled in mid-press from coming
    // back highlighted when it is enabled again.
    if (!on) highlighted_ = false;
    refresh();
}

void Button::setHighlighted(bool h) {
    Widget::setHighlighted(h);
    refresh();
}

void Button::refresh() { showStatePicture(normal_, pressed_, disabled_, enabled_, highlighted_); }

} // namespace eng::ui
