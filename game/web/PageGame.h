#pragma once
// The game in a web page: the engine on the browser backend with the page's services, the
// application object, and the frame loop handed to the browser.

#include <cstdint>
#include <string>

struct PageStart {
    // A runner script (a recorded playthrough, say) that the page plays instead of the player,
    // `framesPerRefresh` frames a display refresh, on the runner's seed and virtual clock; from
    // its end on the game plays on in real time. Empty: the player plays.
    std::string replayScript;
    int64_t framesPerRefresh = 1;
    // A scripted run: the page plays a runner script one command at a time as it is given
    // (tapstory_script, window.tapstoryScript), and the browser runs no frames of its own.
    bool scripted = false;
};

// The page's start from its arguments: "--script", "--replay FILE" and "--frames-per-refresh N".
PageStart pageStartFrom(int argc, char** argv);

// Starts the game; returns at once (the browser runs the frames). False when the engine cannot
// start (the reason is in the log).
bool startPageGame(const PageStart& start = {});
