// A cycle of the story interrupted between the end of its last chapter and the end of the new
// cycle's opening chapter (the app closed, or killed, on the way): the clear bonus that the
// opening chapter's end grants must still come before the next chapter.
#include "AutoPlayer.h"
#include "PlayedGame.h"

#include "../engine_services/test_support.h"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;

TEST(InterruptedCycle, TheClearBonusOfANewCycleStillComesWhenTheAppWasClosedInItsOpeningChapter) {
    svc_test::TempDir save;
    {
        // The final chapter reached: the app is closed before its end, or after it, in the new
        // cycle's opening chapter (a launch on chapter 12 starts the new cycle as its end does).
        rel::PlayedGame game({TAPSTORY_ASSETS, save.path(), 8, 1767225600.0});
        ASSERT_TRUE(game.play({"set userName 小明", "set charaAName 小红", "set charaBName 小蓝", "set storyId 12",
                               "set charaId 12", "frames 10"}));
    }
    rel::PlayedGame game({TAPSTORY_ASSETS, save.path(), 8, 1767225600.0});
    rel::AutoPlayer player(8, {.disturbances = 0, .hostileNames = false});
    json dump = game.dump();
    ASSERT_EQ(dump["player"]["gameClear"], true);
    for (int step = 0; step < 3000 && dump["player"]["storyId"] == 0; ++step) {
        ASSERT_TRUE(game.play(player.nextStep(dump)));
        dump = game.dump();
    }
    ASSERT_EQ(dump["player"]["storyId"], 1) << "the play reached the next chapter";
    EXPECT_EQ(dump["player"]["clearTimes"], 1) << "the cleared cycle's bonus was granted on the way";
}

} // namespace
