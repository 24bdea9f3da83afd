/*
 * Turns a node's draw state into one vertex colour and a textured quad; boxes without area draw
 * nothing.
 */
#include "ui/quad.h"

#include <algorithm>

namespace eng::ui {

Color4B vertexColor(const DrawState& s, Color4B tint) {
    // Opacity 0.5 with tint alpha 255 gives 127.5, which the half added below rounds to 128.
    const float alpha = std::clamp(s.opacity, 0.0f, 1.0f) * static_cast<float>(tint.a);
    return {mulByte(s.color.r, tint.r), mulByte(s.color.g, tint.g), mulByte(s.color.b, tint.b),
            static_cast<uint8_t>(alpha + 0.5f)};
}

void drawPicture(Renderer& r, const Texture& texture, const DrawState& s, const Rect& local, const Rect& uv) {
    if (local.size.width <= 0 || local.size.height <= 0) return;
    drawQuad(r, &texture, s.transform, local, {uv.minX(), uv.minY()}, {uv.maxX(), uv.maxY()}, vertexColor(s));
}

} // namespace eng::ui
