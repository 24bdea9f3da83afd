#include "scenes/Base.h"

#include "engine/director.h"
#include "engine/engine.h"
#include "engine/log.h"

#include <nlohmann/json.hpp>

bool Base::init() {
    if (!eng::Layer::init()) return false;
    getSize();
    isPopup = false;
    return true;
}

void Base::getSize() {
    const eng::Director& director = eng::engine().director();
    visibleSize = director.getVisibleSize();
    visibleOrigin = director.getVisibleOrigin();
}

void Base::eventFromView(const std::string& /*name*/, eng::Node* /*object*/) {
    eng::log::info("Base::eventFromView");
}

void Base::dumpScreen(nlohmann::json& out) const {
    out["isPopup"] = isPopup;
    out["isTutorial"] = isTutorial;
    out["isSerif"] = isSerif;
    out["isMenuEnabled"] = isMenuEnabled;
    out["isStatusEnabled"] = isStatusEnabled;
    out["isHumanEnabled"] = isHumanEnabled;
    out["isTouchEnabled"] = isTouchEnabled;
}

eng::Ptr<eng::Scene> Base::wrapInScene(eng::Ptr<Base> screen) {
    if (!screen) return nullptr;
    auto scene = eng::Scene::create();
    scene->addChild(std::move(screen));
    return scene;
}

Base* Base::screenOf(eng::Node* scene) {
    if (!scene) return nullptr;
    for (const auto& child : scene->getChildren())
        if (auto* screen = dynamic_cast<Base*>(child.get())) return screen;
    return nullptr;
}
