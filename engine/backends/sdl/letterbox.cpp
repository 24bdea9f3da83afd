// Show-all mapping of the design area into the pixels of a window or surface.
#include "engine/sdl.h"

#include <algorithm>

namespace eng {

Letterbox Letterbox::fit(int pixelWidth, int pixelHeight, Size design) {
    Letterbox l;
    l.design = design;
    if (pixelWidth <= 0 || pixelHeight <= 0 || design.width <= 0 || design.height <= 0) return l;
    l.scale = std::min(pixelWidth / design.width, pixelHeight / design.height);
    l.offsetX = (pixelWidth - design.width * l.scale) / 2;
    l.offsetY = (pixelHeight - design.height * l.scale) / 2;
    return l;
}

Vec2 Letterbox::toPixels(Vec2 p) const {
    return {offsetX + p.x * scale, offsetY + (design.height - p.y) * scale};
}

Vec2 Letterbox::toDesign(Vec2 px) const {
    return {(px.x - offsetX) / scale, design.height - (px.y - offsetY) / scale};
}

} // namespace eng
