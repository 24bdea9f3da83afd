#pragma once
// The game in a web page: the engine on the browser backend with the page's services, the
// application object, and the frame loop handed to the browser.

// Starts the game; returns at once (the browser runs the frames). False when the engine cannot
// start (the reason is in the log).
bool startPageGame();
