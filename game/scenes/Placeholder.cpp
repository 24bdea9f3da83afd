/*
 * Puts a screen's own name, in the large title style, as a label centred on the visible area of
 * that screen.
 */
#include "scenes/Placeholder.h"

#include "core/Utility.h"
#include "engine/label.h"

void addPlaceholderTitle(Base& screen) {
    auto label = Utility::getLargeTitleLbl();
    label->setString(screen.screenName());
    label->setIgnoreAnchorPointForPosition(false);
    label->setAnchorPoint({0.5f, 0.5f});
    label->setPosition(screen.visibleSize.width / 2, screen.visibleSize.height / 2);
    screen.addChild(label);
}
