#pragma once
// The home screen (for now a placeholder showing its name).
#include "scenes/Base.h"

class MainScene : public Base {
public:
    static eng::Ptr<MainScene> create() { return eng::make<MainScene>(); }
    static eng::Ptr<eng::Scene> createScene();
    bool init() override;
    const char* screenName() const override { return "MainScene"; }
};
