// Loading and progress bars: the left `percent` of the picture, cropped (not squeezed).
#include "engine/engine.h"
#include "engine/widgets.h"
#include "ui/quad.h"

#include <algorithm>

namespace eng {

namespace {

float clampPercent(float p) { return std::clamp(p, 0.0f, 100.0f); }

void drawFilled(Renderer& r, const Texture* texture, const DrawState& s, float percent) {
    if (!texture || percent <= 0) return;
    const float part = percent / 100.0f;
    const auto w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
    ui::drawPicture(r, *texture, s, Rect(0, 0, w * part, h), Rect(0, 0, part, 1));
}

Ptr<Texture> loadBarPicture(Node& bar, const std::string& path) {
    auto texture = path.empty() ? nullptr : engine().textures().get(path);
    if (texture) bar.setContentSize({static_cast<float>(texture->width()), static_cast<float>(texture->height())});
    return texture;
}

} // namespace

namespace ui {

Ptr<LoadingBar> LoadingBar::create(const std::string& path, float percent) {
    auto bar = std::make_shared<LoadingBar>();
    if (!bar->initWith(path, percent)) return nullptr;
    return bar;
}

bool LoadingBar::initWith(const std::string& path, float percent) {
    setAnchorPoint({0.5f, 0.5f});
    texture_ = loadBarPicture(*this, path);
    setPercent(percent);
    return true;
}

void LoadingBar::setPercent(float p) { percent_ = clampPercent(p); }

void LoadingBar::draw(Renderer& r, const DrawState& s) { drawFilled(r, texture_.get(), s, percent_); }

} // namespace ui

Ptr<ProgressBar> ProgressBar::create(const std::string& path) {
    auto bar = std::make_shared<ProgressBar>();
    if (!bar->initWith(path)) return nullptr;
    return bar;
}

bool ProgressBar::initWith(const std::string& path) {
    setAnchorPoint({0.5f, 0.5f});
    texture_ = loadBarPicture(*this, path);
    return true;
}

void ProgressBar::setPercentage(float p) { percent_ = clampPercent(p); }

void ProgressBar::draw(Renderer& r, const DrawState& s) { drawFilled(r, texture_.get(), s, percent_); }

} // namespace eng
