#pragma once
// The layer every screen derives from: the screen gates that the nodes on a screen test, the
// event hook through which they report to it, and what tools read of it (its class name and a
// dump of its state).
#include "engine/node.h"

#include <nlohmann/json_fwd.hpp>
#include <string>

class Base : public eng::Layer {
public:
    // Screen creation: the layer's own initialisation, the visible size, no popup.
    bool init() override;
    const char* kind() const override { return screenName(); }

    // Stores the engine's visible size and origin.
    void getSize();

    // The event hook: popup buttons and the nodes on the screen call it with an event name; the
    // object (may be null) is the sender. The base only logs.
    virtual void eventFromView(const std::string& name, eng::Node* object);

    // The screen's class name, e.g. "MainScene".
    virtual const char* screenName() const { return "Base"; }
    // Writes the screen's state into `out`: the base gates; screens add their own.
    virtual void dumpScreen(nlohmann::json& out) const;

    // A new scene holding `screen`; null when the screen failed to initialise.
    static eng::Ptr<eng::Scene> wrapInScene(eng::Ptr<Base> screen);
    // The screen in a scene (its first child that is a screen), or null.
    static Base* screenOf(eng::Node* scene);

    // --- screen gates ---
    bool isPopup = false;
    bool isTutorial = false;
    bool isSerif = false;
    bool isMenuEnabled = true;
    bool isStatusEnabled = false;
    bool isHumanEnabled = true;
    bool isTouchEnabled = true;

    eng::Size visibleSize;
    eng::Vec2 visibleOrigin;
};
