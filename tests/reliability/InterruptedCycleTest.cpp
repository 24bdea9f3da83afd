// A cycle of the story interrupted between the end of its last chapter and the end of the new
// cycle's opening chapter (the app closed, or killed, on the way): the clear bonus that the
// opening chapter's end grants must still come, once, before the next chapter.
#include "../engine_services/test_support.h"
#include "AutoPlayer.h"
#include "PlayedGame.h"
#include "core/SceneManager.h"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;
constexpr double kClock = 1767225600.0;
const std::vector<std::string> kNamedOnTheLastChapter = {"set userName 小明",   "set charaAName 小红",
                                                         "set charaBName 小蓝", "set storyId 12",
                                                         "set charaId 12",      "frames 10"};

// Plays at random until `done` holds for the dump (at most `steps` steps); returns the last dump.
template <class Done> json playUntil(rel::PlayedGame& game, uint64_t seed, int steps, Done done) {
    rel::AutoPlayer player(seed, {.disturbances = 0, .hostileNames = false});
    json dump = game.dump();
    for (int step = 0; step < steps && !done(dump); ++step) {
        EXPECT_TRUE(game.play(player.nextStep(dump)));
        dump = game.dump();
    }
    return dump;
}

struct Interruption {
    const char* where;
    bool playsTheLastChapterToItsEnd; // else closed inside the last chapter
};

TEST(InterruptedCycle, TheClearBonusStillComesOnceWhenTheAppClosedBeforeTheOpeningChapterEnded) {
    const Interruption cases[] = {{"closed inside the last chapter", false},
                                  {"closed inside the new cycle's opening chapter", true}};
    for (const Interruption& c : cases) {
        SCOPED_TRACE(c.where);
        svc_test::TempDir save;
        {
            rel::PlayedGame game({TAPSTORY_ASSETS, save.path(), 8, kClock});
            ASSERT_TRUE(game.play(kNamedOnTheLastChapter));
            if (c.playsTheLastChapterToItsEnd) {
                game.open(SceneManager::SCENE_STORY, SceneManager::SCENE_MAIN);
                const json d = playUntil(game, 3, 3000, [](const json& d) {
                    return d["player"]["storyId"] == 0 && d["scene"] == "StoryScene" &&
                           d["transition"] == false;
                });
                ASSERT_EQ(d["player"]["storyId"], 0) << "the last chapter ended";
                ASSERT_EQ(d["player"]["gameClear"], true);
                ASSERT_TRUE(game.play("frames 30")); // into the opening chapter, then the app is gone
            }
        }
        rel::PlayedGame game({TAPSTORY_ASSETS, save.path(), 8, kClock + 60});
        ASSERT_TRUE(game.play("frames 40"));
        json dump = game.dump();
        ASSERT_EQ(dump["player"]["gameClear"], true);
        EXPECT_EQ(dump["scene"], "StoryScene") << "the opening chapter again, whose end grants the bonus";
        EXPECT_EQ(dump["store"]["SAVED_KEY_CLEAR_BONUS_OWED"], true);

        dump = playUntil(game, 8, 3000, [](const json& d) { return d["player"]["storyId"] != 0; });
        ASSERT_EQ(dump["player"]["storyId"], 1) << "the play reached the next chapter";
        EXPECT_EQ(dump["player"]["clearTimes"], 1)
            << "the cleared cycle's bonus was granted on the way, once";
        EXPECT_EQ(dump["store"]["SAVED_KEY_CLEAR_BONUS_OWED"], false);
    }
}

} // namespace
