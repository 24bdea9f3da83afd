// The keyboard on every screen: the popup's default and cancel buttons, a tutorial's close, and
// each screen's own close and advance (see Base.h).
#include "scenes/Base.h"

#include "core/Utility.h"
#include "engine/menu.h"
#include "scenes/Tutorial.h"

void Base::keyPressed(eng::InputEvent::Key key) {
    using Key = eng::InputEvent::Key;
    if (isPopup && getChildByTag(POPUP_TAG)) {
        const bool hasBox = shownPopup_ && shownPopup_->edit;
        if (key == Key::Enter && hasBox)
            pressPopupButton(POPUP_POSITIVE_TAG);
        else if (key == Key::Escape)
            pressPopupButton(POPUP_NEGATIVE_TAG);
        return;
    }
    if (Tutorial* tutorial = Tutorial::of(this)) {
        if (key == Key::Escape && tutorial->isCloseEnabled()) pressCloseItem(tutorial, Tutorial::CLOSE_ITEM_TAG);
        return;
    }
    if (key == Key::Escape)
        closeByKey();
    else if (key == Key::Space || key == Key::Enter)
        advanceByKey();
}

bool Base::pressCloseItem(eng::Node* parent, int itemTag) {
    if (!parent) return false;
    // A screen may hold several menus under the close menu's tag; the item's tag tells them apart.
    for (const auto& child : parent->getChildren()) {
        auto* menu = dynamic_cast<eng::Menu*>(child.get());
        if (!menu || menu->getTag() != Utility::CLOSE_MENU_TAG || !menu->isEnabled() || !menu->isVisibleInTree())
            continue;
        auto* item = dynamic_cast<eng::MenuItem*>(menu->getChildByTag(itemTag));
        if (!item || !item->isEnabled() || !item->isVisible()) continue;
        item->activate();
        return true;
    }
    return false;
}

bool Base::pressPopupButton(int tag) {
    auto layer = popupLayer_.lock();
    if (!layer || layer->getChildren().empty()) return false;
    eng::Node* content = layer->getChildren().front().get();
    eng::Node* menu = content->getChildByTag(POPUP_MENU_TAG);
    eng::Node* button = menu ? menu->getChildByTag(tag) : nullptr;
    if (!button) return false;
    popupButtonTapped(button, tag == POPUP_POSITIVE_TAG);
    return true;
}
