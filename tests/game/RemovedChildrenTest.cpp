// Screens hold their children weakly: a child taken off the screen (by an effect, a later change
// of the layout, anything) is forgotten once it is released, and the taps and frames that follow
// go on without it instead of reaching freed memory (the sanitizer build would catch that).
#include "HomeTestSupport.h"
#include "StoryTestSupport.h"
#include "core/SceneManager.h"
#include "data/SavedKeys.h"
#include "nodes/Human.h"
#include "nodes/StageSelectNode.h"
#include "nodes/Status.h"
#include "scenes/MainScene.h"

#include <functional>

namespace {

// Takes the child off its parent and returns a handle that tells when it has been released.
eng::Weak<eng::Node> takeOff(const eng::Ptr<eng::Node>& child) {
    EXPECT_TRUE(child) << "the screen has the child";
    if (child) child->removeFromParent();
    return child;
}

class HomeWithoutAChild : public home_test::HomeTest {
protected:
    // Story 3 (taps fill the gauge), four stamina (a full gauge's heart is wanted), tutorials done.
    MainScene* showHome() {
        PlayerData& pd = player();
        pd.userName = "小明";
        pd.charaAName = "小红";
        pd.charaBName = "小蓝";
        pd.storyId = 3;
        pd.charaId = 3;
        pd.stamina = 4;
        pd.lastStaminaChangeTime = now();
        for (int tutorial : {1, 2, 5})
            AppData::saveTutorialFinished(tutorial);
        AppData::setInt(SAVED_KEY_AGO_SCENE, SceneManager::SCENE_TOP);
        PlayerData::save();
        return run(MainScene::create());
    }
};

TEST_F(HomeWithoutAChild, TapsAndFramesGoOnAndTheHeartIsWonWhereItStillCanBe) {
    const struct {
        const char* child;
        std::function<eng::Ptr<eng::Node>(MainScene&)> pick;
        bool heartWon; // a full gauge still bursts into a heart that lands
    } cases[] = {
        {"status bar", [](MainScene& m) { return eng::Ptr<eng::Node>(m.statusBar.lock()); }, true},
        {"stage panel", [](MainScene& m) { return eng::Ptr<eng::Node>(m.stageSelect.lock()); }, true},
        {"gauge heart", [](MainScene& m) { return eng::Ptr<eng::Node>(m.touchGaugeHeart.lock()); }, true},
        {"gauge bar", [](MainScene& m) { return eng::Ptr<eng::Node>(m.touchGage.lock()); }, false},
        {"gauge", [](MainScene& m) { return eng::Ptr<eng::Node>(m.touchGaugeLayer.lock()); }, false},
        {"character", [](MainScene& m) { return eng::Ptr<eng::Node>(m.human.lock()); }, false},
        {"character layer", [](MainScene& m) { return eng::Ptr<eng::Node>(m.charaLayer.lock()); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.child);
        fresh();
        MainScene* home = showHome();
        frames(30);
        const eng::Weak<eng::Node> gone = takeOff(c.pick(*home));
        frames(1);
        EXPECT_TRUE(gone.expired()) << "released at the end of the frame";

        // Tap the character until a heart bursts (or long enough for one), then let it fly.
        for (int i = 0; i < 80 && !PlayerData::isOwed(PlayerData::Owed::Heart); ++i)
            tap(eng::Vec2{320, 600});
        seconds(9);
        EXPECT_EQ(player().stamina, c.heartWon ? 5 : 4);

        // The stage button, Escape, and more frames: the screen still answers and tells its state.
        tap(eng::Vec2{320, 200});
        pressKey(eng::InputEvent::Key::Escape);
        const int before = home->frameCount;
        seconds(1);
        EXPECT_EQ(home->frameCount, before + 60);
        EXPECT_EQ(dumpOf(*home)["hearts"], home->statusBar.lock() ? player().stamina : 0)
            << "no bar, no hearts";
    }
}

class StoryWithoutAChild : public story_test::StoryTest {};

TEST_F(StoryWithoutAChild, TheChapterIsReadToItsEnd) {
    using Member = eng::Ptr<eng::Node> (*)(StoryScene&);
    const struct {
        const char* child;
        Member pick;
    } cases[] = {
        {"narration", [](StoryScene& s) { return eng::Ptr<eng::Node>(s.narrationLabel.lock()); }},
        {"black layer", [](StoryScene& s) { return eng::Ptr<eng::Node>(s.fadeLayer.lock()); }},
        {"character", [](StoryScene& s) { return eng::Ptr<eng::Node>(s.human.lock()); }},
        {"narrator's box", [](StoryScene& s) { return eng::Ptr<eng::Node>(s.narratorBox.lock()); }},
        {"hero's box", [](StoryScene& s) { return eng::Ptr<eng::Node>(s.heroBox.lock()); }},
        {"heroine's box", [](StoryScene& s) { return eng::Ptr<eng::Node>(s.heroineBox.lock()); }},
        {"name plate", [](StoryScene& s) { return eng::Ptr<eng::Node>(s.nameLabel.lock()); }},
        {"next mark", [](StoryScene& s) { return eng::Ptr<eng::Node>(s.nextMark.lock()); }},
        {"continue hint", [](StoryScene& s) { return eng::Ptr<eng::Node>(s.continueHint.lock()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.child);
        // Every kind of row: a speaker of each kind, a narration, a change and a picture.
        useStory({{0, 1, 3, 2, StoryScene::SPEAKER_HERO, "我说"},
                  {0, 1, 3, 4, StoryScene::SPEAKER_CHARA_A, "她说"},
                  {0, StoryScene::BG_NARRATION, 0, 0, 0, "那一天"},
                  {0, 2, 5, 1, StoryScene::SPEAKER_CHARA_B, "另一个她说"},
                  {0, 2, 5, 0, 0, StoryScene::CHANGE_TEXT},
                  {0, StoryScene::BG_NONE, 0, 0, 0, "最后"}});
        names("小明", "小红", "小蓝");
        StoryScene* s = open(0);
        const eng::Weak<eng::Node> gone = takeOff(c.pick(*s));
        frames(1);
        EXPECT_TRUE(gone.expired()) << "released at the end of the frame";

        // Tap on (a tap every other frame) until the step after the last row has run.
        for (int i = 0; i < 3000 && !s->isEnding; ++i) {
            if (i % 2 == 0)
                tapStory();
            else
                frames(1);
        }
        EXPECT_TRUE(s->isEnding) << "read to the end, at row " << s->rowIndex;
        EXPECT_EQ(s->rowIndex, 6);
        const nlohmann::json d = dumpOf(*s);
        EXPECT_EQ(d["rows"], 6);
        stop();
        SetUp();
    }
}

} // namespace
