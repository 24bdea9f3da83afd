#pragma once
// Per-frame updates and timers, keyed by (node, key). Timers fire on the first frame at which at
// least interval - 1e-6 s have passed since they were scheduled or last fired.
#include <functional>
#include <memory>
#include <string>

namespace eng {

class Node;

class Scheduler {
public:
    Scheduler();
    ~Scheduler();
    void scheduleUpdate(Node* n);
    void unscheduleUpdate(Node* n);
    // repeat: -1 forever, 0 once.
    void schedule(Node* n, const std::string& key, float interval, int repeat, std::function<void(float)> fn);
    void unschedule(Node* n, const std::string& key);
    void unscheduleAll(Node* n);
    bool isScheduled(const Node* n, const std::string& key) const;
    // Runs one frame of callbacks; callbacks of nodes that are not running are skipped.
    void tick(float dt);
    // Free functions not bound to a node (engine services).
    void scheduleGlobal(const std::string& key, float interval, std::function<void(float)> fn);
    void unscheduleGlobal(const std::string& key);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    class Action* add(class Node* n, std::shared_ptr<class Action> a);
    void removeAll(Node* n);
    void remove(Node* n, class Action* a);
    void removeByTag(Node* n, int tag);
    class Action* getByTag(const Node* n, int tag) const;
    std::size_t count(const Node* n) const;
    void tick(float dt);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace eng
