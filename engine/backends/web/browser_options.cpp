// The SDL options of a page.
#include "backends/web/page_input.h"
#include "engine/web.h"

#include <emscripten/html5.h>

namespace eng {

SdlOptions browserSdlOptions(const std::string& assets, const std::string& writable) {
    SdlOptions o;
    o.title = "tapstory";
    // Files the page adds at start (the whole fonts, when a name needs them) come first.
    o.assets = "/assets-extra";
    o.searchPaths = {assets};
    o.writable = writable;
    // The canvas fills the page (its CSS says so); SDL follows its CSS size from then on.
    double w = 0, h = 0;
    emscripten_get_element_css_size("#canvas", &w, &h);
    o.width = w > 0 ? int(w) : 390;
    o.height = h > 0 ? int(h) : 844;
    o.textInput = showPageTextField;
    // The first load's faces are cut down: whether a letter can be drawn is the whole faces' answer.
    o.glyphList = "fonts/coverage.txt";
    o.audio = false; // the page's own Web Audio (makePageAudio) takes its place
    // Each frame straight onto the canvas: a picture bound as the target makes every frame wait
    // for the GPU (WebGL's checkFramebufferStatus) before it can start. Nothing reads frames back.
    o.keepFrame = false;
    return o;
}

} // namespace eng
