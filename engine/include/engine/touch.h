#pragma once
// Touch input: one-by-one listeners with claim and swallow.
// Began is offered to: fixed priority < 0 (lowest first); node-bound listeners front-most first;
// fixed priority > 0. A claiming listener receives moved/ended/cancelled of that touch; a
// claiming and swallowing one ends the offer.
#include "engine/ref.h"
#include "engine/types.h"

#include <functional>
#include <memory>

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
    TouchDispatcher();
    ~TouchDispatcher();
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;

    // Bound to a node: hears touches only while the node runs; dies with the node. Several
    // listeners of one node hear in the order they were added.
    void addListener(Ptr<TouchListener> l, Node* node);
    // Fixed priority: below 0 before every node, above 0 after (0 counts as after the nodes,
    // before 1). Equal priorities hear in the order they were added.
    void addListener(Ptr<TouchListener> l, int fixedPriority);
    // Stops the listener at once (also in the middle of a dispatch).
    void removeListener(TouchListener* l);
    void removeListenersFor(Node* node);
    // Delivery (the director calls these at the start of a frame).
    void touchBegan(Touch& t);
    void touchMoved(Touch& t);
    void touchEnded(Touch& t);
    void touchCancelled(Touch& t);
    // While blocked (scene transitions) no listener hears anything, and touches in progress are
    // forgotten.
    void setBlocked(bool b);
    bool isBlocked() const { return blocked_; }
    // The tree whose draw order ranks the node-bound listeners (the director sets the running scene).
    void setSceneRoot(Node* root) { root_ = root; }
    void clear();
    // Registered listeners (diagnostics and tests).
    std::size_t listenerCount() const;

    struct Entry;

private:
    struct Impl;
    // phase: 0 moved, 1 ended, 2 cancelled.
    void deliver(Touch& t, int phase);
    std::unique_ptr<Impl> impl_;
    Node* root_ = nullptr;
    bool blocked_ = false;
};

} // namespace eng
