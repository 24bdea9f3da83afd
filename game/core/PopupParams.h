#pragma once
// What a popup shows and sends, filled by the caller and handed to Base::showPopup, which copies
// what it needs and keeps nothing.
#include "engine/ref.h"

#include <string>

class PopupParams {
public:
    // A fresh set of parameters with the defaults below.
    static eng::Ptr<PopupParams> create();
    bool init() { return true; }

    int buttonCount = 2;          // 2: negative (left) and positive (right); 1: positive alone, centred
    std::string title;            // no title line when empty
    std::string message;          // no message when empty
    std::string positiveLabel;    // caption of the positive (right) button
    std::string positiveEvent;    // event name it sends ("" sends the empty name)
    std::string negativeLabel;    // caption of the negative (left) button
    std::string negativeEvent;    // event name it sends
    std::string placeholder;      // placeholder of the edit box (edit variant)
    std::string editText;         // what the edit box holds when it opens (edit variant)
    std::string editNote;         // one line over the edit box, shown at once (edit variant): why
                                  // what it holds was not taken
    bool isEdit = false;          // edit variant: taller background, a one-line edit box, message left-aligned
};
