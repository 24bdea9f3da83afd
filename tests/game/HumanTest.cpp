// The character figure: which pictures it shows and how they fade, the shake of character 11,
// the talk cycle and the heaven visitor cycle.
#include "HomeTestSupport.h"

#include "nodes/Human.h"

namespace home_test {
namespace {

// Puts one character figure on a recording screen, steps the engine by frames or seconds, and
// reads back the sprites' pictures, opacities and places, the figure's timers and the events the
// screen recorded. showFigure() has to run first, because it sets the screen that onTalking() and
// the gate checks read. The talk and heaven cycles move only in tests that call scheduleUpdate();
// the fades, the shake and the bounce are checked without it.
class HumanTest : public HomeTest {
protected:
    // The screen keeps the figure alive as its child, so the returned pointer owns nothing and
    // must not be used after fresh() or a change of screen.
    Human* showFigure(const std::string& screenName = "MainScene") {
        screen = runRecording(screenName);
        auto figure = Human::create();
        figure->owner = screen;
        figure->setPosition(320, 230);
        Human* raw = figure.get();
        screen->addChild(figure, 6, 3);
        return raw;
    }
    // Counts from the start of the screen or from the last events.clear(), so bounds on it are
    // cumulative.
    int onTalking() const {
        return static_cast<int>(std::count(screen->events.begin(), screen->events.end(), "onTalking"));
    }
    RecordingScreen* screen = nullptr;
};

TEST_F(HumanTest, ShowsTheBodyAndOnlyCharactersThreeToEightHaveAFace) {
    struct Case {
        int id;
        bool face;
    };
    // 3 and 8 are the edges of the range with a face, 2 and 9 its nearest neighbours outside.
    for (const Case c : {Case{2, false}, Case{3, true}, Case{5, true}, Case{8, true}, Case{9, false}, Case{0, false}}) {
        SCOPED_TRACE(c.id);
        fresh();
        Human* h = showFigure();
        // The face is chosen before the character, so the picture has to survive setHumanId(),
        // even for an id whose face stays at opacity 0.
        h->setFace(4);
        h->setHumanId(c.id);
        EXPECT_EQ(h->bodySprite.lock()->getTexturePath(), Human::bodyPicture(c.id));
        // No frame has run yet: setHumanId() itself hides the body before the fade starts.
        EXPECT_EQ(h->bodySprite.lock()->getOpacity(), 0);
        seconds(1);
        EXPECT_EQ(h->bodySprite.lock()->getOpacity(), 255) << "the body fades in over a second";
        EXPECT_EQ(h->faceSprite.lock()->getOpacity(), c.face ? 255 : 0);
        EXPECT_EQ(h->faceSprite.lock()->getTexturePath(), "Images/chara/img_face_4.png");
    }
    EXPECT_EQ(Human::bodyPicture(5), "Images/chara/img_05_body.png");
}

TEST_F(HumanTest, TheSameCharacterTwiceFadesInOnce) {
    Human* h = showFigure();
    h->setHumanId(5);
    seconds(0.5);
    // Half of a one-second fade is about 127 of 255; the bound of 100 leaves room for frame
    // rounding.
    const uint8_t halfway = h->bodySprite.lock()->getOpacity();
    EXPECT_GT(halfway, 100);
    h->setHumanId(5);
    EXPECT_EQ(h->bodySprite.lock()->getOpacity(), halfway) << "not restarted";
    seconds(0.5);
    EXPECT_EQ(h->bodySprite.lock()->getOpacity(), 255);
}

TEST_F(HumanTest, NobodyOnStageFadesOutOnlyInTheStory) {
    Human* story = showFigure("StoryScene");
    story->setHumanId(5);
    story->setFace(2);
    seconds(1);
    story->setHumanId(0);
    seconds(1);
    EXPECT_EQ(story->bodySprite.lock()->getOpacity(), 0);
    EXPECT_EQ(story->faceSprite.lock()->getOpacity(), 0);
    EXPECT_EQ(story->bodySprite.lock()->getTexturePath(), Human::bodyPicture(5)) << "the picture stays";

    // The first engine ends here, so `story` is not touched again.
    fresh();
    Human* home = showFigure("MainScene");
    home->setHumanId(5);
    seconds(1);
    // Outside the story 0 is drawn like any other id: its own body picture fades in, and the face
    // goes because 0 is not in 3 to 8.
    home->setHumanId(0);
    seconds(1);
    EXPECT_EQ(home->bodySprite.lock()->getTexturePath(), Human::bodyPicture(0));
    EXPECT_EQ(home->bodySprite.lock()->getOpacity(), 255);
    EXPECT_EQ(home->faceSprite.lock()->getOpacity(), 0);
}

TEST_F(HumanTest, FaceZeroFadesTheFaceOut) {
    Human* h = showFigure();
    h->setHumanId(4);
    h->setFace(3);
    seconds(1);
    EXPECT_EQ(h->faceSprite.lock()->getOpacity(), 255);
    h->setFace(0);
    seconds(1);
    EXPECT_EQ(h->faceSprite.lock()->getOpacity(), 0);
    EXPECT_EQ(h->faceSprite.lock()->getTexturePath(), "Images/chara/img_face_3.png");
}

TEST_F(HumanTest, ElevenShakesTheBodyUntilTwentyFour) {
    Human* h = showFigure("StoryScene");
    // Taken before 11 arrives, since the shake moves the body from then on.
    const eng::Vec2 rest = centre(h->bodySprite.lock().get());
    h->setHumanId(11);
    frames(1);
    EXPECT_TRUE(h->bodySprite.lock()->getActionByTag(Human::SHAKE_TAG));
    frames(3);
    EXPECT_NE(centre(h->bodySprite.lock().get()), rest) << "moving";
    for (int id : {5, 0, 9}) {
        h->setHumanId(id);
        frames(5);
        EXPECT_TRUE(h->bodySprite.lock()->getActionByTag(Human::SHAKE_TAG)) << "still shaking after " << id;
    }
    h->setHumanId(24);
    // No frame runs in between, so the call itself has to remove the action.
    EXPECT_FALSE(h->bodySprite.lock()->getActionByTag(Human::SHAKE_TAG));
    frames(5);
    EXPECT_EQ(centre(h->bodySprite.lock().get()), rest) << "at rest in its place";
}

TEST_F(HumanTest, TouchBouncesTheBody) {
    Human* h = showFigure();
    h->setHumanId(3);
    const eng::Rect before = h->bodySprite.lock()->worldBoundingBox();
    h->touchChara();
    float largest = 1;
    for (int f = 0; f < 10; ++f) {
        frames(1);
        largest = std::max(largest, h->bodyLayer.lock()->getScale());
        EXPECT_NEAR(centre(h->bodySprite.lock().get()).x, before.midX(), 0.01f) << "she grows about her middle, frame " << f;
    }
    // A frame changes the scale by about 0.05 / 4.8 = 0.0104, so the largest sampled value can
    // miss the peak by that much.
    EXPECT_NEAR(largest, 1.05f, 0.011f) << "up to 1.05 in 0.08 s (about five frames)";
    EXPECT_FLOAT_EQ(h->bodyLayer.lock()->getScale(), 1.0f) << "and back in as long";
    EXPECT_EQ(h->bodySprite.lock()->worldBoundingBox(), before);
}

TEST_F(HumanTest, TriesToTalkOnceEvery302FramesWhileTheGateIsOpen) {
    Human* h = showFigure();
    h->setHumanId(3);
    h->scheduleUpdate();
    std::vector<int> attempts; // frames at which the timer went back to 0
    for (int f = 1; f <= 302 * 4; ++f) {
        const int before = h->talkTimer;
        frames(1);
        // A timer that merely stays at 0 is no attempt; it must have counted first.
        if (h->talkTimer == 0 && before != 0) attempts.push_back(f);
    }
    EXPECT_EQ(attempts, (std::vector<int>{302, 604, 906, 1208}));
    EXPECT_LE(onTalking(), 4);
    // About half of the attempts speak.
    frames(302 * 36);
    // 4 + 36 = 40 attempts at even odds give about 20 lines; the wide bounds allow for chance.
    EXPECT_GT(onTalking(), 8);
    EXPECT_LT(onTalking(), 32);

    // With the gate shut the timer keeps counting; the attempt comes as it opens.
    screen->isHumanEnabled = false;
    // The 40 full cycles left the timer at 0, so 400 frames bring it to exactly 400, well past
    // 302.
    frames(400);
    EXPECT_EQ(h->talkTimer, 400);
    screen->isHumanEnabled = true;
    frames(1);
    EXPECT_EQ(h->talkTimer, 0);
}

TEST_F(HumanTest, TalkRequestsGoOnlyToTheHomeScreen) {
    Human* h = showFigure("StoryScene");
    h->setHumanId(3);
    h->scheduleUpdate();
    // Time for ten attempts; at even odds, ten silent ones in a row would come once in 1024 runs.
    frames(302 * 10);
    EXPECT_EQ(onTalking(), 0);
}

TEST_F(HumanTest, HeavenVisitorsFadeInStayTranslucentAndFadeOut) {
    player().charaId = 11;
    Human* h = showFigure();
    h->changeHChara();
    const int first = h->getHeavenCharaId();
    EXPECT_GE(first, 2);
    EXPECT_LE(first, 9);
    h->scheduleUpdate();
    // timerHeaven t is read at the start of a frame's update: after n frames it was n - 1.
    const auto opacityAt = [&](int t) {
        // After opacityAt(30) the timer is 31, so opacityAt(60) runs 60 + 1 - 31 = 30 frames. The
        // calls must go in ascending t, or the count turns negative.
        frames(t + 1 - h->getTimerHeaven());
        return static_cast<int>(h->bodySprite.lock()->getOpacity());
    };
    EXPECT_EQ(opacityAt(0), 0);
    // The opacity grows by 1.5 a frame: 30 gives 45, 60 gives 90, and 119 gives 178.5, cut to 178.
    EXPECT_EQ(opacityAt(30), 45) << "the update sets it, not the fade of setHumanId";
    EXPECT_EQ(opacityAt(60), 90);
    EXPECT_EQ(opacityAt(119), 178);
    EXPECT_EQ(opacityAt(300), 178);
    EXPECT_EQ(opacityAt(600), 178);
    EXPECT_EQ(opacityAt(601), 176) << "fade-out from frame 601";
    // 178 / 2 = 89 frames down to nothing, then the next visitor.
    frames(87);
    // From 176 at frame 601, 87 more steps of 2 leave 176 - 174 = 2.
    EXPECT_EQ(h->bodySprite.lock()->getOpacity(), 2);
    EXPECT_EQ(h->getTimerHeaven(), 689);
    frames(1);
    EXPECT_EQ(h->getTimerHeaven(), 1) << "a new visit";
    EXPECT_GE(h->getHeavenCharaId(), 2);
    EXPECT_LE(h->getHeavenCharaId(), 9);
    EXPECT_EQ(h->faceSprite.lock()->getTexturePath(), "Images/chara/img_face_6.png");
}

TEST_F(HumanTest, HeavenVisitorsSpeakAtTheHundredsAndFallSilentAt380) {
    player().charaId = 11;
    Human* h = showFigure();
    h->changeHChara();
    h->scheduleUpdate();
    frames(600);
    const int spoken = onTalking();
    EXPECT_GE(spoken, 1);
    EXPECT_LE(spoken, 5) << "chances at 200, 300, 400, 500 and 600 only";

    // A line on screen at 380 is put away; none is asked for while one shows.
    while (h->getTimerHeaven() != 1) frames(1);
    // Drops the lines of the earlier visit, so that the count below covers this one alone.
    screen->events.clear();
    std::string longLine;
    for (int i = 0; i < 150; ++i) longLine += "啊"; // still typing at frame 380
    screen->showSerif({longLine});
    frames(380);
    EXPECT_EQ(onTalking(), 0) << "the balloon was up for every chance";
    EXPECT_TRUE(screen->isSerif) << "it fades out";
    EXPECT_FALSE(screen->isReading) << "typing stopped";
    seconds(4.5);
    EXPECT_FALSE(screen->isSerif) << "hidden with the pause and fade";
}

} // namespace
} // namespace home_test
