// The loading bar: the left `percent` of the picture, cropped (not squeezed).
#include "engine/engine.h"
#include "engine/widgets.h"
#include "ui/quad.h"

#include <algorithm>

namespace eng::ui {

Ptr<LoadingBar> LoadingBar::create(const std::string& path, float percent) {
    auto bar = std::make_shared<LoadingBar>();
    if (!bar->initWith(path, percent)) return nullptr;
    return bar;
}

bool LoadingBar::initWith(const std::string& path, float percent) {
    setAnchorPoint({0.5f, 0.5f});
    texture_ = path.empty() ? nullptr : engine().textures().get(path);
    // An empty path or a failed lookup leaves the content size alone; initWith still succeeds, and
    // draw() then paints nothing.
    if (texture_) setContentSize({static_cast<float>(texture_->width()), static_cast<float>(texture_->height())});
    setPercent(percent);
    return true;
}

void LoadingBar::setPercent(float p) { percent_ = std::clamp(p, 0.0f, 100.0f); }

void LoadingBar::draw(Renderer& r, const DrawState& s) {
    if (!texture_ || percent_ <= 0) return;
    const float part = percent_ / 100.0f;
    const auto w = static_cast<float>(texture_->width()), h = static_cast<float>(texture_->height());
    // The same fraction cuts both the drawn rectangle and the part of the texture it shows, so the
    // picture keeps its scale: at 25 percent, a texture 200 wide is drawn 50 wide from its left
    // quarter.
    drawPicture(r, *texture_, s, Rect(0, 0, w * part, h), Rect(0, 0, part, 1));
}

} // namespace eng::ui
