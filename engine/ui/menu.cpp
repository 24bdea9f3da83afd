// Menus of image items: touch tracking of one item at a time, selection state and layout.
#include "engine/menu.h"

#include "engine/engine.h"
#include "ui/state_pictures.h"
#include "ui/touch_target.h"

#include <algorithm>

namespace eng {

// --- MenuItem ---

void MenuItem::selected() { selected_ = true; }

void MenuItem::unselected() { selected_ = false; }

void MenuItem::setEnabled(bool e) { enabled_ = e; }

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    // The callback may remove this item; keep it alive until the call returns.
    auto keep = self();
    // The copy keeps the function alive while it runs, even if the call replaces callback_.
    auto cb = callback_;
    cb(this);
}

// --- MenuItemImage ---

Ptr<MenuItemImage> MenuItemImage::create(const std::string& normal, const std::string& selected, Callback cb) {
    return create(normal, selected, std::string(), std::move(cb));
}

Ptr<MenuItemImage> MenuItemImage::create(const std::string& normal, const std::string& selected,
                                         const std::string& disabled, Callback cb) {
    auto item = std::make_shared<MenuItemImage>();
    if (!item->initWith(normal, selected, disabled, std::move(cb))) return nullptr;
    return item;
}

bool MenuItemImage::initWith(const std::string& normal, const std::string& selected, const std::string& disabled,
                             Callback cb) {
    setAnchorPoint({0.5f, 0.5f});
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    callback_ = std::move(cb);
    normal_ = ui::addStatePicture(*this, normal);
    selectedImg_ = ui::addStatePicture(*this, selected);
    disabled_ = ui::addStatePicture(*this, disabled);
    // The size comes from the normal picture alone, so it does not change when the item is pressed
    // or disabled.
    if (normal_) setContentSize(normal_->getContentSize());
    refresh();
    return true;
}

// The base class sets the flag first because refresh() reads it; the same order holds in
// unselected() and setEnabled().
void MenuItemImage::selected() {
    MenuItem::selected();
    refresh();
}

void MenuItemImage::unselected() {
    MenuItem::unselected();
    refresh();
}

void MenuItemImage::setEnabled(bool e) {
    MenuItem::setEnabled(e);
    refresh();
}

void MenuItemImage::refresh() { ui::showStatePicture(normal_, selectedImg_, disabled_, enabled_, selected_); }

// --- Menu ---

Ptr<Menu> Menu::create() { return make<Menu>(); }

// Empty pointers in the list are skipped, so a caller may pass on items that failed to load.
Ptr<Menu> Menu::create(std::vector<Ptr<MenuItem>> items) {
    auto menu = make<Menu>();
    for (auto& item : items)
        if (item) menu->addItem(std::move(item));
    return menu;
}

