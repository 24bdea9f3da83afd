/*
 * Checks how screens are built and found inside their scenes. Scenes made from an id or by hand
 * are asked for their screen, and a bare Base is read for its starting state and its logging. The
 * title screen is built on the real pictures, its ad calls are read before the scene runs, and it
 * is then stepped through its fade.
 */
#include "GameTestFixture.h"
#include "LayoutChecks.h"
#include "app/Top.h"
#include "core/SceneManager.h"
#include "engine/label.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using namespace game_test;
using layout::centreOf;

class ScreensTest : public GameTest {};

TEST_F(ScreensTest, EveryScreenOfTheSceneTableIsAScreenNamedByItsClass) {
    const std::pair<int, const char*> table[] = {{SceneManager::SCENE_MAIN, "MainScene"},
                                                 {SceneManager::SCENE_GALLERY, "Gallery"},
                                                 {SceneManager::SCENE_BATTLE, "BattleScene"},
                                                 {SceneManager::SCENE_HELP, "Help"},
                                                 {SceneManager::SCENE_STORY, "StoryScene"}};
    for (auto [id, name] : table) {
        auto scene = SceneManager::createScene(id);
        ASSERT_TRUE(scene) << id;
        Base* screen = Base::screenOf(scene.get());
        ASSERT_NE(screen, nullptr) << id;
        EXPECT_STREQ(screen->screenName(), name);
        EXPECT_STREQ(screen->kind(), name);
    }
    // These ids give an empty scene pointer, so a caller has to test the result before using it.
    // The title is among them; its scene comes from Top::createScene.
    for (int id : {SceneManager::SCENE_TOP, 1, 4, 6, 7})
        EXPECT_FALSE(SceneManager::createScene(id)) << id;
}

TEST_F(ScreensTest, ANewScreenHasTheBaseGatesAndTheVisibleSize) {
    auto base = eng::make<Base>();
    Base* screen = base.get();
    ASSERT_NE(screen, nullptr);
    nlohmann::json out;
    screen->dumpScreen(out);
    // The whole object is compared, so a key added to or dropped from the dump fails here as well
    // as a changed default.
    EXPECT_EQ(out, (nlohmann::json{{"isPopup", false},
                                   {"isTutorial", false},
                                   {"isSerif", false},
                                   {"isMenuEnabled", true},
                                   {"isStatusEnabled", false},
                                   {"isHumanEnabled", true},
                                   {"isTouchEnabled", true},
                                   {"serif", nullptr},
                                   {"tutorial", nullptr}}));
    EXPECT_EQ(screen->visibleSize, eng::Size(640, 1136));
    screen->isPopup = true;
    screen->isMenuEnabled = false;
    // The same object is dumped into again, so this also shows that old values are overwritten.
    screen->dumpScreen(out);
    EXPECT_EQ(out.at("isPopup"), true);
    EXPECT_EQ(out.at("isMenuEnabled"), false);
}

TEST_F(ScreensTest, BaseEventHookOnlyLogs) {
    auto base = eng::make<Base>();
    Base* screen = base.get();
    LogCapture log;
    screen->eventFromView("onAnything", nullptr);
    // An empty event name with a real sender is logged just like a name with no sender.
    screen->eventFromView("", screen);
    EXPECT_EQ(log.count("Base::eventFromView"), 2);
}

TEST_F(ScreensTest, SceneWithoutAScreen) {
    EXPECT_FALSE(Base::wrapInScene(nullptr));
    EXPECT_EQ(Base::screenOf(nullptr), nullptr);
    auto plain = eng::Scene::create();
    // The scene does have a child, but it is a plain layer and not a Base, so the search must end
    // in null.
    plain->addChild(eng::Layer::create());
    EXPECT_EQ(Base::screenOf(plain.get()), nullptr);
}

TEST_F(ScreensTest, TitleFadesInItsTitleOverTwoSecondsAndPreparesTheInterstitial) {
    // Drops the ad calls recorded so far, so that the later take() holds just those of the title
    // screen.
    ads().take();
    useFiles({std::string(TAPSTORY_TEST_DATA) + "/game", TAPSTORY_ASSETS}); // the pictures' real sizes
    auto scene = Top::createScene();
    ASSERT_EQ(scene->getChildrenCount(), 1u);
    eng::Node* top = scene->getChildren()[0].get();
    EXPECT_STREQ(top->kind(), "Top");
    ASSERT_EQ(top->getChildrenCount(), 2u);
    // Child order matters here: the background comes first and the title second, which draws the
    // title over it.
    auto* bg = dynamic_cast<eng::Sprite*>(top->getChildren()[0].get());
    auto* title = dynamic_cast<eng::Sprite*>(top->getChildren()[1].get());
    ASSERT_TRUE(bg && title);
    EXPECT_EQ(bg->getTexturePath(), "Images/bg_home.png");
    EXPECT_EQ(title->getTexturePath(), "Images/title.png");
    EXPECT_EQ(title->getOpacity(), 0);
    const auto calls = ads().take();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].what, "prepareInterstitial");

    director().runWithScene(scene);
    // At 60 frames a second this is just past half of the two seconds, so the opacity must lie
    // strictly between its ends. The next 61 frames make 122, just past the end.
    frames(61);
    EXPECT_GT(title->getOpacity(), 0);
    EXPECT_LT(title->getOpacity(), 255);
    frames(61);
    EXPECT_EQ(title->getOpacity(), 255);
    // The room fills the screen; the title stands whole over it, in the upper half.
    EXPECT_TRUE(layout::within(layout::kDesignArea, bg->worldBoundingBox()));
    EXPECT_TRUE(layout::onScreen(title));
    EXPECT_TRUE(layout::drawnOver(*top, title, bg));
    EXPECT_GT(centreOf(*title).y, 568);
}

} // namespace
