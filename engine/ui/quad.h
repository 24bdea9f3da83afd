#pragma once
// Drawing helpers of this module's nodes, on top of the engine's drawQuad.
#include "engine/node.h"
#include "engine/platform.h"

namespace eng::ui {

// The vertex colour of a node drawn with state `s`, tinted further by `tint`.
Color4B vertexColor(const DrawState& s, Color4B tint = {255, 255, 255, 255});

// Draws the part `uv` (0..1 of the picture, v down) of `texture` over `local` (node space).
void drawPicture(Renderer& r, const Texture& texture, const DrawState& s, const Rect& local, const Rect& uv);

} // namespace eng::ui
