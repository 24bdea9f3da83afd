/*
 * Gives UI tests an engine with a running scene and drives it frame by frame. input() queues one
 * event and then steps one frame, so the event has had its frame when a touch helper returns;
 * tap() therefore takes two frames.
 */
#pragma once
// A headless engine with a running scene, and helpers that drive frames and touches.
#include "engine/headless.h"
#include "engine/node.h"

#include <gtest/gtest.h>

#include <memory>

namespace uitest {

class UiTest : public ::testing::Test {
protected:
    explicit UiTest(uint64_t seed = 1) {
        eng::HeadlessOptions o;
        o.assets = TAPSTORY_TEST_DATA "/engine_ui";
        o.seed = seed;
        engine = eng::makeHeadlessEngine(o);
        scene = eng::Scene::create();
        engine->director().runWithScene(scene);
        frames(1);
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->director().stepFrame();
    }

    void input(eng::InputEvent::Type type, eng::Vec2 at, int id = 0) {
        eng::InputEvent e;
        e.type = type;
        e.pos = at;
        e.touchId = id;
        engine->director().queueInput(e);
        frames(1);
    }
    void down(eng::Vec2 at) { input(eng::InputEvent::Type::TouchDown, at); }
    void move(eng::Vec2 at) { input(eng::InputEvent::Type::TouchMove, at); }
    void up(eng::Vec2 at) { input(eng::InputEvent::Type::TouchUp, at); }
    void tap(eng::Vec2 at) {
        down(at);
        up(at);
    }

    // Members are destroyed in reverse order, so the scene reference is released before the
    // engine. Keep the engine declared first.
    std::unique_ptr<eng::Engine> engine;
    eng::Ptr<eng::Scene> scene;
};

} // namespace uitest