bool Menu::init() {
    setAnchorPoint({0.5f, 0.5f});
    setIgnoreAnchorPointForPosition(true);
    setContentSize(engine().director().getVisibleSize());
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void Menu::addItem(Ptr<MenuItem> item) { addChild(std::move(item)); }

// Lays the items out in a row centred on x = 0 of the menu. Widths 100 and 50 with padding 10 make
// 160: the row starts at -80 and the centres land at -30 and 55. It counts on items anchored at
// their middle, and the absolute scale keeps a mirrored item's width positive.
void Menu::alignItemsHorizontallyWithPadding(float padding) {
    std::vector<MenuItem*> items = menuItems();
    float total = 0;
    for (MenuItem* it : items) total += it->getContentSize().width * std::fabs(it->getScaleX());
    // The test for an empty list matters: size() is unsigned, and 0 - 1 would wrap to a huge
    // number.
    total += padding * static_cast<float>(items.empty() ? 0 : items.size() - 1);
    float x = -total / 2;
    for (MenuItem* it : items) {
        const float w = it->getContentSize().width * std::fabs(it->getScaleX());
        it->setPosition(x + w / 2, 0);
        x += w + padding;
    }
}

// The same as the row, but from the top down: heights 40 and 20 with padding 10 make 70, so y
// starts at 35 and the centres land at 15 and -25.
void Menu::alignItemsVerticallyWithPadding(float padding) {
    std::vector<MenuItem*> items = menuItems();
    float total = 0;
    for (MenuItem* it : items) total += it->getContentSize().height * std::fabs(it->getScaleY());
    total += padding * static_cast<float>(items.empty() ? 0 : items.size() - 1);
    float y = total / 2;   // the first item on top
    for (MenuItem* it : items) {
        const float h = it->getContentSize().height * std::fabs(it->getScaleY());
        it->setPosition(0, y - h / 2);
        y -= h + padding;
    }
}

// The items come in drawing order, which both the alignment and itemAt() follow; changing that
// order changes an item's place in the next alignment. Children that are not menu items are left
// out.
std::vector<MenuItem*> Menu::menuItems() const {
    std::vector<MenuItem*> items;
    for (Node* child : sortedChildren())
        if (auto* item = dynamic_cast<MenuItem*>(child)) items.push_back(item);
    return items;
}

void Menu::onEnter() {
    Node::onEnter();
    auto l = TouchListener::create();
    l->setSwallowTouches(true);
    // The callbacks hold a weak reference, so the listener does not keep the menu alive.
    const Weak<Node> w = weak();
    l->onBegan = [w](const Touch& t) { return ui::withNode<Menu>(w, false, [&](Menu& m) { return m.touchBegan(t); }); };
    l->onMoved = [w](const Touch& t) { ui::withNode<Menu>(w, 0, [&](Menu& m) { m.touchMoved(t); return 0; }); };
    l->onEnded = [w](const Touch& t) { ui::withNode<Menu>(w, 0, [&](Menu& m) { m.touchEnded(t); return 0; }); };
    l->onCancelled = [w](const Touch&) { ui::withNode<Menu>(w, 0, [&](Menu& m) { m.touchCancelled(); return 0; }); };
    ui::bindTouchListener(*this, listener_, std::move(l));
}

MenuItem* Menu::itemAt(Vec2 world) const {
    auto items = menuItems();
    // Front-most first: the item drawn last wins where items overlap.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        MenuItem* item = *it;
        if (item->isVisible() && item->isEnabled() && item->containsWorldPoint(world)) return item;
    }
    return nullptr;
}

MenuItem* Menu::trackedItem() const {
    auto node = tracked_.lock();
    auto* item = dynamic_cast<MenuItem*>(node.get());
    // An item moved to another parent while pressed is no longer ours.
    return item && item->getParent() == this ? item : nullptr;
}

// While one item is tracked, a second finger is refused. If that item has gone or moved to another
// parent, trackedItem() gives null and a new touch may start.
bool Menu::touchBegan(const Touch& t) {
    if (!enabled_ || !isRunning() || !isVisibleInTree() || trackedItem()) return false;
    MenuItem* item = itemAt(t.getLocation());
    if (!item) return false;
    // Weak, because the item may be removed while the finger is still down.
    tracked_ = item->weak();
    item->selected();
    return true;
}

void Menu::touchMoved(const Touch& t) {
    MenuItem* item = trackedItem();
    if (!item) return;
    // Asking itemAt() instead of the item's own bounds means that sliding under an overlapping
    // item in front counts as leaving. Coming back selects the item again.
    const bool inside = itemAt(t.getLocation()) == item;
    if (inside && !item->isSelected()) item->selected();
    else if (!inside && item->isSelected()) item->unselected();
}

void Menu::touchEnded(const Touch& t) {
    MenuItem* item = trackedItem();
    // Tracking ends before any callback runs, so the menu is ready for a new touch even if the
    // callback opens something that takes time.
    tracked_.reset();
    if (!item) return;
    // The place of release decides, whatever the last move reported; an item disabled or hidden
    // during the press is not found by itemAt() and does not fire.
    const bool inside = enabled_ && isVisibleInTree() && itemAt(t.getLocation()) == item;
    if (item->isSelected()) item->unselected();
    // Kept last: the callback may remove the menu, and nothing of it is used afterwards.
    if (inside) item->activate();
}

// Takes back the pressed look without activating the item.
void Menu::touchCancelled() {
    MenuItem* item = trackedItem();
    tracked_.reset();
    if (item && item->isSelected()) item->unselected();
}

} // namespace eng
