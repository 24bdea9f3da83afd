// The action manager: runs every action in the order it was run. Entries are only marked dead
// while a frame steps them and are swept after it, so an action stopped by its own callback (or
// whose node is removed meanwhile) stays alive until its step returns.
#include "engine/action.h"
#include "engine/node.h"
#include "engine/scheduler.h"

#include <algorithm>

namespace eng {

struct ActionManager::Impl {
    struct Entry {
        Ptr<Action> action;
        uint32_t run;    // the action's run when added: a later run makes this entry stale
        uint64_t epoch;  // frame epoch when added: first stepped in a later frame
        double time = 0; // since its first step, in double so that frames add up exactly
    };
    std::vector<Entry> entries;
    uint64_t epoch = 0;
    bool ticking = false;
    bool dirty = false;

    static bool live(const Entry& e) { return e.action->owner_ && e.action->run_ == e.run; }

    void sweep() {
        entries.erase(std::remove_if(entries.begin(), entries.end(), [](const Entry& e) { return !live(e); }),
                      entries.end());
        dirty = false;
    }
};

ActionManager::ActionManager() : impl_(std::make_unique<Impl>()) {}

ActionManager::~ActionManager() {
    clear();
}

Action* ActionManager::add(Node* n, std::shared_ptr<Action> a) {
    if (!n || !a) return nullptr;
    if (a->owner_) {
        // Already running (here or on another node): run a copy of it.
        const int tag = a->getTag();
        a = a->clone();
        a->setTag(tag);
    }
    a->owner_ = n;
    ++a->run_;
    a->started_ = false;
    n->actions_.push_back(a.get());
    Action* raw = a.get();
    impl_->entries.push_back({std::move(a), raw->run_, impl_->epoch, 0});
    return raw;
}

void ActionManager::remove(Node* n, Action* a) {
    if (!n || !a) return;
    // Looked up before it is touched: a pointer kept from runAction may be to a finished action.
    auto& list = n->actions_;
    auto it = std::find(list.begin(), list.end(), a);
    if (it == list.end()) return;
    list.erase(it);
    // The entry keeps the action alive until the next sweep, through stop() and beyond.
    a->owner_ = nullptr;
    impl_->dirty = true;
    if (a->started_) {
        a->started_ = false;
        a->stop();
    }
}

void ActionManager::removeAll(Node* n) {
    while (n && !n->actions_.empty())
        remove(n, n->actions_.front());
}

void ActionManager::discard(Node* n) {
    if (!n) return;
    for (Action* a : n->actions_) {
        a->owner_ = nullptr;
        a->started_ = false;
    }
    n->actions_.clear();
    impl_->dirty = true;
}

void ActionManager::removeByTag(Node* n, int tag) {
    while (Action* a = getByTag(n, tag))
        remove(n, a);
}

Action* ActionManager::getByTag(const Node* n, int tag) const {
    return n ? n->getActionByTag(tag) : nullptr;
}

std::size_t ActionManager::count(const Node* n) const {
    return n ? n->actions_.size() : 0;
}

void ActionManager::beginFrame() {
    ++impl_->epoch;
}

void ActionManager::tick(double dt) {
    Impl& m = *impl_;
    m.ticking = true;
    // Actions run during this tick are appended and wait for the next frame.
    const std::size_t count = m.entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (!Impl::live(m.entries[i]) || m.entries[i].epoch >= m.epoch) continue;
        Action* a = m.entries[i].action.get();
        const uint32_t run = m.entries[i].run;
        Node* n = a->owner_;
        if (!n->running_) continue;
        if (!a->started_) {
            a->started_ = true;
            a->start(n);
            if (a->owner_ != n || a->run_ != run) continue;
        }
        m.entries[i].time += dt;
        a->advanceTo(m.entries[i].time);
        if (a->owner_ == n && a->run_ == run && a->isDone()) remove(n, a);
    }
    m.ticking = false;
    if (m.dirty) m.sweep();
}

void ActionManager::clear() {
    // Forget every node first, then let the actions go: an action's captures may own nodes
    // whose destructors would otherwise look for these entries.
    std::vector<Impl::Entry> gone;
    gone.swap(impl_->entries);
    for (auto& e : gone) {
        if (!Impl::live(e)) continue;
        e.action->owner_->actions_.clear();
        e.action->owner_ = nullptr;
        e.action->started_ = false;
    }
    impl_->dirty = false;
}

std::size_t ActionManager::size() const {
    std::size_t live = 0;
    for (auto& e : impl_->entries)
        live += Impl::live(e) ? 1 : 0;
    return live;
}

} // namespace eng
