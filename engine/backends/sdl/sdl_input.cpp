// Translation of SDL events (see sdl_input.h).
#include "backends/sdl/sdl_input.h"

namespace eng::sdl {

// Turns SDL events into engine input events appended to the caller's list. The translator picks a
// case by event type, scales mouse positions from window units to output pixels, and converts
// pixels to design coordinates through the letterbox. Between calls it remembers whether the mouse
// is held, which fingers are down, and the last design position of each. That memory lets it
// cancel held touches when the window loses focus, is hidden or closes, so the events of one touch
// must pass through the same translator in order.
void InputTranslator::touch(InputEvent::Type type, int id, Vec2 pixel, const InputGeometry& g,
                            std::vector<InputEvent>& out) {
    InputEvent ev;
    ev.type = type;
    ev.touchId = id;
    ev.pos = g.box.toDesign(pixel);
    out.push_back(ev);
}

// The cancel events use the stored positions, since a window event carries none. Held state is
// dropped as it is reported, so a second call straight after adds nothing: focus lost followed by
// minimised gives one cancel per touch.
void InputTranslator::cancelAll(std::vector<InputEvent>& out) {
    // A touch held while the window goes away never ends: it is cancelled.
    if (mouseDown_) {
        InputEvent ev;
        ev.type = InputEvent::Type::TouchCancel;
        ev.touchId = 0;
        ev.pos = mouseAt_;
        out.push_back(ev);
        mouseDown_ = false;
    }
    for (auto& [finger, touch] : fingers_) {
        InputEvent ev;
        ev.type = InputEvent::Type::TouchCancel;
        ev.touchId = touch.first;
        ev.pos = touch.second;
        out.push_back(ev);
    }
    // With the entries gone, a late motion or lift of a cancelled finger finds no match and is
    // dropped, so no TouchUp follows its TouchCancel.
    fingers_.clear();
}

void InputTranslator::translate(const SDL_Event& e, const InputGeometry& g, std::vector<InputEvent>& out) {
    using T = InputEvent::Type;
    // Mouse events come in window units. With 1280 pixels across a 640 unit window kx is 2, so x =
    // 100 becomes pixel 200. A window size of zero gives 1 instead of a division by zero.
    const float kx = g.windowWidth > 0 ? float(g.pixelWidth) / g.windowWidth : 1;
    const float ky = g.windowHeight > 0 ? float(g.pixelHeight) / g.windowHeight : 1;
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
            break; // fingers come on their own
        mouseDown_ = true;
        touch(T::TouchDown, 0, {e.button.x * kx, e.button.y * ky}, g, out);
        // Reads the design position back from the event just appended, so it has to follow the
        // call to touch.
        mouseAt_ = out.back().pos;
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
        touch(T::TouchMove, 0, {e.motion.x * kx, e.motion.y * ky}, g, out);
        mouseAt_ = out.back().pos;
        break;
    case SDL_MOUSEBUTTONUP:
        // A release without a recorded press is ignored, as happens when cancelAll has already
        // ended the touch.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
        mouseDown_ = false;
        touch(T::TouchUp, 0, {e.button.x * kx, e.button.y * ky}, g, out);
        break;
    case SDL_FINGERDOWN:
        // Each press takes a fresh id from a rising counter, even when SDL reuses a finger id. The
        // position stays empty until the shared code below fills it in.
        fingers_[e.tfinger.fingerId] = {nextTouchId_++, {}};
        [[fallthrough]];
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        auto it = fingers_.find(e.tfinger.fingerId);
        if (it == fingers_.end()) break; // a finger that went down before the window saw it
        // Finger positions are fractions of the window.
        const Vec2 pixel{e.tfinger.x * g.pixelWidth, e.tfinger.y * g.pixelHeight};
        const T type = e.type == SDL_FINGERDOWN ? T::TouchDown
                       : e.type == SDL_FINGERUP ? T::TouchUp
                                                : T::TouchMove;
        touch(type, it->second.first, pixel, g, out);
        it->second.second = out.back().pos;
        // Erased last, because the entry supplies the touch id and takes the position above.
        if (type == T::TouchUp) fingers_.erase(it);
        break;
    }
    case SDL_TEXTINPUT: {
        InputEvent ev;
        ev.type = T::Text;
        ev.text = e.text.text;
        out.push_back(ev);
        break;
    }
    case SDL_TEXTEDITING: {
        InputEvent ev;
        ev.type = T::Composition;
        ev.text = e.edit.text;
        out.push_back(ev);
        break;
    }
    case SDL_KEYDOWN: {
        InputEvent ev;
        ev.type = T::Key;
        switch (e.key.keysym.sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            ev.key = InputEvent::Key::Enter;
            break;
        case SDLK_BACKSPACE:
            ev.key = InputEvent::Key::Backspace;
            break;
        case SDLK_ESCAPE:
            ev.key = InputEvent::Key::Escape;
            break;
        case SDLK_SPACE:
            ev.key = InputEvent::Key::Space;
            break;
        default:
            return;
        }
        // A held key repeats only where that means something: deleting letter after letter.
        if (e.key.repeat && ev.key != InputEvent::Key::Backspace) return;
        out.push_back(ev);
        break;
    }
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            // Cancels go out before Background, so the reader of the list sees held touches end
            // first.
            cancelAll(out);
            out.push_back(InputEvent{T::Background, 0, {}, {}, InputEvent::Key::None});
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
            out.push_back(InputEvent{T::Foreground, 0, {}, {}, InputEvent::Key::None});
            break;
        case SDL_WINDOWEVENT_CLOSE:
            cancelAll(out);
            out.push_back(InputEvent{T::Quit, 0, {}, {}, InputEvent::Key::None});
            break;
        default:
            break;
        }
        break;
    case SDL_QUIT:
        cancelAll(out);
        out.push_back(InputEvent{T::Quit, 0, {}, {}, InputEvent::Key::None});
        break;
    default:
        break;
    }
}

} // namespace eng::sdl
