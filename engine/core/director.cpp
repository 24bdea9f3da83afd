// The director: the frame in its fixed order, the running scene and its changes (at once or
// through a fade), input delivery and the nodes released at the end of the frame.
#include "engine/director.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scheduler.h"

#include <algorithm>

namespace eng {

namespace {
constexpr double kEpsilon = 1e-6;
}

struct Director::Impl {
    struct Request {
        Ptr<Scene> scene;
        float fade = 0;
        Color3B color;
    };
    Ptr<Scene> running;  // the scene the game is in (the incoming one during a fade)
    Ptr<Scene> outgoing; // during a fade: the old scene, null when there was none
    Request pending;
    bool fading = false;
    double fadeElapsed = 0;
    float fadeDuration = 0;
    Color3B fadeColor;

    std::vector<InputEvent> queue, delivering;
    std::vector<Touch> touches; // touches down, by id
    std::vector<Ptr<Node>> graveyard, releasing;

    // Before the middle of the fade (a hair short of it counts as the middle).
    bool firstHalf() const { return fading && fadeElapsed < fadeDuration / 2.0 - kEpsilon; }

    Touch* findTouch(int id) {
        for (auto& t : touches)
            if (t.id == id) return &t;
        return nullptr;
    }
};

Director::Director()
    : impl_(std::make_unique<Impl>()), scheduler_(std::make_unique<Scheduler>()),
      actions_(std::make_unique<ActionManager>()) {}

Director::~Director() {
    releaseAll();
}

void Director::setDesignResolution(float w, float h) {
    if (w > 0 && h > 0) design_ = {w, h};
}

// --- scenes ---

void Director::runWithScene(Ptr<Scene> s) {
    if (!s) return;
    if (impl_->running || impl_->pending.scene)
        log::warn("runWithScene: a scene is already set; replacing it");
    replaceScene(std::move(s));
}

void Director::replaceScene(Ptr<Scene> s) {
    replaceScene(std::move(s), 0, Color3B::black());
}

void Director::replaceScene(Ptr<Scene> s, float fadeDuration, Color3B fadeColor) {
    if (!s) {
        log::warn("replaceScene: no scene given");
        return;
    }
    // The last request wins; one it replaces was built but never entered.
    if (impl_->pending.scene) releaseLater(std::move(impl_->pending.scene));
    impl_->pending = {std::move(s), fadeDuration > 0 ? fadeDuration : 0, fadeColor};
}

Scene* Director::getRunningScene() const {
    // Before the first frame: the first scene, about to enter.
    return impl_->running ? impl_->running.get() : impl_->pending.scene.get();
}

bool Director::isInTransition() const {
    return impl_->fading;
}

bool Director::isSceneChangePending() const {
    return impl_->pending.scene != nullptr;
}

void Director::startSceneChange() {
    Impl& m = *impl_;
    if (m.fading || !m.pending.scene) return;
    Impl::Request r = std::move(m.pending);
    m.pending = {};
    if (r.scene == m.running) return;
    if (r.fade <= 0) {
        if (Ptr<Scene> old = std::move(m.running)) {
            if (old->isRunning()) old->onExit();
            old->cleanup();
            releaseLater(std::move(old));
        }
        m.running = std::move(r.scene);
        touches_.setSceneRoot(m.running.get());
        m.running->onEnter();
        return;
    }
    m.outgoing = std::move(m.running);
    m.running = std::move(r.scene);
    m.fading = true;
    m.fadeElapsed = 0;
    m.fadeDuration = r.fade;
    m.fadeColor = r.color;
    touches_.setBlocked(true);
    touches_.setSceneRoot(m.running.get());
    m.running->onEnter();
}

void Director::advanceTransition() {
    Impl& m = *impl_;
    if (!m.fading) return;
    m.fadeElapsed += kFrameSeconds;
    if (m.fadeElapsed < m.fadeDuration - kEpsilon) return;
    m.fading = false;
    if (Ptr<Scene> old = std::move(m.outgoing)) {
        if (old->isRunning()) old->onExit();
        old->cleanup();
        releaseLater(std::move(old));
    }
    touches_.setBlocked(false);
}

float Director::transitionOverlay() const {
    const Impl& m = *impl_;
    if (!m.fading) return 0;
    const double t = std::clamp(m.fadeElapsed / m.fadeDuration, 0.0, 1.0);
    // First half: the old scene goes into the colour (nothing but the colour without one).
    if (m.firstHalf()) return m.outgoing ? static_cast<float>(2 * t) : 1.0f;
    return static_cast<float>(std::min(1.0, 2 * (1 - t)));
}

Color3B Director::transitionColor() const {
    return impl_->fadeColor;
}

// --- frame loop ---

void Director::stopAnimation() {
    animating_ = false;
}

void Director::startAnimation() {
    animating_ = true;
}

void Director::stepFrame() {
    if (!animating_) return;
    ++frames_;
    if (engine_) engine_->clock().advance(kFrameSeconds);
    scheduler_->beginFrame();
    actions_->beginFrame();
    startSceneChange();
    deliverInput();
    scheduler_->tick(kFrameSeconds);
    actions_->tick(kFrameSeconds);
    advanceTransition();
    draw();
    // Released last; a destructor that removes more nodes adds them to the next round.
    for (int round = 0; round < 8 && !impl_->graveyard.empty(); ++round) {
        impl_->releasing.swap(impl_->graveyard);
        impl_->releasing.clear();
    }
}

void Director::queueInput(const InputEvent& e) {
    impl_->queue.push_back(e);
}

void Director::deliverInput() {
    Impl& m = *impl_;
    if (m.queue.empty()) return;
    // Input queued while delivering waits for the next frame.
    m.delivering.swap(m.queue);
    for (const InputEvent& e : m.delivering) {
        using T = InputEvent::Type;
        switch (e.type) {
        case T::TouchDown: {
            Touch* t = m.findTouch(e.touchId);
            if (!t) {
                m.touches.push_back({});
                t = &m.touches.back();
            }
            *t = Touch{e.touchId, e.pos, e.pos, e.pos};
            Touch copy = *t;
            touches_.touchBegan(copy);
            break;
        }
        case T::TouchMove:
        case T::TouchUp:
        case T::TouchCancel: {
            Touch* t = m.findTouch(e.touchId);
            if (!t) break; // never went down (or went down while no one listened): nothing to follow
            t->previousLocation = t->location;
            t->location = e.pos;
            Touch copy = *t;
            if (e.type != T::TouchMove) m.touches.erase(m.touches.begin() + (t - m.touches.data()));
            if (e.type == T::TouchMove)
                touches_.touchMoved(copy);
            else if (e.type == T::TouchUp)
                touches_.touchEnded(copy);
            else
                touches_.touchCancelled(copy);
            break;
        }
        case T::Text:
        case T::Composition:
        case T::Key: {
            const bool taken = textInputHandler && textInputHandler(e);
            if (!taken && e.type == T::Key && keyHandler && !isInTransition()) keyHandler(e.key);
            break;
        }
        default:
            // Quit and the life cycle are handled by the loop that polls the platform.
            break;
        }
    }
    m.delivering.clear();
}

void Director::draw() {
    if (!engine_) return;
    Renderer* r = engine_->platform().renderer();
    if (!r) return;
    Impl& m = *impl_;
    r->beginFrame({0, 0, 0, 255});
    Scene* shown = m.firstHalf() ? m.outgoing.get() : m.running.get();
    if (shown) shown->visit(*r, DrawState{});
    const float overlay = transitionOverlay();
    if (overlay > 0) {
        const auto alpha = unitToByte(overlay);
        drawQuad(*r, nullptr, Affine::identity(), {0, 0, design_.width, design_.height}, {0, 0}, {1, 1},
                 Color4B(m.fadeColor, alpha));
    }
    r->endFrame();
    // Presenting is the window loop's business: it may step several frames per refresh.
}

void Director::releaseLater(Ptr<Node> n) {
    if (n) impl_->graveyard.push_back(std::move(n));
}

void Director::releaseAll() {
    Impl& m = *impl_;
    // The scenes exit while every service is still there.
    for (Ptr<Scene>* s : {&m.outgoing, &m.running}) {
        if (!*s) continue;
        if ((*s)->isRunning()) (*s)->onExit();
        (*s)->cleanup();
    }
    touches_.setSceneRoot(nullptr);
    m.fading = false;
    Ptr<Scene> a = std::move(m.outgoing), b = std::move(m.running), c = std::move(m.pending.scene);
    a.reset();
    b.reset();
    c.reset();
    m.graveyard.clear();
    m.queue.clear();
    // No node points into these once they are cleared; what their callbacks owned goes last.
    scheduler_->clear();
    actions_->clear();
    touches_.clear();
    m.graveyard.clear();
}

} // namespace eng
