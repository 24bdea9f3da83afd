/*
 * Builds the title screen from a background pinned to the lower left corner and a title centred
 * across the width, then has SceneManager set up the full banner. createScene wraps a new layer in
 * a scene, which stays empty if the layer cannot be made.
 */
#include "app/Top.h"

#include "core/Assets.h"
#include "core/SceneManager.h"
#include "engine/action.h"
#include "engine/director.h"
#include "engine/engine.h"

eng::Ptr<eng::Scene> Top::createScene() {
    auto scene = eng::Scene::create();
    if (auto layer = create()) scene->addChild(layer);
    return scene;
}

bool Top::init() {
    if (!eng::Layer::init()) return false;
    const eng::Size size = eng::engine().director().getVisibleSize();

    auto bg = eng::Sprite::create(assets::path(assets::Picture::TitleBackground));
    bg->setAnchorPoint({0, 0});
    bg->setPosition(0, 0);
    addChild(bg);

    auto title = eng::Sprite::create(assets::path(assets::Picture::Title));
    title->setPosition(size.width / 2, size.height * 0.65f);
    // It starts invisible so that the two-second fade has something to raise.
    title->setOpacity(0);
    title->runAction(eng::act::fadeIn(2.0f));
    addChild(title);

    SceneManager::initFullBanner();
    return true;
}
