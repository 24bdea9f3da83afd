#pragma once
// The browser backend: the SDL backend on SDL's own browser support (a canvas with WebGL, Web
// Audio), the page owning the frame loop, the save in the page's IndexedDB folder, an HTML text
// field for typing, and the page's life cycle. See engine/backends/web/README.md.
#include "engine/application.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/sdl.h"
#include "engine/store.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace eng {

// SDL options for a page: the canvas at the page's size, typing through the page's own text
// field laid over the edit box, no SDL sound (makePageAudio). Files are looked up in
// "/assets-extra" (what the page adds at start) before `assets`.
SdlOptions browserSdlOptions(const std::string& assets, const std::string& writable);

// The page's assets: looked up as SdlOptions says (`assets`, then `searchPaths`). The page
// fetches part of them after its first frame; until they are in, Files::arriving() is true and
// what waits for them (a scene change) is held while the page says it is loading.
std::unique_ptr<Files> makePageFiles(const SdlOptions& options);

struct BrowserRunOptions {
    // Sees every event the loop takes, just before the loop handles it.
    std::function<void(const InputEvent&)> onInput;
    // When set, each refresh calls it instead of stepping frames against real time (a replayed
    // script steps its own); it answers the frames it stepped, or a negative number once it has
    // no more: from then on the frames follow real time.
    std::function<int64_t()> stepFrames;
};

// Hands the frames to the browser (one call a display refresh): fixed 1/60 s game frames against
// real time, at most 4 frames of catch-up; the page hidden runs the background sequence, shown
// again the foreground one. Returns at once; the engine must outlive the page.
void runBrowser(Engine& engine, BrowserRunOptions options = {});

// The store in `folder`, which the page keeps in IndexedDB: every committed write (a group at its
// outermost commit) is handed to the page to be saved, one whole copy of the folder at a time.
std::unique_ptr<Store> openBrowserStore(const std::string& folder);

// Music and effects through the page's Web Audio, started by the player's first touch or key.
// The page fetches each sound by its asset path from the site's assets/ folder.
std::unique_ptr<Audio> makePageAudio();

// Opens web addresses in a new tab of the browser (refusing what is not one, logged).
std::unique_ptr<UrlOpener> makePageUrlOpener();

// The median, 95th and 99th percentile of the frame's own work (logic and drawing) over the last
// refreshes that stepped frames, in milliseconds, and when the first frame was presented
// (performance.now(), from the page's navigation), as JSON:
// {"frames": n, "median": ms, "p95": ms, "p99": ms, "firstFrame": ms}.
std::string browserFrameStats();

} // namespace eng
