// The node tree: children in draw order, geometry and transforms, look, and the running state.
#include "engine/node.h"

#include "core/live_director.h"
#include "engine/action.h"
#include "engine/log.h"
#include "engine/scheduler.h"

#include <algorithm>
#include <numbers>

namespace eng {

namespace {

// Order of arrival of children: one counter for the engine, so that ties break the same way
// whatever the parent.
uint64_t nextArrival() {
    // engine() aborts when there is none, so inserting or reordering children needs an existing
    // engine.
    return engine().nextArrival();
}

} // namespace

Node::Node() = default;

// Children can outlive this node when someone else holds them, so their back pointers are cleared
// first. Then whatever the scheduler, the actions and the touch dispatcher hold for this node is
// dropped, since they would be left with a dead pointer. A node with nothing registered skips the
// director altogether.
Node::~Node() {
    for (auto& c : children_)
        if (c) c->parent_ = nullptr;
    if (!updateScheduled_ && timers_.empty() && actions_.empty() && touchListeners_ == 0) return;
    Director* d = liveDirector();
    if (!d) return;
    if (updateScheduled_ || !timers_.empty()) d->scheduler().unscheduleAll(this);
    if (!actions_.empty()) d->actions().discard(this);
    if (touchListeners_ > 0) d->touches().removeListenersFor(this);
}

// --- tree ---

void Node::addChild(Ptr<Node> child) {
    // Read first: in a single call, the move could empty child before its z is evaluated.
    const int z = child ? child->localZ_ : 0;
    addChild(std::move(child), z);
}

void Node::addChild(Ptr<Node> child, int localZ, int tag) {
    Node* raw = child.get();
    addChild(std::move(child), localZ);
    // The tag is set after the add, so a child entering a running parent still sees its old tag in
    // onEnter.
    if (raw && raw->parent_ == this) raw->tag_ = tag;
}

void Node::addChild(Ptr<Node> child, int localZ) {
    if (!child) {
        log::warn("addChild: no node given to the {} node", kind());
        return;
    }
    if (child->parent_) {
        log::error("addChild: the {} node already has a parent", child->kind());
        return;
    }
    // The walk begins at this node, so adding a node to itself is refused as well. A cycle would
    // make every walk up the parents endless.
    for (const Node* p = this; p; p = p->parent_) {
        if (p == child.get()) {
            log::error("addChild: a {} node cannot become a child of its own subtree", child->kind());
            return;
        }
    }
    Node* raw = child.get();
    raw->localZ_ = localZ;
    raw->parent_ = this;
    insertSorted(std::move(child));
    // Entered only once it is in the list with its parent set, so onEnter can use both. Under a
    // parent that is not running, the child enters later, with the parent.
    if (running_) raw->onEnter();
}

void Node::insertSorted(Ptr<Node> child) {
    child->arrival_ = nextArrival();
    // The newest arrival goes after every child of the same z.
    auto at = std::upper_bound(children_.begin(), children_.end(), child->localZ_,
                               [](int z, const Ptr<Node>& c) { return z < c->localZ_; });
    children_.insert(at, std::move(child));
}

void Node::removeFromParent() {
    if (parent_) parent_->removeChild(this);
}

void Node::removeChild(Node* child) {
    if (!child || child->parent_ != this) return;
    // Exit and cleanup come while the child is still attached, so its onExit can reach the parent
    // and the rest of the tree.
    if (child->running_) child->onExit();
    child->cleanup();
    // onExit may have changed the children: look the child up again.
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const Ptr<Node>& c) { return c.get() == child; });
    if (it == children_.end()) return;
    // Moved out before the erase, which would otherwise drop what may be the last reference.
    Ptr<Node> keep = std::move(*it);
    children_.erase(it);
    keep->parent_ = nullptr;
    // Kept alive to the end of the frame: the caller may be one of its own callbacks.
    if (Director* d = liveDirector()) d->releaseLater(std::move(keep));
}

void Node::removeChildByTag(int tag) {
    if (Node* c = getChildByTag(tag)) removeChild(c);
}

void Node::removeAllChildren() {
    // removeChild changes children_, so the loop walks a copy. If one child's onExit removes a
    // sibling, the director holds that sibling until the end of the frame, and removeChild then
    // skips it because its parent is gone.
    std::vector<Node*> kids;
    kids.reserve(children_.size());
    for (auto& c : children_)
        kids.push_back(c.get());
    for (Node* c : kids)
        removeChild(c);
}

