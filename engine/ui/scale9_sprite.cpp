// Nine-slice sprites: the corners keep their size, the edges stretch along, the middle both ways.
#include "engine/engine.h"
#include "engine/widgets.h"
#include "ui/quad.h"

#include <algorithm>
#include <cmath>

namespace eng {

Ptr<Scale9Sprite> Scale9Sprite::create(const std::string& path, float left, float top, float right, float bottom) {
    auto s = std::make_shared<Scale9Sprite>();
    if (!s->initWith(path, left, top, right, bottom)) return nullptr;
    return s;
}

bool Scale9Sprite::initWith(const std::string& path, float l, float t, float r, float b) {
    setAnchorPoint({0.5f, 0.5f});
    texture_ = path.empty() ? nullptr : engine().textures().get(path);
    if (!texture_) return true;   // an empty node; the cache has said why
    const auto w = static_cast<float>(texture_->width()), h = static_cast<float>(texture_->height());
    if (l <= 0 && t <= 0 && r <= 0 && b <= 0) {
        l = r = w / 3;
        t = b = h / 3;
    }
    // The slices are cut between texels. A cut inside one (a third of 70 pixels, say) gives two
    // neighbouring slices a fractional size: drawn 1:1 each is moved onto whole pixels on its own,
    // and the two roundings can leave a row of pixels between them uncovered.
    l = std::round(l), r = std::round(r), t = std::round(t), b = std::round(b);
    // Insets can never overlap: each pair keeps at most the whole side.
    l_ = std::clamp(l, 0.0f, w);
    r_ = std::clamp(r, 0.0f, w - l_);
    t_ = std::clamp(t, 0.0f, h);
    b_ = std::clamp(b, 0.0f, h - t_);
    setContentSize({w, h});
    return true;
}

void Scale9Sprite::draw(Renderer& r, const DrawState& s) {
    if (!texture_) return;
    const Size size = getContentSize();
    const auto tw = static_cast<float>(texture_->width()), th = static_cast<float>(texture_->height());
    if (size.width <= 0 || size.height <= 0 || tw <= 0 || th <= 0) return;
    // A box smaller than its two corners shrinks the corners alike rather than overlapping them.
    const float sx = l_ + r_ > size.width ? size.width / (l_ + r_) : 1.0f;
    const float sy = t_ + b_ > size.height ? size.height / (t_ + b_) : 1.0f;
    const float xs[4] = {0, l_ * sx, size.width - r_ * sx, size.width};
    const float ys[4] = {0, b_ * sy, size.height - t_ * sy, size.height};   // y up
    const float us[4] = {0, l_ / tw, (tw - r_) / tw, 1};
    const float vs[4] = {1, (th - b_) / th, t_ / th, 0};                    // rows run down
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            const Rect local(xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]);
            const Rect uv(us[col], vs[row + 1], us[col + 1] - us[col], vs[row] - vs[row + 1]);
            ui::drawPicture(r, *texture_, s, local, uv);
        }
}

} // namespace eng
