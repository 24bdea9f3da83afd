#include "scenes/StoryScene.h"

#include "scenes/Placeholder.h"

eng::Ptr<eng::Scene> StoryScene::createScene() {
    return wrapInScene(create());
}

bool StoryScene::init() {
    if (!Base::init()) return false;
    addPlaceholderTitle(*this);
    return true;
}
