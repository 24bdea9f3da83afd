#pragma once
// The gallery screen (for now a placeholder showing its name).
#include "scenes/Base.h"

class Gallery : public Base {
public:
    static eng::Ptr<Gallery> create() { return eng::make<Gallery>(); }
    static eng::Ptr<eng::Scene> createScene();
    bool init() override;
    const char* screenName() const override { return "Gallery"; }
};