// Looks at direct children only. Tags need not be unique: the first match in draw order, the
// back-most, wins.
Node* Node::getChildByTag(int tag) const {
    for (auto& c : children_)
        if (c->tag_ == tag) return c.get();
    return nullptr;
}

std::vector<Node*> Node::sortedChildren() const {
    std::vector<Node*> out;
    out.reserve(children_.size());
    for (auto& c : children_)
        out.push_back(c.get());
    return out;
}

// The child stays attached and running throughout, with no onExit or onEnter. It gets a new
// arrival number, so even with an unchanged z it moves in front of its equals.
void Node::reorderChild(Node* child, int localZ) {
    if (!child || child->parent_ != this) return;
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const Ptr<Node>& c) { return c.get() == child; });
    if (it == children_.end()) return;
    Ptr<Node> keep = std::move(*it);
    children_.erase(it);
    keep->localZ_ = localZ;
    insertSorted(std::move(keep));
}

// Gives the listed children one z and fresh arrivals in the order of the list, then sorts once.
// With A, B, C all at z 0, passing {C, A} and 0 yields B, C, A: B keeps its older arrival. Nulls
// and children of other nodes are skipped, and a child listed twice takes its last place.
void Node::reorderChildren(std::span<Node* const> inOrder, int localZ) {
    bool changed = false;
    for (Node* child : inOrder) {
        if (!child || child->parent_ != this) continue;
        child->localZ_ = localZ;
        child->arrival_ = nextArrival();
        changed = true;
    }
    // Children are kept by z, then arrival; every arrival is unique, so the order is total.
    if (changed)
        std::sort(children_.begin(), children_.end(), [](const Ptr<Node>& a, const Ptr<Node>& b) {
            return a->localZ_ != b->localZ_ ? a->localZ_ < b->localZ_ : a->arrival_ < b->arrival_;
        });
}

void Node::setLocalZOrder(int z) {
    // An equal z changes nothing here, unlike reorderChild, which would bring the node in front of
    // its equals.
    if (z == localZ_) return;
    if (parent_)
        parent_->reorderChild(this, z);
    else
        localZ_ = z;
}

// --- geometry ---

void Node::setPosition(Vec2 p) {
    if (p == position_) return;
    position_ = p;
    transformChanged();
}

void Node::setAnchorPoint(Vec2 a) {
    if (a == anchor_) return;
    anchor_ = a;
    transformChanged();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    if (ignore == ignoreAnchor_) return;
    ignoreAnchor_ = ignore;
    transformChanged();
}

void Node::setContentSize(Size s) {
    if (s == contentSize_) return;
    contentSize_ = s;
    // The anchor is a fraction of the size, so a new size shifts the transform too.
    transformChanged();
    onContentSizeChanged();
}

void Node::setScale(float sx, float sy) {
    if (sx == scaleX_ && sy == scaleY_) return;
    scaleX_ = sx;
    scaleY_ = sy;
    transformChanged();
}

void Node::setRotation(float degreesClockwise) {
    if (degreesClockwise == rotation_) return;
    rotation_ = degreesClockwise;
    transformChanged();
}

// Returns the cached matrix until a setter marks it dirty. At 90 degrees and scale 1, a = 0, b =
// -1, c = 1 and d = 0, so the point (1, 0) turns to (0, -1), which is clockwise with y up.
Affine Node::nodeToParentTransform() const {
    if (!transformDirty_) return localTransform_;
    // Scale, then rotate clockwise (y up), both about the anchor point.
    float cs = 1, sn = 0;
    if (rotation_ != 0) {
        const double rad = static_cast<double>(rotation_) * std::numbers::pi / 180.0;
        cs = static_cast<float>(std::cos(rad));
        sn = static_cast<float>(std::sin(rad));
    }
    Affine m;
    m.a = scaleX_ * cs;
    m.b = -scaleX_ * sn;
    m.c = scaleY_ * sn;
    m.d = scaleY_ * cs;
    const Vec2 anchorPts{anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
    // The anchor lands on the position, or, when ignored, the lower-left corner does.
    const Vec2 to = ignoreAnchor_ ? position_ + anchorPts : position_;
    // The translation is whatever brings the scaled and rotated anchor to its target. For size 100
    // x 50, anchor (0.5, 0.5), scale 2 and position (10, 20), the anchor point is (50, 25), so tx
    // = 10 - 100 = -90 and ty = 20 - 50 = -30.
    m.tx = to.x - (m.a * anchorPts.x + m.c * anchorPts.y);
    m.ty = to.y - (m.b * anchorPts.x + m.d * anchorPts.y);
    localTransform_ = m;
    transformDirty_ = false;
    return m;
}

// Each parent multiplies from the left, so the node's own transform is applied first and the
// root's last.
Affine Node::nodeToWorldTransform() const {
    Affine m = nodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_)
        m = p->nodeToParentTransform() * m;
    return m;
}

