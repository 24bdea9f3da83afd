// Scenes, layers and colour layers: full-screen containers, anchor (0.5, 0.5) ignored for
// positioning (so they cover the screen from their lower-left corner and scale about the centre).
#include "core/live_director.h"
#include "engine/node.h"

namespace eng {

namespace {

Size designSize() {
    Director* d = liveDirector();
    return d ? d->getVisibleSize() : Size{640, 1136};
}

void makeFullScreen(Node& n) {
    n.setAnchorPoint({0.5f, 0.5f});
    n.setIgnoreAnchorPointForPosition(true);
    n.setContentSize(designSize());
}

} // namespace

bool Scene::init() {
    makeFullScreen(*this);
    return true;
}

bool Layer::init() {
    makeFullScreen(*this);
    return true;
}

Ptr<LayerColor> LayerColor::create(Color4B c) {
    const Size s = designSize();
    return create(c, s.width, s.height);
}

Ptr<LayerColor> LayerColor::create(Color4B c, float w, float h) {
    auto l = make<LayerColor>();
    if (l && !l->initWith(c, w, h)) return nullptr;
    return l;
}

bool LayerColor::initWith(Color4B c, float w, float h) {
    setContentSize({w, h});
    setColor({c.r, c.g, c.b});
    setOpacity(c.a);
    return true;
}

void LayerColor::draw(Renderer& r, const DrawState& s) {
    const Size& size = getContentSize();
    const auto alpha = unitToByte(s.opacity);
    if (alpha == 0 || size.width <= 0 || size.height <= 0) return;
    drawQuad(r, nullptr, s.transform, {0, 0, size.width, size.height}, {0, 0}, {1, 1},
             Color4B(s.color, alpha));
}

} // namespace eng
