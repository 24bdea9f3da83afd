#pragma once
// Checks of a screen's layout as a player meets it: what lies inside the 640 x 1136 design area,
// what is seen in front at a point, whether text fits the plate it is written on, and whether a
// finger on a button reaches that button. They look at the drawn result (boxes under the whole
// transform, draw order, the engine's own hit tests), never at the positions, z orders or tags a
// screen happens to set, so that a layout may change freely while it stays usable.
#include "engine/engine.h"
#include "engine/label.h"
#include "engine/menu.h"
#include "engine/node.h"
#include "engine/widgets.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace game_test::layout {

inline const eng::Rect kDesignArea{0, 0, 640, 1136};

inline std::string describe(const eng::Rect& r) {
    std::ostringstream out;
    out << "[" << r.minX() << ".." << r.maxX() << " x " << r.minY() << ".." << r.maxY() << "]";
    return out.str();
}

inline std::string describe(const eng::Node* n) {
    if (!n) return "(none)";
    std::string what = n->kind();
    if (auto* s = dynamic_cast<const eng::Sprite*>(n)) what += " " + s->getTexturePath();
    if (auto* l = dynamic_cast<const eng::Label*>(n)) what += " \"" + l->getString() + "\"";
    if (!n->getName().empty()) what += " '" + n->getName() + "'";
    return what + " " + describe(n->worldBoundingBox());
}

inline eng::Vec2 centreOf(const eng::Node& n) {
    const eng::Rect box = n.worldBoundingBox();
    return {box.midX(), box.midY()};
}

// Within half a design unit: boxes of scaled pictures round.
inline bool within(const eng::Rect& inner, const eng::Rect& outer) {
    constexpr float slack = 0.5f;
    return inner.minX() >= outer.minX() - slack && inner.maxX() <= outer.maxX() + slack &&
           inner.minY() >= outer.minY() - slack && inner.maxY() <= outer.maxY() + slack;
}

inline bool isWithin(const eng::Node* n, const eng::Node* ancestor) {
    for (; n; n = n->getParent())
        if (n == ancestor) return true;
    return false;
}

// The box the letters of `label` cover in design space, outline included (its text, not the box
// it was given).
inline eng::Rect textBox(eng::Label& label) {
    const eng::Affine toWorld = label.nodeToWorldTransform();
    const float outline = label.font().outline;
    bool any = false;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (int i = 0; i < label.getStringLength(); ++i) {
        const eng::Rect cell = label.letterBox(i);
        if (cell.size.width <= 0 || cell.size.height <= 0) continue; // a line break
        const eng::Rect r = toWorld.applyRect(cell);
        x0 = any ? std::min(x0, r.minX()) : r.minX();
        y0 = any ? std::min(y0, r.minY()) : r.minY();
        x1 = any ? std::max(x1, r.maxX()) : r.maxX();
        y1 = any ? std::max(y1, r.maxY()) : r.maxY();
        any = true;
    }
    if (!any) return {};
    return {x0 - outline, y0 - outline, x1 - x0 + 2 * outline, y1 - y0 + 2 * outline};
}

// The whole box of `n` lies inside the design area.
inline ::testing::AssertionResult onScreen(const eng::Node* n) {
    if (!n) return ::testing::AssertionFailure() << "no node";
    if (!n->isVisibleInTree()) return ::testing::AssertionFailure() << describe(n) << " is hidden";
    const eng::Size size = n->getContentSize();
    if (size.width <= 0 || size.height <= 0) return ::testing::AssertionFailure() << describe(n) << " has no size";
    if (!within(n->worldBoundingBox(), kDesignArea))
        return ::testing::AssertionFailure() << describe(n) << " reaches outside the screen";
    return ::testing::AssertionSuccess();
}

// The box of `inner` lies inside the box of `outer` (a caption on its button, a picture in its frame).
inline ::testing::AssertionResult inside(const eng::Node* inner, const eng::Node* outer) {
    if (!inner || !outer) return ::testing::AssertionFailure() << "no node";
    if (!within(inner->worldBoundingBox(), outer->worldBoundingBox()))
        return ::testing::AssertionFailure() << describe(inner) << " is not inside " << describe(outer);
    return ::testing::AssertionSuccess();
}

// Every letter of `label` lies on `plate` (and so does the label's own box when it was given one).
inline ::testing::AssertionResult textFits(eng::Label* label, const eng::Node* plate) {
    if (!label || !plate) return ::testing::AssertionFailure() << "no node";
    const eng::Rect text = textBox(*label);
    if (!within(text, plate->worldBoundingBox()))
        return ::testing::AssertionFailure() << "the text of " << describe(label) << " covers " << describe(text)
                                             << ", off its plate " << describe(plate);
    return ::testing::AssertionSuccess();
}

// A node that paints over what lies behind it: a picture, a colour layer or a bar, not fully
// transparent. Text and particles are not plates.
inline bool isPlate(const eng::Node* n) {
    if (n->getDisplayedOpacity() == 0) return false;
    if (auto* s = dynamic_cast<const eng::Sprite*>(n)) return s->texture() != nullptr;
    return dynamic_cast<const eng::LayerColor*>(n) || dynamic_cast<const eng::Scale9Sprite*>(n) ||
           dynamic_cast<const eng::ui::LoadingBar*>(n);
}

// The front-most plate drawn at `at` among the nodes under `root`, or null.
inline eng::Node* plateAt(eng::Node& root, eng::Vec2 at) {
    for (eng::Node* n : eng::nodesAt(root, at))
        if (isPlate(n)) return n;
    return nullptr;
}

