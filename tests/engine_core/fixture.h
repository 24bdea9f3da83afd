#pragma once
// A headless engine with a running scene, frame stepping and captured log lines.
#include "engine/action.h"
#include "engine/director.h"
#include "engine/engine.h"
#include "engine/headless.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/scheduler.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace eng::testing {

// Remembers every batch of triangles drawn.
class RecordingRenderer : public Renderer {
public:
    struct Batch {
        const Texture* texture;
        std::vector<Vertex> vertices;
    };
    void beginFrame(Color4B) override { ++frames; }
    void drawTriangles(const Texture* texture, const Vertex* v, int count, BlendMode) override {
        batches.push_back({texture, std::vector<Vertex>(v, v + count)});
    }
    void endFrame() override {}
    int frames = 0;
    std::vector<Batch> batches;
};

// The null platform with a renderer, for tests that look at what is drawn.
class DrawingPlatform : public NullPlatform {
public:
    explicit DrawingPlatform(RecordingRenderer* r) : renderer_(r) {}
    Renderer* renderer() override { return renderer_; }

private:
    RecordingRenderer* renderer_;
};

// Log lines written while a LogCapture lives.
class LogCapture {
public:
    LogCapture() {
        lines().clear();
        log::setSink([](log::Level, std::string_view text) { lines().emplace_back(text); });
    }
    ~LogCapture() { log::setSink(nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    static std::vector<std::string>& lines() {
        static std::vector<std::string> l;
        return l;
    }
    std::size_t count(const std::string& part) const {
        std::size_t n = 0;
        for (auto& l : lines())
            n += l.find(part) != std::string::npos ? 1 : 0;
        return n;
    }
};

class EngineTest : public ::testing::Test {
protected:
    EngineTest() : engine_(makeHeadlessEngine()) {
        scene_ = Scene::create();
        director().runWithScene(scene_);
        director().stepFrame(); // the scene enters
    }

    Director& director() { return engine_->director(); }
    Scene& scene() { return *scene_; }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            director().stepFrame();
    }
    // A plain node added to the running scene.
    Node* addNode(Node* parent = nullptr) {
        auto n = Node::create();
        Node* raw = n.get();
        (parent ? parent : scene_.get())->addChild(std::move(n));
        return raw;
    }

    std::unique_ptr<Engine> engine_;
    Ptr<Scene> scene_;
};

} // namespace eng::testing
