// Touch dispatch: began is offered to fixed priorities below 0, then to node-bound listeners
// front-most first (the draw order of the running scene), then to fixed priorities above 0.
// Claimers get the rest of their touch. Entries that die during a dispatch are only marked and
// swept afterwards; the list offered is taken before the first call, so listeners added during
// a dispatch hear from the next touch on.
#include "engine/touch.h"

#include "engine/log.h"
#include "engine/node.h"

#include <algorithm>

namespace eng {

struct TouchDispatcher::Entry {
    Ptr<TouchListener> listener;
    Node* node = nullptr; // null: fixed priority
    int priority = 0;
    uint64_t order = 0; // order of adding
    bool live = true;
};

struct TouchDispatcher::Impl {
    using EntryPtr = std::shared_ptr<Entry>;
    std::vector<EntryPtr> before; // fixed priority < 0, sorted by priority then order
    std::vector<EntryPtr> nodes;  // node-bound, in order of adding
    std::vector<EntryPtr> after;  // fixed priority >= 0, sorted by priority then order
    struct Claim {
        int id = 0;
        bool active = false;
        std::vector<EntryPtr> claimers;
    };
    std::vector<Claim> claims;
    std::vector<EntryPtr> offer; // reused: no allocation per touch once warm
    std::vector<EntryPtr> delivery;
    uint64_t nextOrder = 0;
    uint64_t rank = 0; // draw-order ranks grow from touch to touch
    int dispatching = 0;
    bool dirty = false;

    template <class F> void forEach(F&& f) {
        for (auto* list : {&before, &nodes, &after})
            for (auto& e : *list)
                f(*e);
    }

    void kill(Entry& e) {
        if (!e.live) return;
        e.live = false;
        if (e.node) --e.node->touchListeners_;
        e.node = nullptr;
        dirty = true;
    }

    void sweep() {
        for (auto* list : {&before, &nodes, &after})
            list->erase(
                std::remove_if(list->begin(), list->end(), [](const EntryPtr& e) { return !e->live; }),
                list->end());
        dirty = false;
    }

    void endDispatch() {
        if (--dispatching == 0 && dirty) sweep();
    }

    Claim& claimFor(int id) {
        for (auto& c : claims)
            if (c.active && c.id == id) return c;
        for (auto& c : claims) {
            if (!c.active) {
                c.id = id;
                c.active = true;
                c.claimers.clear();
                return c;
            }
        }
        claims.push_back({id, true, {}});
        return claims.back();
    }

    Claim* findClaim(int id) {
        for (auto& c : claims)
            if (c.active && c.id == id) return &c;
        return nullptr;
    }

    void dropClaims() {
        for (auto& c : claims) {
            c.active = false;
            c.claimers.clear();
        }
    }

    // Ranks every node of the tree in drawing order: children below 0, the node, the rest.
    void rankTree(Node* n) {
        const auto& kids = n->getChildren();
        std::size_t i = 0;
        for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i)
            rankTree(kids[i].get());
        n->touchOrder_ = ++rank;
        for (; i < kids.size(); ++i)
            rankTree(kids[i].get());
    }

    // A new entry, or null (and a warning) when the listener is already registered.
    EntryPtr newEntry(Ptr<TouchListener> l) {
        bool known = false;
        forEach([&](Entry& e) { known = known || (e.live && e.listener == l); });
        if (known) {
            log::warn("touch: a listener was added twice; it keeps its first place");
            return nullptr;
        }
        auto e = std::make_shared<Entry>();
        e->listener = std::move(l);
        e->order = ++nextOrder;
        return e;
    }
};

namespace {

bool hears(const TouchDispatcher::Entry& e);

} // namespace

TouchDispatcher::TouchDispatcher() : impl_(std::make_unique<Impl>()) {}

TouchDispatcher::~TouchDispatcher() {
    clear();
}

void TouchDispatcher::addListener(Ptr<TouchListener> l, Node* node) {
    if (!l || !node) return;
    auto e = impl_->newEntry(std::move(l));
    if (!e) return;
    e->node = node;
    ++node->touchListeners_;
    impl_->nodes.push_back(std::move(e));
}

void TouchDispatcher::addListener(Ptr<TouchListener> l, int fixedPriority) {
    if (!l) return;
    auto e = impl_->newEntry(std::move(l));
    if (!e) return;
    e->priority = fixedPriority;
    auto& list = fixedPriority < 0 ? impl_->before : impl_->after;
    // After every entry of the same priority.
    auto at = std::upper_bound(list.begin(), list.end(), fixedPriority,
                               [](int p, const Impl::EntryPtr& x) { return p < x->priority; });
    list.insert(at, std::move(e));
}

