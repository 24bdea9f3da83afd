#pragma once
// The story screen (for now a placeholder showing its name).
#include "scenes/Base.h"

class StoryScene : public Base {
public:
    static eng::Ptr<StoryScene> create() { return eng::make<StoryScene>(); }
    static eng::Ptr<eng::Scene> createScene();
    bool init() override;
    const char* screenName() const override { return "StoryScene"; }
};
