#pragma once
// The story screen's tests: a story table of the test's own (written to a scratch folder that is
// searched before the small test tables and the game's pictures), the screen opened as the scene
// manager opens it, and readers of what it shows.
#include "BaseTestSupport.h"
#include "LayoutChecks.h"
#include "core/SceneManager.h"
#include "data/AppData.h"
#include "engine/label.h"
#include "engine/menu.h"
#include "engine/widgets.h"
#include "scenes/StoryScene.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace story_test {

namespace layout = game_test::layout;

using SM = SceneManager;

// One row of the story table.
struct Row {
    int story = 0;
    int bg = 1;
    int human = 0;
    int face = 0;
    int speaker = 0;
    std::string text;
};

inline std::string tableOf(const std::vector<Row>& rows) {
    std::string csv = "story_id,row,bg,human,face,speaker,text\n";
    int n = 0;
    for (const Row& r : rows)
        csv += fmt::format("{},{}-{:02d},{},{},{},{},{}\n", r.story, r.story, ++n, r.bg, r.human, r.face, r.speaker,
                           r.text);
    return csv;
}

class StoryTest : public game_test::ScreenTest {
protected:
    // The story table the game reads from now on.
    void useStory(const std::vector<Row>& rows) { useStoryText(tableOf(rows)); }
    void useStoryText(const std::string& csv) {
        tables_.write("Csv/story.csv", csv);
        useFiles({tables_.path(), std::string(TAPSTORY_TEST_DATA) + "/game", TAPSTORY_ASSETS});
    }
    void names(const std::string& hero, const std::string& a, const std::string& b) {
        player().userName = hero;
        player().charaAName = a;
        player().charaBName = b;
    }

    // The story screen of chapter `storyId`, entered from `from` (from the gallery it replays
    // selectedGalleryIds instead), after its first frame.
    StoryScene* open(int storyId, int from = SM::SCENE_BATTLE) {
        player().storyId = storyId;
        AppData::setInt(SAVED_KEY_AGO_SCENE, from);
        return run(StoryScene::create());
    }
    StoryScene* replay(int chapter) {
        player().selectedGalleryIds = chapter;
        return open(player().storyId, SM::SCENE_GALLERY);
    }
    // The same, run on to the frame on which the first row is set up.
    StoryScene* openAtFirstRow(int storyId, int from = SM::SCENE_BATTLE) {
        StoryScene* s = open(storyId, from);
        frames(StoryScene::START_DELAY_FRAMES);
        return s;
    }

    // A tap in the middle of the screen, clear of the skip button.
    void tapStory() { tap(eng::Vec2{320, 700}); }
    // Taps until the row after the current one is set up.
    void nextRow(StoryScene* s) {
        const int row = s->rowIndex;
        for (int i = 0; i < 600 && s->rowIndex == row; ++i) {
            if (s->isNarrating || s->isChanging || s->fadeLayer.lock()->getOpacity() != 0)
                frames(1);
            else tapStory();
        }
        ASSERT_NE(s->rowIndex, row) << "the story did not move on from row " << row;
    }

    // The open popup as the screen tells of it, or null.
    static nlohmann::json popup(const Base* s) { return dumpOf(*s).value("popup", nlohmann::json()); }
    static eng::Label* line(StoryScene* s) { return dynamic_cast<eng::Label*>(s->getChildByTag(StoryScene::LINE_TAG)); }
    static eng::Node* background(StoryScene* s) { return s->getChildByTag(StoryScene::BG_TAG); }

    // A button of the open popup (Base::POPUP_NEGATIVE_TAG or POPUP_POSITIVE_TAG), or null.
    static eng::Node* popupButton(Base* s, int tag) {
        eng::Node* dim = s->getChildByTag(Base::POPUP_TAG);
        if (!dim || dim->getChildren().empty()) return nullptr;
        eng::Node* menu = dim->getChildren()[0]->getChildByTag(Base::POPUP_MENU_TAG);
        return menu ? menu->getChildByTag(tag) : nullptr;
    }
    // Waits for the popup to open fully, then taps one of its buttons.
    void tapPopup(Base* s, int tag) {
        frames(10);
        eng::Node* button = popupButton(s, tag);
        ASSERT_NE(button, nullptr) << "no popup button " << tag;
        tap(button);
    }
    // The screen that the scene manager was last asked for.
    int nowScene() { return AppData::getInt(SAVED_KEY_NOW_SCENE); }
    int agoScene() { return AppData::getInt(SAVED_KEY_AGO_SCENE); }

    game_test::TempDir tables_;
};

} // namespace story_test