void TouchDispatcher::removeListener(TouchListener* l) {
    if (!l) return;
    impl_->forEach([&](Entry& e) {
        if (e.listener.get() == l) impl_->kill(e);
    });
    if (impl_->dispatching == 0 && impl_->dirty) impl_->sweep();
}

void TouchDispatcher::removeListenersFor(Node* node) {
    if (!node) return;
    impl_->forEach([&](Entry& e) {
        if (e.node == node) impl_->kill(e);
    });
    node->touchListeners_ = 0;
    if (impl_->dispatching == 0 && impl_->dirty) impl_->sweep();
}

void TouchDispatcher::touchBegan(Touch& t) {
    if (blocked_) return;
    Impl& m = *impl_;
    // A began for a touch still claimed means its end was lost: its claimers hear it cancelled.
    if (m.findClaim(t.id)) deliver(t, 2);
    std::vector<Impl::EntryPtr> nested;
    auto& offer = m.dispatching ? nested : m.offer;
    offer.clear();
    for (auto& e : m.before)
        if (e->live) offer.push_back(e);
    const std::size_t firstNode = offer.size();
    bool anyNode = false;
    for (auto& e : m.nodes) {
        if (e->live && e->node->isRunning()) {
            offer.push_back(e);
            anyNode = true;
        }
    }
    if (anyNode) {
        if (root_) m.rankTree(root_);
        // Front-most (drawn last) first; listeners of one node in the order they were added.
        std::stable_sort(offer.begin() + static_cast<std::ptrdiff_t>(firstNode), offer.end(),
                         [](const Impl::EntryPtr& a, const Impl::EntryPtr& b) {
                             return a->node->touchOrder_ > b->node->touchOrder_;
                         });
    }
    for (auto& e : m.after)
        if (e->live) offer.push_back(e);

    ++m.dispatching;
    for (std::size_t i = 0; i < offer.size(); ++i) {
        Entry& e = *offer[i];
        if (!hears(e) || !e.listener->onBegan) continue;
        const bool claimed = e.listener->onBegan(t);
        if (!claimed || !e.live) continue;
        m.claimFor(t.id).claimers.push_back(offer[i]);
        if (e.listener->swallow) break;
    }
    offer.clear();
    m.endDispatch();
}

namespace {

bool hears(const TouchDispatcher::Entry& e) {
    return e.live && e.listener->enabled && (!e.node || e.node->isRunning());
}

} // namespace

void TouchDispatcher::touchMoved(Touch& t) {
    deliver(t, 0);
}
void TouchDispatcher::touchEnded(Touch& t) {
    deliver(t, 1);
}
void TouchDispatcher::touchCancelled(Touch& t) {
    deliver(t, 2);
}

void TouchDispatcher::deliver(Touch& t, int phase) {
    if (blocked_) return;
    Impl& m = *impl_;
    Impl::Claim* c = m.findClaim(t.id);
    if (!c) return;
    const bool last = phase != 0;
    // The claimers are taken out first: a callback may start other touches meanwhile.
    std::vector<Impl::EntryPtr> nested;
    auto& list = m.dispatching ? nested : m.delivery;
    list = c->claimers;
    if (last) {
        c->active = false;
        c->claimers.clear();
    }
    ++m.dispatching;
    for (auto& ep : list) {
        Entry& e = *ep;
        if (!hears(e)) continue;
        auto& fn = phase == 0   ? e.listener->onMoved
                   : phase == 1 ? e.listener->onEnded
                                : e.listener->onCancelled;
        if (fn) fn(t);
    }
    list.clear();
    m.endDispatch();
}

void TouchDispatcher::setBlocked(bool b) {
    blocked_ = b;
    if (b) impl_->dropClaims();
}

void TouchDispatcher::clear() {
    Impl& m = *impl_;
    m.forEach([&](Entry& e) { m.kill(e); });
    m.dropClaims();
    // Listeners' callbacks may own nodes: let them go only once no entry points at a node.
    std::vector<Impl::EntryPtr> gone;
    for (auto* list : {&m.before, &m.nodes, &m.after}) {
        for (auto& e : *list)
            gone.push_back(std::move(e));
        list->clear();
    }
    m.dirty = false;
    gone.clear();
}

std::size_t TouchDispatcher::listenerCount() const {
    std::size_t n = 0;
    impl_->forEach([&](Entry& e) { n += e.live ? 1 : 0; });
    return n;
}

} // namespace eng
