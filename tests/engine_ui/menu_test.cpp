// Menus of image items: which touches reach an item, the order of selection and callback,
// and the row and column layouts.
#include "engine/menu.h"
#include "engine/touch.h"
#include "ui_fixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using eng::Menu;
using eng::MenuItemImage;
using eng::Vec2;

// An item that writes down what happens to it.
class LoggingItem : public MenuItemImage {
public:
    explicit LoggingItem(std::vector<std::string>* log) : log_(log) {}
    // Logs first and then calls the base, which does the real switch of state and pictures.
    void selected() override {
        log_->push_back("selected");
        MenuItemImage::selected();
    }
    void unselected() override {
        log_->push_back("unselected");
        MenuItemImage::unselected();
    }

private:
    std::vector<std::string>* log_;
};

class MenuTest : public uitest::UiTest {
protected:
    // A 100 x 40 item centred at (320, 500) in a menu at the origin, under a holder node.
    void SetUp() override {
        // Built by hand and then set up with initWith, because MenuItemImage::create would not
        // make the logging subclass.
        item = std::make_shared<LoggingItem>(&log);
        item->initWith("ui/item.png", "ui/item_selected.png", "ui/item_disabled.png",
                       [this](eng::Node* sender) {
                           log.push_back(sender == item.get() ? "callback(item)" : "callback(?)");
                           // Records the item's state at the moment of the call, which shows
                           // whether unselecting came before the callback.
                           log.push_back(item->isSelected() ? "selected during callback" : "unselected during callback");
                       });
        item->setPosition(320, 500);
        menu = Menu::create({item});
        holder = eng::Node::create();
        holder->addChild(menu);
        scene->addChild(holder);
    }

    std::vector<std::string> log;
    eng::Ptr<LoggingItem> item;
    eng::Ptr<Menu> menu;
    eng::Ptr<eng::Node> holder;
};

TEST_F(MenuTest, ItemIsHitOnlyWhileItAndItsAncestorsAreVisibleAndItIsEnabled) {
    const struct {
        const char* name;
        bool itemVisible, holderVisible, itemEnabled, menuEnabled;
        Vec2 at;
        bool hit;
    } cases[] = {
        {"all on", true, true, true, true, {320, 500}, true},
        {"inside near the corner", true, true, true, true, {369, 519}, true},
        {"outside the box", true, true, true, true, {372, 500}, false},
        {"item hidden", false, true, true, true, {320, 500}, false},
        {"ancestor hidden", true, false, true, true, {320, 500}, false},
        {"item disabled", true, true, false, true, {320, 500}, false},
        {"menu disabled", true, true, true, false, {320, 500}, false},
    };
    for (const auto& c : cases) {
        // Every row sets all four switches, so nothing carries over from the row before. The item
        // spans x 270 to 370 and y 480 to 520, which puts (369, 519) just inside and (372, 500)
        // two units past the right edge.
        item->setVisible(c.itemVisible);
        holder->setVisible(c.holderVisible);
        item->setEnabled(c.itemEnabled);
        menu->setEnabled(c.menuEnabled);
        log.clear();
        tap(c.at);
        // Looks only for the callback, since a hit also logs the selection entries around it.
        const bool called = std::find(log.begin(), log.end(), "callback(item)") != log.end();
        EXPECT_EQ(called, c.hit) << c.name;
    }
}

TEST_F(MenuTest, EndedInsideUnselectsThenCallsBackWithTheItem) {
    down({320, 500});
    EXPECT_EQ(log, (std::vector<std::string>{"selected"}));
    EXPECT_TRUE(item->isSelected());
    EXPECT_TRUE(item->selectedImage()->isVisible());
    EXPECT_FALSE(item->normalImage()->isVisible());
    up({320, 500});
    EXPECT_EQ(log, (std::vector<std::string>{"selected", "unselected", "callback(item)", "unselected during callback"}));
    EXPECT_FALSE(item->isSelected());
    EXPECT_TRUE(item->normalImage()->isVisible());
}

TEST_F(MenuTest, MovingOffUnselectsAndBackOnReselectsAndReleasingOutsideCallsNothing) {
    down({320, 500});
    move({500, 500});
    EXPECT_FALSE(item->isSelected());
    move({330, 505});
    EXPECT_TRUE(item->isSelected());
    move({500, 500});
    // The item was already unselected when the touch moved off, so letting go adds neither a
    // second "unselected" nor a callback.
    up({500, 500});
    EXPECT_EQ(log, (std::vector<std::string>{"selected", "unselected", "selected", "unselected"}));
}

TEST_F(MenuTest, CallbackMaySelectTheItemAgainAsASwitchDoes) {
    // Replaces the fixture's callback. The menu unselects the item before calling back, so a
    // selection made in here outlasts the tap.
    item->setCallback([this](eng::Node*) { item->selected(); });
    tap({320, 500});
    EXPECT_TRUE(item->isSelected());
    item->unselected();
    EXPECT_FALSE(item->isSelected());
}

TEST_F(MenuTest, ClaimedTouchesAreSwallowed) {
    int behind = 0;
    auto l = eng::TouchListener::create();
    l->onBegan = [&](const eng::Touch&) { ++behind; return true; };
    // This listener counts the touches that the menu lets through. The tap on the item is claimed
    // and never gets here, while the one beside it does, which makes one in total.
    engine->director().touches().addListener(l, 1);
    tap({320, 500});   // on the item
    tap({100, 100});   // beside it
    EXPECT_EQ(behind, 1);
}

TEST_F(MenuTest, ItemsLineUpCentredOnTheMenuOrigin) {
    auto second = MenuItemImage::create("ui/item.png", "ui/item_selected.png");
    auto third = MenuItemImage::create("ui/item.png", "ui/item_selected.png");
    auto row = Menu::create({MenuItemImage::create("ui/item.png", ""), second, third});
    // Three items 100 wide with two gaps of 10 make a row of 320, from -160 to 160. The first
    // centre is -160 + 50 = -110 and each next one is 110 further on.
    row->alignItemsHorizontallyWithPadding(10);
    const auto& items = row->getChildren();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0]->getPosition(), Vec2(-110, 0));
    EXPECT_EQ(items[1]->getPosition(), Vec2(0, 0));
    EXPECT_EQ(items[2]->getPosition(), Vec2(110, 0));
    // The column replaces the row, so x goes back to 0. Items 40 high with gaps of 20 stand 60
    // apart, the middle one on the origin.
    row->alignItemsVerticallyWithPadding(20);
    EXPECT_EQ(items[0]->getPosition(), Vec2(0, 60));   // first on top
    EXPECT_EQ(items[2]->getPosition(), Vec2(0, -60));
}

TEST_F(MenuTest, OpacityAndColourCascadeToTheItemsPictures) {
    // Set on the menu after the item was added, and read two levels down on the picture. The
    // picture's own values are left alone, so its displayed ones are simply the menu's.
    menu->setOpacity(128);
    menu->setColor({255, 0, 0});
    EXPECT_EQ(item->normalImage()->getDisplayedOpacity(), 128);
    EXPECT_EQ(item->normalImage()->getDisplayedColor(), eng::Color3B(255, 0, 0));
}

} // namespace
