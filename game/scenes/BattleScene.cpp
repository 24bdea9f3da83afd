#include "scenes/BattleScene.h"

#include "scenes/Placeholder.h"

eng::Ptr<eng::Scene> BattleScene::createScene() {
    return wrapInScene(create());
}

bool BattleScene::init() {
    if (!Base::init()) return false;
    addPlaceholderTitle(*this);
    return true;
}
