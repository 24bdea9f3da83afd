// Sprites: a picture from the texture cache, its size as the content size, drawn as two
// textured triangles (flips and a sub-rectangle of the picture honoured).
#include "engine/engine.h"
#include "engine/node.h"

#include <utility>

namespace eng {

Ptr<Sprite> Sprite::create() {
    return make<Sprite>();
}

Ptr<Sprite> Sprite::create(const std::string& path) {
    auto s = make<Sprite>();
    if (s && !s->initWithFile(path)) return nullptr;
    return s;
}

bool Sprite::init() {
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

bool Sprite::initWithFile(const std::string& path) {
    // A missing picture still gives a sprite (empty, and one warning from the cache).
    setTexture(path);
    return true;
}

void Sprite::setTexture(const std::string& path) {
    path_ = path;
    texture_ = path.empty() ? nullptr : engine().textures().get(path);
    texRect_ = {};
    setContentSize(texture_
                       ? Size(static_cast<float>(texture_->width()), static_cast<float>(texture_->height()))
                       : Size{});
}

void Sprite::setTextureRect(const Rect& r) {
    texRect_ = r;
    if (r.size.width > 0 && r.size.height > 0) {
        setContentSize(r.size);
    } else if (texture_) {
        setContentSize({static_cast<float>(texture_->width()), static_cast<float>(texture_->height())});
    }
}

void Sprite::draw(Renderer& r, const DrawState& s) {
    if (!texture_) return;
    const Size& size = getContentSize();
    const auto alpha = unitToByte(s.opacity);
    if (alpha == 0 || size.width <= 0 || size.height <= 0) return;
    const float tw = static_cast<float>(texture_->width()), th = static_cast<float>(texture_->height());
    if (tw <= 0 || th <= 0) return;
    const bool whole = texRect_.size.width <= 0 || texRect_.size.height <= 0;
    const Rect px = whole ? Rect{0, 0, tw, th} : texRect_;
    Vec2 top{px.minX() / tw, px.minY() / th}; // picture rows run downwards
    Vec2 bottom{px.maxX() / tw, px.maxY() / th};
    if (flipX_) std::swap(top.x, bottom.x);
    if (flipY_) std::swap(top.y, bottom.y);
    drawQuad(r, texture_.get(), s.transform, {0, 0, size.width, size.height}, top, bottom,
             Color4B(s.color, alpha));
}

} // namespace eng
