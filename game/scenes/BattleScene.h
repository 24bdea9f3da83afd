#pragma once
// The battle screen (for now a placeholder showing its name).
#include "scenes/Base.h"

class BattleScene : public Base {
public:
    static eng::Ptr<BattleScene> create() { return eng::make<BattleScene>(); }
    static eng::Ptr<eng::Scene> createScene();
    bool init() override;
    const char* screenName() const override { return "BattleScene"; }
};
