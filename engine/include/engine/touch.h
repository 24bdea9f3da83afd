#pragma once
// Touch input: one-by-one listeners with claim and swallow.
// Began is offered to: fixed priority < 0 (lowest first); node-bound listeners front-most first;
// fixed priority > 0. A claiming listener receives moved/ended/cancelled of that touch; a
// claiming and swallowing one ends the offer.
#include "engine/ref.h"
#include "engine/types.h"

#include <functional>

namespace eng {

class Node;

struct Touch {
    int id = 0;
    Vec2 location;       // design coordinates, y up
    Vec2 startLocation;
    Vec2 previousLocation;
    Vec2 getLocation() const { return location; }
    Vec2 getStartLocation() const { return startLocation; }
    Vec2 getDelta() const { return location - previousLocation; }
};

class TouchListener {
public:
    static Ptr<TouchListener> create() { return std::make_shared<TouchListener>(); }
    std::function<bool(const Touch&)> onBegan;
    std::function<void(const Touch&)> onMoved;
    std::function<void(const Touch&)> onEnded;
    std::function<void(const Touch&)> onCancelled;
    bool swallow = false;
    bool enabled = true;
    void setSwallowTouches(bool s) { swallow = s; }
};

class TouchDispatcher {
public:
    // Bound to a node: hears touches only while the node runs; dies with the node.
    void addListener(Ptr<TouchListener> l, Node* node);
    // Fixed priority (not 0): below 0 before every node, above 0 after.
    void addListener(Ptr<TouchListener> l, int fixedPriority);
    void removeListener(TouchListener* l);
    void removeListenersFor(Node* node);
    // Delivery (the director calls these at the start of a frame).
    void touchBegan(Touch& t);
    void touchMoved(Touch& t);
    void touchEnded(Touch& t);
    void touchCancelled(Touch& t);
    void setBlocked(bool b) { blocked_ = b; } // during scene transitions
    bool isBlocked() const { return blocked_; }
    void clear();
    ~TouchDispatcher();

private:
    struct Entry;
    struct Impl;
    Impl* impl();
    std::shared_ptr<Impl> impl_;
    bool blocked_ = false;
};

} // namespace eng
