#pragma once
// A running screen for the tests of the screen base, popups, speech dialogue, tutorials and the
// help screen: the game's pictures (so that buttons have their real sizes and can be hit), taps
// through the director's input queue, and finders for labels and menu items.
#include "GameTestFixture.h"
#include "engine/label.h"
#include "engine/menu.h"
#include "scenes/Base.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace game_test {

// A screen that records the events it gets; its class name makes it play the home screen
// ("MainScene"), the battle screen ("BattleScene") or any other.
class RecordingScreen : public Base {
public:
    explicit RecordingScreen(std::string name = "TestScreen") : name_(std::move(name)) {}
    const char* screenName() const override { return name_.c_str(); }
    void eventFromView(const std::string& name, eng::Node* object) override {
        events.push_back(name);
        senders.push_back(object);
        if (onEvent) onEvent(name);
    }
    std::vector<std::string> events;
    std::vector<eng::Node*> senders;
    std::function<void(const std::string&)> onEvent;

private:
    std::string name_;
};

class ScreenTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        usePictures();
        PlayerData::getInstance();
    }
    // The small test tables first, then the game's own assets (pictures, fonts).
    void usePictures() { useFiles({std::string(TAPSTORY_TEST_DATA) + "/game", TAPSTORY_ASSETS}); }
    void setPlatform(eng::TargetPlatform p) { engine().setTargetPlatform(p); }

    RecordingScreen* runRecording(const std::string& name = "TestScreen") {
        return run(eng::make<RecordingScreen>(name));
    }

    void touch(eng::InputEvent::Type type, eng::Vec2 at) {
        eng::InputEvent e;
        e.type = type;
        e.touchId = 1;
        e.pos = at;
        director().queueInput(e);
    }
    // Down and up at one point, delivered in the next frame.
    void tap(eng::Vec2 at) {
        touch(eng::InputEvent::Type::TouchDown, at);
        touch(eng::InputEvent::Type::TouchUp, at);
        frames(1);
    }
    void tap(const eng::Node* node) {
        ASSERT_NE(node, nullptr);
        tap(centre(node));
    }
    // `count` taps at one point, each its own finger, all delivered in the next frame.
    void taps(int count, eng::Vec2 at) { tapsTogether(std::vector<eng::Vec2>(static_cast<std::size_t>(count), at)); }
    // One tap at each point, each its own finger, all delivered in the next frame.
    void tapsTogether(const std::vector<eng::Vec2>& points) {
        int finger = 0;
        for (eng::Vec2 at : points) {
            eng::InputEvent e;
            e.touchId = ++finger;
            e.pos = at;
            e.type = eng::InputEvent::Type::TouchDown;
            director().queueInput(e);
            e.type = eng::InputEvent::Type::TouchUp;
            director().queueInput(e);
        }
        frames(1);
    }
    // A horizontal swipe by dx, one frame per step.
    void swipe(eng::Vec2 from, float dx) {
        touch(eng::InputEvent::Type::TouchDown, from);
        frames(1);
        for (int i = 1; i <= 4; ++i) {
            touch(eng::InputEvent::Type::TouchMove, {from.x + dx * static_cast<float>(i) / 4, from.y});
            frames(1);
        }
        touch(eng::InputEvent::Type::TouchUp, {from.x + dx, from.y});
        frames(1);
    }
    void type(const std::string& text) {
        eng::InputEvent e;
        e.type = eng::InputEvent::Type::Text;
        e.text = text;
        director().queueInput(e);
        frames(1);
    }
    void pressKey(eng::InputEvent::Key key) {
        eng::InputEvent e;
        e.type = eng::InputEvent::Type::Key;
        e.key = key;
        director().queueInput(e);
        frames(1);
    }
    void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }

    static eng::Vec2 centre(const eng::Node* node) {
        const eng::Rect box = node->worldBoundingBox();
        return {box.midX(), box.midY()};
    }
    // The first node under `root` (null: none) that `pick` accepts, depth first.
    static eng::Node* find(eng::Node* root, const std::function<bool(eng::Node*)>& pick) {
        if (!root) return nullptr;
        if (pick(root)) return root;
        for (const auto& c : root->getChildren())
            if (auto* found = find(c.get(), pick)) return found;
        return nullptr;
    }
    // The first label under `root` whose text is `text`.
    static eng::Label* findLabel(eng::Node* root, const std::string& text) {
        return static_cast<eng::Label*>(find(root, [&](eng::Node* n) {
            auto* l = dynamic_cast<eng::Label*>(n);
            return l && l->getString() == text;
        }));
    }
    // A sprite under `root` showing `picture`.
    static eng::Sprite* spriteOf(eng::Node* root, const std::string& picture) {
        return static_cast<eng::Sprite*>(find(root, [&](eng::Node* n) {
            auto* s = dynamic_cast<eng::Sprite*>(n);
            return s && s->getTexturePath() == picture;
        }));
    }
    // Every node under `root` of type T.
    template <class T> static void collect(eng::Node* root, std::vector<T*>& out) {
        if (auto* t = dynamic_cast<T*>(root)) out.push_back(t);
        for (const auto& c : root->getChildren()) collect(c.get(), out);
    }
    // The menu item that carries the caption `text` (as a child label).
    static eng::MenuItemImage* itemWithCaption(eng::Node* root, const std::string& text) {
        std::vector<eng::MenuItemImage*> items;
        collect(root, items);
        for (auto* item : items)
            if (findLabel(item, text)) return item;
        return nullptr;
    }
    // Letters of `label` that are visible.
    static int shownLetters(eng::Label& label) {
        int n = 0;
        for (int i = 0; i < label.getStringLength(); ++i)
            if (const eng::Node* letter = label.getLetter(i); letter && letter->isVisible()) ++n;
        return n;
    }
    // Counts the touches that reach a node on `screen` at local z `z` (it claims every touch it
    // hears). The counter lives as long as the fixture.
    const int& touchesBeneath(Base* screen, int z) {
        auto listener = eng::TouchListener::create();
        listener->onBegan = [this](const eng::Touch&) {
            ++beneath_;
            return true;
        };
        auto target = eng::Node::create();
        screen->addChild(target, z);
        director().touches().addListener(listener, target.get());
        return beneath_;
    }
    // Effects played since the last call, by sound name ("se_btn_positive").
    std::vector<std::string> effects() {
        std::vector<std::string> names;
        for (std::string path : audio().takeEffects()) {
            if (path.starts_with("Sounds/")) path.erase(0, 7);
            if (path.ends_with(".mp3")) path.resize(path.size() - 4);
            names.push_back(path);
        }
        return names;
    }

private:
    int beneath_ = 0;
};

} // namespace game_test
