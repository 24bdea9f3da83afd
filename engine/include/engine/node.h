#pragma once
// The node tree: every drawable thing is a Node owned by its parent.
#include "engine/ref.h"
#include "engine/types.h"

#include <functional>
#include <span>
#include <string>
#include <vector>

namespace eng {

class Action;
class Renderer;
class Texture;
struct ScheduledTimer;

struct DrawState {
    Affine transform;          // node space to design space
    float opacity = 1.0f;      // displayed opacity 0..1
    Color3B color;             // displayed colour
};

class Node : public std::enable_shared_from_this<Node> {
public:
    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    static Ptr<Node> create() { return make<Node>(); }
    virtual bool init() { return true; }
    // Class name for dumps and diagnostics.
    virtual const char* kind() const { return "Node"; }

    // --- tree ---
    void addChild(Ptr<Node> child);
    void addChild(Ptr<Node> child, int localZ);
    void addChild(Ptr<Node> child, int localZ, int tag);
    void removeFromParent();
    void removeChild(Node* child);
    void removeChildByTag(int tag);
    void removeAllChildren();
    Node* getChildByTag(int tag) const;
    Node* getParent() const { return parent_; }
    const std::vector<Ptr<Node>>& getChildren() const { return children_; }
    std::size_t getChildrenCount() const { return children_.size(); }
    // Children sorted for drawing: ascending z, equal z in order of arrival. getChildren() is
    // kept in this order too.
    std::vector<Node*> sortedChildren() const;
    // Gives the child a new z; it counts as a new arrival among its equals (drawn after them).
    void reorderChild(Node* child, int localZ);
    // The same as reorderChild of each listed child in turn (the last listed ends up drawn last
    // among its equals), in one sort of the children rather than one search each. Nodes that are
    // not children of this node are skipped.
    void reorderChildren(std::span<Node* const> inOrder, int localZ);
    // Same as the parent's reorderChild when the z changes; nothing when it stays.
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZ_; }
    uint64_t arrivalOrder() const { return arrival_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& getName() const { return name_; }
    Ptr<Node> self() { return shared_from_this(); }
    Weak<Node> weak() { return weak_from_this(); }

    // --- geometry ---
    void setPosition(Vec2 p);
    void setPosition(float x, float y) { setPosition(Vec2{x, y}); }
    const Vec2& getPosition() const { return position_; }
    void setPositionX(float x) { setPosition({x, position_.y}); }
    void setPositionY(float y) { setPosition({position_.x, y}); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    virtual void setAnchorPoint(Vec2 a);
    const Vec2& getAnchorPoint() const { return anchor_; }
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }
    virtual void setContentSize(Size s);
    const Size& getContentSize() const { return contentSize_; }
    void setScale(float s) { setScale(s, s); }
    void setScale(float sx, float sy);
    void setScaleX(float sx) { setScale(sx, scaleY_); }
    void setScaleY(float sy) { setScale(scaleX_, sy); }
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    void setRotation(float degreesClockwise);
    float getRotation() const { return rotation_; }

    Affine nodeToParentTransform() const;
    Affine nodeToWorldTransform() const;
    Affine worldToNodeTransform() const;
    Vec2 convertToNodeSpace(Vec2 world) const;
    Vec2 convertToWorldSpace(Vec2 local) const;
    // Box in the parent's space; box in design space.
    Rect getBoundingBox() const;
    Rect worldBoundingBox() const;
    // Whether the design-space point lies inside the node's box (its content size), transformed
    // by the node's scale, rotation and position and those of its ancestors.
    bool containsWorldPoint(Vec2 world) const;

    // --- look ---
    virtual void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }
    // True when this node and every ancestor is visible.
    bool isVisibleInTree() const;
    virtual void setOpacity(uint8_t o);
    uint8_t getOpacity() const { return opacity_; }
    uint8_t getDisplayedOpacity() const;
    virtual void setColor(Color3B c);
    const Color3B& getColor() const { return color_; }
    Color3B getDisplayedColor() const;
    void setCascadeOpacityEnabled(bool on) { cascadeOpacity_ = on; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeColorEnabled(bool on) { cascadeColor_ = on; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }

    // --- life ---
    bool isRunning() const { return running_; }
    // Hooks: overriders call the base so that children and listeners follow. The base onEnter
    // marks the node running, then enters the children; the base onExit exits the children, then
    // marks the node stopped.
    virtual void onEnter();
    virtual void onExit();

    // --- scheduling (runs only while the node runs; removal stops it) ---
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float /*dt*/) {}
    // A timer keyed by this node and `key`: scheduling an existing key only changes its interval.
    void schedule(const std::string& key, float interval, std::function<void(float)> fn);
    void scheduleOnce(const std::string& key, float delay, std::function<void(float)> fn);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();

