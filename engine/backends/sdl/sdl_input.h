#pragma once
// SDL events to engine input: the mouse (left button) and fingers as touches in design
// coordinates through the letterbox, text input and composition, the editing keys, and the
// window's life-cycle changes.
#include "engine/platform.h"
#include "engine/sdl.h"

#include <SDL.h>
#include <map>
#include <vector>

namespace eng::sdl {

// Where the pixels are: the letterbox of the frame, and the output size in pixels and in
// window units (they differ on HiDPI screens).
struct InputGeometry {
    Letterbox box;
    int pixelWidth = 640, pixelHeight = 1136;
    int windowWidth = 640, windowHeight = 1136;
};

class InputTranslator {
public:
    // Appends the engine events that `e` stands for (none for most events).
    void translate(const SDL_Event& e, const InputGeometry& g, std::vector<InputEvent>& out);

private:
    void touch(InputEvent::Type type, int id, Vec2 pixel, const InputGeometry& g,
               std::vector<InputEvent>& out);
    void cancelAll(std::vector<InputEvent>& out);
    bool mouseDown_ = false;
    Vec2 mouseAt_;
    std::map<SDL_FingerID, std::pair<int, Vec2>> fingers_; // SDL finger -> touch id, last position
    int nextTouchId_ = 1;                                  // 0 is the mouse
};

} // namespace eng::sdl
