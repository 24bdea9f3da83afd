#pragma once
// What a node on a screen may ask of it: the event hook, the gates it reads (the menu gate it
// also sets), popups, closing the speech balloon and the button pop. The screens' base implements
// it; nodes keep a non-owning pointer to their screen as this interface alone.
#include "engine/node.h"

#include <string>

class PopupParams;

class Screen {
public:
    virtual ~Screen() = default;

    // The event hook: popup buttons and the nodes on the screen call it with an event name
    // (events::, core/EventNames.h); the object (may be null) is the sender.
    virtual void eventFromView(const std::string& name, eng::Node* object) = 0;
    // The screen's class name, e.g. "MainScene".
    virtual const char* screenName() const = 0;
    // Shows the popup described by `params` (the object is not kept).
    virtual void showPopup(PopupParams* params) = 0;
    // Removes the speech balloon: at once, or after a pause and a fade.
    virtual void hideSerif(bool animated) = 0;
    // The button pop: grows `node` and back about its centre.
    virtual void btnEffect(eng::Node* node) = 0;

    // --- screen gates ---
    bool isPopup = false;
    bool isTutorial = false;
    bool isSerif = false;
    bool isMenuEnabled = true;
    bool isStatusEnabled = false;
    bool isHumanEnabled = true;
    bool isTouchEnabled = true;
};
