#pragma once
// What the runner reads off the running game: the visible texts, the newest screen, and the
// whole state as one JSON object.
#include "engine/label.h"
#include "engine/recording.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

class Base;
namespace eng {
class Director;
class Store;
}

struct VisibleText {
    std::string text;
    int shown = 0;       // letters not hidden and not fully transparent
    eng::Vec2 centre;    // of the label's box, design units
};

// Every visible label under `root`, front to back (the reverse of the drawing order). Visible:
// the label and all its ancestors are visible and its displayed opacity is above 0.
std::vector<VisibleText> visibleTexts(eng::Node* root);

// The screen that is on or coming on: the screen of the running scene, or of the scene a
// transition is bringing in.
Base* newestScreen(eng::Director& director);

// The recording services whose calls a dump reports (each "since the last dump").
struct DumpSources {
    eng::RecordingAudio* audio = nullptr;
    eng::RecordingHost* host = nullptr;
    eng::RecordingAds* ads = nullptr;
    eng::RecordingUrls* urls = nullptr;
};

nlohmann::json storeToJson(const eng::Store& store);

// The whole dump; takes the recorded calls out of `sources`.
nlohmann::json dumpState(DumpSources& sources, bool inBackground);
