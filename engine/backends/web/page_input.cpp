// The page's text field: a real HTML input laid over the open edit box, so that a phone shows
// its keyboard and the system's IME composes Chinese in it. What it holds is given to the box
// when it is confirmed (Enter, or the field losing focus); Escape cancels.
#include "backends/web/page_input.h"

#include "engine/engine.h"
#include "engine/label.h"
#include "engine/sdl.h"
#include "engine/widgets.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <string>

namespace eng {

namespace {

std::vector<InputEvent>& pending() {
    static std::vector<InputEvent> events;
    return events;
}

// The page's script (web/page.js) places and shows the field; x, y, w, h in CSS pixels of the
// canvas, y down.
EM_JS(void, pageOpenTextField, (double x, double y, double w, double h, const char* text, int maxLength), {
    if (Module.tapstoryTextField) Module.tapstoryTextField.open(x, y, w, h, UTF8ToString(text), maxLength);
});
EM_JS(void, pageCloseTextField, (), {
    if (Module.tapstoryTextField) Module.tapstoryTextField.close();
});

InputEvent key(InputEvent::Key k) { return InputEvent{InputEvent::Type::Key, 0, {}, {}, k}; }

} // namespace

void pushPageEvent(InputEvent e) { pending().push_back(std::move(e)); }

void takePageInput(std::vector<InputEvent>& out) {
    auto& p = pending();
    out.insert(out.end(), std::make_move_iterator(p.begin()), std::make_move_iterator(p.end()));
    p.clear();
}

void showPageTextField(bool on, Rect area) {
    if (!on) {
        pageCloseTextField();
        return;
    }
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size("#canvas", &cssW, &cssH);
    const Letterbox box = Letterbox::fit(int(cssW), int(cssH));
    const Vec2 a = box.toPixels({area.minX(), area.maxY()}), b = box.toPixels({area.maxX(), area.minY()});
    const ui::EditBox* edit = ui::EditBox::active();
    pageOpenTextField(a.x, a.y, b.x - a.x, b.y - a.y, edit ? edit->getText().c_str() : "",
                      edit ? edit->getMaxLength() : 0);
}

} // namespace eng

extern "C" {

// The field confirmed with `utf8`: the box's text is replaced by it and the box confirmed.
EMSCRIPTEN_KEEPALIVE void tapstory_text_commit(const char* utf8) {
    const eng::ui::EditBox* edit = eng::ui::EditBox::active();
    if (!edit) return;
    const std::string had = edit->getText();
    for (std::size_t i = 0, n = eng::utf8ToCodepoints(had).size(); i < n; ++i)
        eng::pushPageEvent(eng::key(eng::InputEvent::Key::Backspace));
    eng::pushPageEvent(eng::InputEvent{eng::InputEvent::Type::Text, 0, {}, utf8 ? utf8 : "", eng::InputEvent::Key::None});
    eng::pushPageEvent(eng::key(eng::InputEvent::Key::Enter));
}

// The field cancelled (Escape): the box closes with the text it had.
EMSCRIPTEN_KEEPALIVE void tapstory_text_cancel() {
    if (eng::ui::EditBox::active()) eng::pushPageEvent(eng::key(eng::InputEvent::Key::Escape));
}

} // extern "C"
