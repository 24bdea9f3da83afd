// Image views and layouts: a picture widget and a plain container widget.
#include "engine/widgets.h"

namespace eng::ui {

Ptr<ImageView> ImageView::create(const std::string& path) {
    auto v = std::make_shared<ImageView>();
    if (!v->initWith(path)) return nullptr;
    return v;
}

// An empty path leaves the sprite without a picture and the size untouched, so that loadTexture()
// can supply both later. sprite_ is a bare pointer; the child list holds the sprite itself.
bool ImageView::initWith(const std::string& path) {
    setAnchorPoint({0.5f, 0.5f});
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    auto s = Sprite::create();
    s->setAnchorPoint({0, 0});
    s->setPosition(0, 0);
    sprite_ = s.get();
    addChild(std::move(s));
    if (!path.empty()) loadTexture(path);
    return true;
}

// The view takes on the picture's size and drops one set before, so a caller who wants another
// size has to set it after this call.
void ImageView::loadTexture(const std::string& path) {
    sprite_->setTexture(path);
    setContentSize(sprite_->getContentSize());
}

Ptr<Layout> Layout::create() { return make<Layout>(); }

bool Layout::init() {
    setAnchorPoint({0, 0});
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

} // namespace eng::ui
