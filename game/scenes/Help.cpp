#include "scenes/Help.h"

#include "scenes/Placeholder.h"

eng::Ptr<eng::Scene> Help::createScene() {
    return wrapInScene(create());
}

bool Help::init() {
    if (!Base::init()) return false;
    addPlaceholderTitle(*this);
    return true;
}
