// One rectangle as two triangles, the shape every picture and colour layer is drawn with.
#include "engine/platform.h"

namespace eng {

void drawQuad(Renderer& r, const Texture* texture, const Affine& m, const Rect& local, Vec2 uvTop,
              Vec2 uvBottom, Color4B color, BlendMode blend) {
    const Vertex bl{m.apply({local.minX(), local.minY()}), {uvTop.x, uvBottom.y}, color};
    const Vertex br{m.apply({local.maxX(), local.minY()}), {uvBottom.x, uvBottom.y}, color};
    const Vertex tl{m.apply({local.minX(), local.maxY()}), {uvTop.x, uvTop.y}, color};
    const Vertex tr{m.apply({local.maxX(), local.maxY()}), {uvBottom.x, uvTop.y}, color};
    const Vertex v[6] = {bl, br, tl, tl, br, tr};
    r.drawTriangles(texture, v, 6, blend);
}

} // namespace eng