Affine Node::worldToNodeTransform() const {
    return nodeToWorldTransform().inverse();
}

Vec2 Node::convertToNodeSpace(Vec2 world) const {
    return worldToNodeTransform().apply(world);
}

Vec2 Node::convertToWorldSpace(Vec2 local) const {
    return nodeToWorldTransform().apply(local);
}

// In the parent's space, and from this node's own size: children that reach beyond it are not
// counted.
Rect Node::getBoundingBox() const {
    return nodeToParentTransform().applyRect({0, 0, contentSize_.width, contentSize_.height});
}

Rect Node::worldBoundingBox() const {
    return nodeToWorldTransform().applyRect({0, 0, contentSize_.width, contentSize_.height});
}

// The point is taken into the node's own space, so a rotated node is tested against its real
// rectangle, not the box around it. All four edges count as inside.
bool Node::containsWorldPoint(Vec2 world) const {
    const Vec2 local = convertToNodeSpace(world);
    return local.x >= 0 && local.y >= 0 && local.x <= contentSize_.width && local.y <= contentSize_.height;
}

// --- look ---

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_) return false;
    return true;
}

void Node::setOpacity(uint8_t o) {
    opacity_ = o;
}

// The parent's flag decides, not the node's own. The recursion stops at the first ancestor whose
// parent does not cascade.
uint8_t Node::getDisplayedOpacity() const {
    if (!parent_ || !parent_->cascadeOpacity_) return opacity_;
    return mulByte(opacity_, parent_->getDisplayedOpacity());
}

void Node::setColor(Color3B c) {
    color_ = c;
}

Color3B Node::getDisplayedColor() const {
    if (!parent_ || !parent_->cascadeColor_) return color_;
    const Color3B p = parent_->getDisplayedColor();
    return mulColor(color_, p);
}

// --- life ---

void Node::onEnter() {
    // Set before the children enter, so a child added by one of their onEnter calls enters at once
    // through addChild; the running check below then keeps it from entering twice.
    running_ = true;
    if (children_.empty()) return;
    // A child's onEnter may add or remove siblings: walk a copy and re-check each one.
    const std::vector<Ptr<Node>> kids = children_;
    // If a child's onEnter makes this node exit, the remaining children must stay out.
    for (auto& c : kids)
        if (running_ && c->parent_ == this && !c->running_) c->onEnter();
}

// Children exit before their parent, which still counts as running meanwhile. The copy keeps each
// of them alive even if an onExit removes siblings.
void Node::onExit() {
    if (!children_.empty()) {
        const std::vector<Ptr<Node>> kids = children_;
        for (auto& c : kids)
            if (c->parent_ == this && c->running_) c->onExit();
    }
    running_ = false;
}

// Drops the timers and actions of the whole subtree but leaves the tree itself intact. Touch
// listeners are not handled here; the destructor removes those.
void Node::cleanup() {
    if (updateScheduled_ || !timers_.empty() || !actions_.empty()) {
        if (Director* d = liveDirector()) {
            if (updateScheduled_ || !timers_.empty()) d->scheduler().unscheduleAll(this);
            if (!actions_.empty()) d->actions().removeAll(this);
        }
    }
    // By index, with the size read again each round, so a change to the list during cleanup does
    // not break an iterator.
    for (std::size_t i = 0; i < children_.size(); ++i)
        children_[i]->cleanup();
}

// --- scheduling ---

namespace {

// Used where work is being started, so that a missing engine is logged. The calls that cancel work
// use liveDirector() and stay silent.
Director* directorFor(const char* what, const Node& n) {
    Director* d = liveDirector();
    if (!d) log::error("{}: no engine for the {} node", what, n.kind());
    return d;
}

} // namespace

void Node::scheduleUpdate() {
    if (Director* d = directorFor("scheduleUpdate", *this)) d->scheduler().scheduleUpdate(this);
}

void Node::unscheduleUpdate() {
    if (!updateScheduled_) return;
    if (Director* d = liveDirector()) d->scheduler().unscheduleUpdate(this);
}

