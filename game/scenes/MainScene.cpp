#include "scenes/MainScene.h"

#include "scenes/Placeholder.h"

eng::Ptr<eng::Scene> MainScene::createScene() {
    return wrapInScene(create());
}

bool MainScene::init() {
    if (!Base::init()) return false;
    addPlaceholderTitle(*this);
    return true;
}
