#pragma once
// The title scene: started first at launch and replaced before it is ever drawn.
#include "engine/node.h"

class Top : public eng::Layer {
public:
    static eng::Ptr<Top> create() { return eng::make<Top>(); }
    static eng::Ptr<eng::Scene> createScene();
    bool init() override;
    const char* kind() const override { return "Top"; }
};