// Makes the same scheduler call as scheduleOnce, with -1 in place of 0 as the fourth argument.
// Both go by node and key, so unschedule takes the key of either.
void Node::schedule(const std::string& key, float interval, std::function<void(float)> fn) {
    if (Director* d = directorFor("schedule", *this))
        d->scheduler().schedule(this, key, interval, -1, std::move(fn));
}

void Node::scheduleOnce(const std::string& key, float delay, std::function<void(float)> fn) {
    if (Director* d = directorFor("scheduleOnce", *this))
        d->scheduler().schedule(this, key, delay, 0, std::move(fn));
}

void Node::unschedule(const std::string& key) {
    if (timers_.empty()) return;
    if (Director* d = liveDirector()) d->scheduler().unschedule(this, key);
}

bool Node::isScheduled(const std::string& key) const {
    if (timers_.empty()) return false;
    Director* d = liveDirector();
    return d && d->scheduler().isScheduled(this, key);
}

void Node::unscheduleAllCallbacks() {
    if (!updateScheduled_ && timers_.empty()) return;
    if (Director* d = liveDirector()) d->scheduler().unscheduleAll(this);
}

// --- actions ---

Action* Node::runAction(Ptr<Action> action) {
    // Null comes back both for a null action and when there is no director, so callers must check
    // before using the result.
    if (!action) return nullptr;
    Director* d = directorFor("runAction", *this);
    return d ? d->actions().add(this, std::move(action)) : nullptr;
}

void Node::stopAllActions() {
    if (actions_.empty()) return;
    if (Director* d = liveDirector()) d->actions().removeAll(this);
}

void Node::stopAction(Action* action) {
    if (!action || actions_.empty()) return;
    if (Director* d = liveDirector()) d->actions().remove(this, action);
}

void Node::stopActionsByTag(int tag) {
    if (actions_.empty()) return;
    if (Director* d = liveDirector()) d->actions().removeByTag(this, tag);
}

Action* Node::getActionByTag(int tag) const {
    for (Action* a : actions_)
        if (a->getTag() == tag) return a;
    return nullptr;
}

std::size_t Node::getNumberOfRunningActions() const {
    return actions_.size();
}

// --- drawing ---

DrawState Node::drawStateFrom(const DrawState& parent) const {
    DrawState s;
    s.transform = parent.transform * nodeToParentTransform();
    const float own = static_cast<float>(opacity_) / 255.0f;
    s.opacity = parent_ && parent_->cascadeOpacity_ ? own * parent.opacity : own;
    if (parent_ && parent_->cascadeColor_)
        s.color = mulColor(color_, parent.color);
    else
        s.color = color_;
    return s;
}

// An invisible node hides its whole subtree. Since children are sorted by z, one pass suffices:
// those below 0 are drawn behind this node, the others over it. The count is taken once, so draw
// and the children's visits must not add or remove children here.
void Node::visit(Renderer& r, const DrawState& parent) {
    if (!visible_) return;
    const DrawState s = drawStateFrom(parent);
    std::size_t i = 0;
    const std::size_t n = children_.size();
    for (; i < n && children_[i]->localZ_ < 0; ++i)
        children_[i]->visit(r, s);
    draw(r, s);
    for (; i < n; ++i)
        children_[i]->visit(r, s);
}

namespace {

// Appends the drawn nodes of the subtree that hold `world`, in drawing order (back-most first).
void collectAt(Node& n, Vec2 world, std::vector<Node*>& out) {
    // Follows the same order as visit, so hits match the picture.
    if (!n.isVisible()) return;
    const auto& kids = n.getChildren();
    std::size_t i = 0;
    for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i)
        collectAt(*kids[i], world, out);
    const Size& size = n.getContentSize();
    // A node without a size is never a hit itself, but its children are still tested, as are
    // children lying outside their parent's rectangle.
    if (size.width > 0 && size.height > 0 && n.containsWorldPoint(world)) out.push_back(&n);
    for (; i < kids.size(); ++i)
        collectAt(*kids[i], world, out);
}

} // namespace

// The reversal puts the front-most node first. Visibility is checked from root downwards, so a
// hidden ancestor of root has no effect.
std::vector<Node*> nodesAt(Node& root, Vec2 world) {
    std::vector<Node*> out;
    collectAt(root, world, out);
    std::reverse(out.begin(), out.end());
    return out;
}

} // namespace eng
