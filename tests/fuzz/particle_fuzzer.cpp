// The particle definition reader on any bytes; a definition it accepts is then run as a particle
// system for a second of frames, so that whatever values pass the reader are safe to simulate.
#include "engine/director.h"
#include "engine/headless.h"
#include "engine/node.h"
#include "engine/particles.h"
#include "fuzz_support.h"

namespace {

eng::Engine* g_engine = nullptr;
eng::Scene* g_scene = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    static auto engine = eng::makeHeadlessEngine();
    g_engine = engine.get();
    auto scene = eng::Scene::create();
    g_scene = scene.get();
    g_engine->director().runWithScene(scene);
    g_engine->director().stepFrame();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::string why;
    const auto def = eng::parseParticleDefinition(fuzz::text(data, size), &why);
    if (!def) {
        if (why.empty()) __builtin_trap(); // a refusal always says why
        return 0;
    }
    auto system = eng::ParticleSystem::create(*def);
    if (!system) return 0;
    system->setPosition(320, 568);
    g_scene->addChild(system);
    for (int frame = 0; frame < 60; ++frame) {
        g_engine->director().stepFrame();
        if (system->getParticleCount() > def->maxParticles) __builtin_trap();
    }
    system->removeFromParent();
    g_engine->director().stepFrame(); // releases what was removed
    return 0;
}
