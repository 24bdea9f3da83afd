#pragma once
// Per-frame updates and timers, keyed by (node, key). Timers fire on the first frame at which at
// least interval - 1e-6 s have passed since they were scheduled or last fired. Anything scheduled
// during a frame starts counting in the next one; callbacks of nodes that are not running are
// skipped (their time does not run on).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace eng {

class Node;
class Action;

class Scheduler {
public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    void scheduleUpdate(Node* n);
    void unscheduleUpdate(Node* n);
    // repeat: -1 forever, 0 once, n: n + 1 times. Scheduling a key the node already has only
    // changes its interval (its elapsed time runs on; the callback stays).
    void schedule(Node* n, const std::string& key, float interval, int repeat, std::function<void(float)> fn);
    void unschedule(Node* n, const std::string& key);
    // Timers and the per-frame update of the node.
    void unscheduleAll(Node* n);
    bool isScheduled(const Node* n, const std::string& key) const;
    // The director calls this at the start of every frame: what was scheduled before it runs in
    // this frame's tick, what is scheduled after it waits for the next frame.
    void beginFrame();
    // Runs one frame of callbacks: per-frame updates first, then timers, each in order of
    // scheduling.
    void tick(double dt);
    // Free functions not bound to a node (engine services); they always run.
    void scheduleGlobal(const std::string& key, float interval, std::function<void(float)> fn);
    void unscheduleGlobal(const std::string& key);
    // Forgets everything (engine teardown).
    void clear();
    // Live timers and updates (diagnostics and tests).
    std::size_t timerCount() const;
    std::size_t updateCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Runs actions in order of running. An action run during a frame takes its first step in the next.
class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Returns the action that runs: `a` itself, or a copy when `a` already runs somewhere.
    Action* add(Node* n, std::shared_ptr<Action> a);
    // Stops the node's actions (their stop() runs).
    void removeAll(Node* n);
    // Drops the node's actions without stopping them: the node is being destroyed.
    void discard(Node* n);
    void remove(Node* n, Action* a);
    void removeByTag(Node* n, int tag);
    Action* getByTag(const Node* n, int tag) const;
    std::size_t count(const Node* n) const;
    // See Scheduler::beginFrame.
    void beginFrame();
    void tick(double dt);
    // Forgets every action without stopping it (engine teardown).
    void clear();
    // Actions in the manager (diagnostics and tests).
    std::size_t size() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace eng
