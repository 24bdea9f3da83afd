#pragma once
// The help screen (for now a placeholder showing its name).
#include "scenes/Base.h"

class Help : public Base {
public:
    static eng::Ptr<Help> create() { return eng::make<Help>(); }
    static eng::Ptr<eng::Scene> createScene();
    bool init() override;
    const char* screenName() const override { return "Help"; }
};
