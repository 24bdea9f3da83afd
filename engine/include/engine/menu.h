/*
 * Turns touches into calls of game callbacks through items that are themselves nodes in the scene
 * tree. A menu takes touches through one listener of its own and remembers the pressed item
 * between the touch's phases, while each item holds its own callback and its selected and enabled
 * flags. Image items add pictures by overriding the hooks that change those flags.
 */
#pragma once
// Menus of image items. Began on an enabled, visible item claims and swallows and selects it;
// ended inside the same item unselects it, then calls its callback with the item as sender.
#include "engine/node.h"
#include "engine/touch.h"

#include <functional>
#include <string>
#include <vector>

namespace eng {

class Sprite;
class MenuItemImage;

class MenuItem : public Node {
public:
    using Callback = std::function<void(Node* sender)>;
    const char* kind() const override { return "MenuItem"; }
    // isSelected() is not virtual and just reads selected_, so an override must still get that
    // flag updated or callers see the old state.
    virtual void selected();
    virtual void unselected();
    bool isSelected() const { return selected_; }
    virtual void setEnabled(bool e);
    bool isEnabled() const { return enabled_; }
    void setCallback(Callback cb) { callback_ = std::move(cb); }
    void activate();

protected:
    Callback callback_;
    bool selected_ = false;
    bool enabled_ = true;
};

class MenuItemImage : public MenuItem {
public:
    static Ptr<MenuItemImage> create(const std::string& normal, const std::string& selected,
                                     Callback cb = nullptr);
    // The callback has no default here, so a call with a disabled picture must pass one, if only
    // nullptr.
    static Ptr<MenuItemImage> create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, Callback cb);
    bool initWith(const std::string& normal, const std::string& selected, const std::string& disabled,
                  Callback cb);
    const char* kind() const override { return "MenuItemImage"; }
    void selected() override;
    void unselected() override;
    void setEnabled(bool e) override;
    Sprite* normalImage() const { return normal_; }
    Sprite* selectedImage() const { return selectedImg_; }

private:
    void refresh();
    // Plain pointers that own nothing: a sprite lives only as long as some Ptr, such as its
    // parent's child list, holds it.
    Sprite* normal_ = nullptr;
    Sprite* selectedImg_ = nullptr;
    Sprite* disabled_ = nullptr;
};

class Menu : public Node {
public:
    static Ptr<Menu> create();
    static Ptr<Menu> create(std::vector<Ptr<MenuItem>> items);
    bool init() override;
    const char* kind() const override { return "Menu"; }
    void addItem(Ptr<MenuItem> item);
    // Sets the menu's own flag alone: the items keep theirs, and a touch already being tracked is
    // not dropped by this call.
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }
    void alignItemsHorizontallyWithPadding(float padding);
    void alignItemsVerticallyWithPadding(float padding);
    void alignItemsHorizontally() { alignItemsHorizontallyWithPadding(5); }
    void alignItemsVertically() { alignItemsVerticallyWithPadding(5); }
    void onEnter() override;

private:
    std::vector<MenuItem*> menuItems() const;
    MenuItem* itemAt(Vec2 world) const;
    MenuItem* trackedItem() const;
    bool touchBegan(const Touch& t);
    void touchMoved(const Touch& t);
    void touchEnded(const Touch& t);
    void touchCancelled();
    bool enabled_ = true;
    // Weak, so an item destroyed between two touch phases reads as null instead of dangling.
    Weak<Node> tracked_;
    Ptr<TouchListener> listener_;
};

} // namespace eng
