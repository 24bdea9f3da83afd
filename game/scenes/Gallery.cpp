#include "scenes/Gallery.h"

#include "scenes/Placeholder.h"

eng::Ptr<eng::Scene> Gallery::createScene() {
    return wrapInScene(create());
}

bool Gallery::init() {
    if (!Base::init()) return false;
    addPlaceholderTitle(*this);
    return true;
}