    // --- actions ---
    Action* runAction(Ptr<Action> action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

    // --- drawing ---
    // Draws the subtree: children with negative z, this node, the rest. Skips an invisible
    // subtree.
    virtual void visit(Renderer& r, const DrawState& parent);
    // This node's state for drawing, from its parent's: transform, cascaded opacity and colour.
    DrawState drawStateFrom(const DrawState& parent) const;
    // Draws this node alone with its state (transform, displayed opacity and colour).
    virtual void draw(Renderer& /*r*/, const DrawState& /*s*/) {}

protected:
    // Called after the content size changed (labels and widgets re-layout on size).
    virtual void onContentSizeChanged() {}

private:
    friend class Director;
    friend class Scheduler;
    friend class ActionManager;
    friend class TouchDispatcher;
    void setParent(Node* p) { parent_ = p; }
    // Puts a child at its place in draw order (after its equals).
    void insertSorted(Ptr<Node> child);
    // Stops the timers, updates and actions of this node and its subtree.
    void cleanup();
    void transformChanged() { transformDirty_ = true; }

    Node* parent_ = nullptr;
    std::vector<Ptr<Node>> children_;
    int localZ_ = 0;
    uint64_t arrival_ = 0;
    int tag_ = -1;
    std::string name_;
    Vec2 position_;
    Vec2 anchor_;
    bool ignoreAnchor_ = false;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    bool visible_ = true;
    uint8_t opacity_ = 255;
    Color3B color_;
    bool cascadeOpacity_ = false;
    bool cascadeColor_ = false;
    bool running_ = false;
    mutable bool transformDirty_ = true;
    mutable Affine localTransform_;
    // Bookkeeping of the scheduler, action manager and touch dispatcher, so that per-node work
    // never searches the whole list.
    std::vector<Action*> actions_;            // running on this node, in order of running
    std::vector<ScheduledTimer*> timers_;      // live timers of this node
    bool updateScheduled_ = false;
    int touchListeners_ = 0;                   // node-bound listeners
    uint64_t touchOrder_ = 0;                  // draw-order rank at the last touch began
};

// The nodes of the subtree of `root` (root included) that are drawn and whose box contains the
// design-space point, front-most (drawn last) first: what a viewer sees stacked at that point.
// Invisible subtrees are left out, as drawing skips them; so are nodes of no size.
std::vector<Node*> nodesAt(Node& root, Vec2 world);

// A scene: the root of a screen. Anchor (0.5, 0.5) ignored for positioning; size of the design.
class Scene : public Node {
public:
    static Ptr<Scene> create() { return make<Scene>(); }
    bool init() override;
    const char* kind() const override { return "Scene"; }
};

// A layer: a full-screen container. Anchor (0.5, 0.5) ignored for positioning.
class Layer : public Node {
public:
    static Ptr<Layer> create() { return make<Layer>(); }
    bool init() override;
    const char* kind() const override { return "Layer"; }
};

// A flat colour rectangle (default: the whole design size).
class LayerColor : public Layer {
public:
    static Ptr<LayerColor> create(Color4B c);
    static Ptr<LayerColor> create(Color4B c, float w, float h);
    bool initWith(Color4B c, float w, float h);
    const char* kind() const override { return "LayerColor"; }
    void draw(Renderer& r, const DrawState& s) override;
};

// A picture. A missing or unreadable picture gives an empty sprite and one warning line.
class Sprite : public Node {
public:
    static Ptr<Sprite> create();                          // empty
    static Ptr<Sprite> create(const std::string& path);   // asset path, e.g. "Images/btn.png"
    bool init() override;
    bool initWithFile(const std::string& path);
    const char* kind() const override { return "Sprite"; }
    // Changes the picture; the content size follows it (and the texture rect resets to all of it).
    void setTexture(const std::string& path);
    const std::string& getTexturePath() const { return path_; }
    const Ptr<Texture>& texture() const { return texture_; }
    void setFlippedX(bool f) { flipX_ = f; }
    bool isFlippedX() const { return flipX_; }
    void setFlippedY(bool f) { flipY_ = f; }
    bool isFlippedY() const { return flipY_; }
    // Sub-rectangle of the picture to show, in picture pixels (y down); empty = whole picture.
    void setTextureRect(const Rect& r);
    const Rect& getTextureRect() const { return texRect_; }
    void draw(Renderer& r, const DrawState& s) override;

private:
    std::string path_;
    Ptr<Texture> texture_;
    Rect texRect_;
    bool flipX_ = false, flipY_ = false;
};

} // namespace eng
