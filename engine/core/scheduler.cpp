// The scheduler: per-frame updates and timers in order of scheduling. Entries that die during a
// tick are only marked and are swept after it, so a callback may unschedule itself, reschedule,
// or remove its node without pulling the ground from under the loop.
#include "engine/scheduler.h"

#include "engine/node.h"

#include <algorithm>

namespace eng {

struct ScheduledTimer {
    Node* node = nullptr; // null: a global timer
    std::string key;
    double interval = 0;
    double elapsed = 0;
    int repeat = -1; // firings left after the next one; -1 forever
    std::function<void(float)> fn;
    uint64_t epoch = 0; // frame epoch when scheduled: counts from the next frame
    bool live = true;
};

namespace {
constexpr double kEpsilon = 1e-6;
}

struct Scheduler::Impl {
    struct Update {
        Node* node;
        uint64_t epoch;
        bool live;
    };
    std::vector<Update> updates;
    std::vector<std::unique_ptr<ScheduledTimer>> timers;
    std::vector<ScheduledTimer*> globals; // live global timers
    uint64_t epoch = 0;
    bool dirty = false;

    ScheduledTimer* find(const Node* n, const std::string& key) const {
        const auto& list = n ? n->timers_ : globals;
        for (ScheduledTimer* t : list)
            if (t->key == key) return t;
        return nullptr;
    }

    void kill(ScheduledTimer* t) {
        t->live = false;
        auto& list = t->node ? t->node->timers_ : globals;
        auto it = std::find(list.begin(), list.end(), t);
        if (it != list.end()) list.erase(it);
        dirty = true;
    }

    void add(Node* n, const std::string& key, float interval, int repeat, std::function<void(float)> fn) {
        const double iv = std::max(0.0, static_cast<double>(interval));
        if (ScheduledTimer* t = find(n, key)) {
            t->interval = iv; // the same timer: its elapsed time runs on
            return;
        }
        auto t = std::make_unique<ScheduledTimer>();
        t->node = n;
        t->key = key;
        t->interval = iv;
        t->repeat = repeat < 0 ? -1 : repeat;
        t->fn = std::move(fn);
        t->epoch = epoch;
        (n ? n->timers_ : globals).push_back(t.get());
        timers.push_back(std::move(t));
    }

    void sweep() {
        timers.erase(std::remove_if(timers.begin(), timers.end(), [](const auto& t) { return !t->live; }),
                     timers.end());
        updates.erase(std::remove_if(updates.begin(), updates.end(), [](const Update& u) { return !u.live; }),
                      updates.end());
        dirty = false;
    }
};

Scheduler::Scheduler() : impl_(std::make_unique<Impl>()) {}

Scheduler::~Scheduler() {
    clear();
}

void Scheduler::scheduleUpdate(Node* n) {
    if (!n || n->updateScheduled_) return;
    n->updateScheduled_ = true;
    impl_->updates.push_back({n, impl_->epoch, true});
}

void Scheduler::unscheduleUpdate(Node* n) {
    if (!n || !n->updateScheduled_) return;
    n->updateScheduled_ = false;
    for (auto& u : impl_->updates) {
        if (u.live && u.node == n) {
            u.live = false;
            impl_->dirty = true;
        }
    }
}

void Scheduler::schedule(Node* n, const std::string& key, float interval, int repeat,
                         std::function<void(float)> fn) {
    if (!n || !fn) return;
    impl_->add(n, key, interval, repeat, std::move(fn));
}

void Scheduler::unschedule(Node* n, const std::string& key) {
    if (!n) return;
    if (ScheduledTimer* t = impl_->find(n, key)) impl_->kill(t);
}

void Scheduler::unscheduleAll(Node* n) {
    if (!n) return;
    for (ScheduledTimer* t : n->timers_)
        t->live = false;
    if (!n->timers_.empty()) impl_->dirty = true;
    n->timers_.clear();
    unscheduleUpdate(n);
}

bool Scheduler::isScheduled(const Node* n, const std::string& key) const {
    return n && impl_->find(n, key);
}

void Scheduler::scheduleGlobal(const std::string& key, float interval, std::function<void(float)> fn) {
    if (!fn) return;
    impl_->add(nullptr, key, interval, -1, std::move(fn));
}

void Scheduler::unscheduleGlobal(const std::string& key) {
    if (ScheduledTimer* t = impl_->find(nullptr, key)) impl_->kill(t);
}

void Scheduler::beginFrame() {
    ++impl_->epoch;
}

void Scheduler::tick(double dt) {
    Impl& m = *impl_;
    const float fdt = static_cast<float>(dt);
    // What is scheduled during the tick is appended and waits for the next frame.
    const std::size_t updates = m.updates.size();
    for (std::size_t i = 0; i < updates; ++i) {
        const Impl::Update u = m.updates[i];
        if (!u.live || u.epoch >= m.epoch || !u.node->running_) continue;
        u.node->update(fdt);
    }
    const std::size_t timers = m.timers.size();
    for (std::size_t i = 0; i < timers; ++i) {
        ScheduledTimer* t = m.timers[i].get(); // heap-allocated: stays put while the list grows
        if (!t->live || t->epoch >= m.epoch) continue;
        if (t->node && !t->node->running_) continue;
        t->elapsed += dt;
        if (t->elapsed < t->interval - kEpsilon) continue;
        const float passed = static_cast<float>(t->elapsed);
        t->elapsed = 0;
        if (t->repeat == 0)
            m.kill(t); // its last firing: rescheduling the key makes a new timer
        else if (t->repeat > 0)
            --t->repeat;
        t->fn(passed);
    }
    if (m.dirty) m.sweep();
}

void Scheduler::clear() {
    Impl& m = *impl_;
    for (auto& u : m.updates)
        if (u.live) u.node->updateScheduled_ = false;
    for (auto& t : m.timers)
        if (t->live && t->node) t->node->timers_.clear();
    // Callbacks may own nodes: release them only once no node points here.
    auto gone = std::move(m.timers);
    m.timers.clear();
    m.updates.clear();
    m.globals.clear();
    m.dirty = false;
    gone.clear();
}

std::size_t Scheduler::timerCount() const {
    std::size_t n = 0;
    for (auto& t : impl_->timers)
        n += t->live ? 1 : 0;
    return n;
}

std::size_t Scheduler::updateCount() const {
    std::size_t n = 0;
    for (auto& u : impl_->updates)
        n += u.live ? 1 : 0;
    return n;
}

} // namespace eng
