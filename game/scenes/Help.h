#pragma once
// The help screen: the tutorials again, switches for music and effects, a close button back home
// and, on Android, the review offer ("支援开发者") with its bonus. Touching or dragging anywhere
// leaves the touch particle.
#include "engine/menu.h"
#include "engine/touch.h"
#include "scenes/Base.h"

#include <vector>

class Help : public Base {
public:
    static eng::Ptr<Help> create() { return eng::make<Help>(); }
    static eng::Ptr<eng::Scene> createScene();
    bool init() override;
    void onEnter() override;
    const char* screenName() const override { return "Help"; }
    // Escape: the close button, back home.
    void closeByKey() override { pressCloseItem(this, CLOSE_ITEM_TAG); }
    // Also the switches and, per topic, its caption and whether it can be tapped.
    void dumpScreen(nlohmann::json& out) const override;

    // Builds the screen.
    void setUpUi();
    // Topics 1 to 4 open a tutorial; 5 is the review offer.
    void menu1Callback(eng::Node* sender);
    void menu2Callback(eng::Node* sender);
    void menu3Callback(eng::Node* sender);
    void menu4Callback(eng::Node* sender);
    void menu5Callback(eng::Node* sender);
    // The music and effects switches.
    void menu6Callback(eng::Node* sender);
    void menu7Callback(eng::Node* sender);
    // Close: back home.
    void menu8Callback(eng::Node* sender);
    // "onReview" grants the review bonus; other names are ignored.
    void eventFromView(const std::string& name, eng::Node* object) override;

    static constexpr int MENU_TAG = 200;
    static constexpr int CLOSE_ITEM_TAG = 230;

    bool isBgmOn = false;
    bool isSeOn = false;

private:
    void openTutorial(eng::Node* sender, int tutorialId, int pageCount);
    void addTopicMenu();
    void addSoundMenu();
    // Topic items top to bottom (four, or five on Android), and the switches; held weakly.
    std::vector<eng::Weak<eng::MenuItemImage>> topics_;
    eng::Weak<eng::MenuItemImage> bgmItem_;
    eng::Weak<eng::MenuItemImage> seItem_;
    eng::Ptr<eng::TouchListener> touchListener_;
};