// At the centre of `n` the front-most plate is `n` or a part of it: nothing covers it there.
inline ::testing::AssertionResult seenAtCentre(eng::Node& root, const eng::Node* n) {
    if (!n) return ::testing::AssertionFailure() << "no node";
    if (!n->isVisibleInTree()) return ::testing::AssertionFailure() << describe(n) << " is hidden";
    const eng::Node* front = plateAt(root, centreOf(*n));
    if (!isWithin(front, n))
        return ::testing::AssertionFailure() << describe(n) << " is covered at its centre by " << describe(front);
    return ::testing::AssertionSuccess();
}

// Where the boxes of `front` and `back` meet, the plates of `front` (itself or its parts) are
// drawn over those of `back`. One may hold the other: a node's part counts for the deeper one.
inline ::testing::AssertionResult drawnOver(eng::Node& root, const eng::Node* front, const eng::Node* back) {
    if (!front || !back) return ::testing::AssertionFailure() << "no node";
    const eng::Rect a = front->worldBoundingBox(), b = back->worldBoundingBox();
    if (!a.intersects(b)) return ::testing::AssertionFailure() << describe(front) << " and " << describe(back) << " do not meet";
    const eng::Vec2 at{(std::max(a.minX(), b.minX()) + std::min(a.maxX(), b.maxX())) / 2,
                       (std::max(a.minY(), b.minY()) + std::min(a.maxY(), b.maxY())) / 2};
    const bool frontIsPartOfBack = isWithin(front, back);
    for (const eng::Node* n : eng::nodesAt(root, at)) {
        if (!isPlate(n)) continue;
        bool ofFront = isWithin(n, front), ofBack = isWithin(n, back);
        if (ofFront && ofBack) (frontIsPartOfBack ? ofBack : ofFront) = false;
        if (ofFront) return ::testing::AssertionSuccess();
        if (ofBack) return ::testing::AssertionFailure() << describe(n) << " is drawn over " << describe(front);
    }
    return ::testing::AssertionFailure() << "neither " << describe(front) << " nor " << describe(back) << " is seen at "
                                         << at.x << "," << at.y;
}

// The boxes of `a` and `b` do not meet (two buttons, a button and a plate of text).
inline ::testing::AssertionResult apart(const eng::Node* a, const eng::Node* b) {
    if (!a || !b) return ::testing::AssertionFailure() << "no node";
    if (a->worldBoundingBox().intersects(b->worldBoundingBox()))
        return ::testing::AssertionFailure() << describe(a) << " overlaps " << describe(b);
    return ::testing::AssertionSuccess();
}

// Whether `n` shows that a finger is on it (a menu item selected, a widget highlighted).
inline bool isPressed(const eng::Node* n) {
    if (auto* item = dynamic_cast<const eng::MenuItem*>(n)) return item->isSelected();
    if (auto* widget = dynamic_cast<const eng::ui::Widget*>(n)) return widget->isHighlighted();
    return false;
}

// A finger put down at the centre of `n` through the director's input, as the window delivers
// it, reaches `n` (the engine's hit tests and touch order decide); the finger then slides off as
// a cancelled touch, so that nothing is activated. A button that acts on the touch's start acts.
inline ::testing::AssertionResult reachedByTap(const eng::Node* n) {
    if (!n) return ::testing::AssertionFailure() << "no node";
    if (!dynamic_cast<const eng::MenuItem*>(n) && !dynamic_cast<const eng::ui::Widget*>(n))
        return ::testing::AssertionFailure() << describe(n) << " is not a button";
    eng::Director& director = eng::engine().director();
    const eng::Vec2 at = centreOf(*n);
    const auto weak = const_cast<eng::Node*>(n)->weak();
    eng::InputEvent e;
    e.touchId = 71; // a finger of its own, clear of the fixtures' taps
    e.pos = at;
    e.type = eng::InputEvent::Type::TouchDown;
    director.queueInput(e);
    director.stepFrame();
    const bool pressed = !weak.expired() && isPressed(n);
    e.type = eng::InputEvent::Type::TouchCancel;
    director.queueInput(e);
    director.stepFrame();
    if (!pressed) return ::testing::AssertionFailure() << "a tap at " << at.x << "," << at.y << " misses " << describe(n);
    return ::testing::AssertionSuccess();
}

// The buttons a player can press on `root`: visible, enabled menu items and touch-enabled,
// enabled buttons.
inline std::vector<eng::Node*> buttonsOn(eng::Node& root) {
    std::vector<eng::Node*> out;
    std::function<void(eng::Node&)> walk = [&](eng::Node& n) {
        if (!n.isVisible()) return;
        if (auto* item = dynamic_cast<eng::MenuItem*>(&n); item && item->isEnabled()) {
            auto* menu = dynamic_cast<eng::Menu*>(n.getParent());
            if (!menu || menu->isEnabled()) out.push_back(&n);
        }
        if (auto* button = dynamic_cast<eng::ui::Button*>(&n); button && button->isEnabled() && button->isTouchEnabled())
            out.push_back(&n);
        for (const auto& c : n.getChildren()) walk(*c);
    };
    walk(root);
    return out;
}

// Every button a player can press on `root` lies on the screen, is seen whole at its centre and
// answers a finger there (all are looked at before the first finger, which may start a button's
// press effect). Returns the number of buttons checked.
inline int expectEveryButtonUsable(eng::Node& root) {
    const std::vector<eng::Node*> buttons = buttonsOn(root);
    for (eng::Node* button : buttons) {
        EXPECT_TRUE(onScreen(button));
        EXPECT_TRUE(seenAtCentre(root, button));
    }
    for (eng::Node* button : buttons) EXPECT_TRUE(reachedByTap(button));
    return static_cast<int>(buttons.size());
}

} // namespace game_test::layout
