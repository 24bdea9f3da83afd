// The story screen: the start delay, typing and its sound, taps, narration and the change flash,
// speakers with their boxes and plates, backgrounds, the figure, the display text, skipping, its
// events and its dump.
#include "StoryTestSupport.h"
#include "../engine_ui/allocation_counter.h"
#include "data/CSVLoader.h"
#include "engine/particles.h"
#include "nodes/Human.h"
#include "scenes/StoryText.h"

#include <climits>

namespace {

using namespace story_test;
using game_test::LogCapture;

// Drives the story screen frame by frame against small tables written by the tests and compares
// what it shows with exact values. A typical test writes its rows with useStory, opens the
// chapter, steps frames or taps, then reads the scene's weak members, its tagged children or its
// dump. The table has to be written before the screen is opened, because the rows are read at the
// start and kept for the whole chapter. Frame counts carry on from one step to the next, so an
// extra frame in the middle of a test shifts the expectations after it. The recorded sound effects
// are read by draining them, which is why some tests call effects() just to clear the list.
constexpr eng::Vec2 kSkipPoint{100, 1068};

// Pins the length of the start delay from both sides: still starting on frame 100, typing on frame
// 101. The tap on frame 2 counts as one of those frames, so 1 + 1 + 98 = 100. openAtFirstRow
// relies on the same count, so the other tests that use it begin on this set-up frame.
TEST_F(StoryTest, TheFirstRowIsSetUpOnThe101stFrame) {
    useStory({{0, 1, 0, 0, 0, "一二三"}});
    StoryScene* s = open(0); // frame 1
    tapStory();              // frame 2: still starting, so nothing happens
    EXPECT_EQ(s->storyState, StoryScene::STATE_STARTING);
    frames(98);              // frame 100
    EXPECT_EQ(s->storyState, StoryScene::STATE_STARTING);
    EXPECT_EQ(line(s), nullptr);
    frames(1);               // frame 101
    EXPECT_EQ(s->storyState, StoryScene::STATE_TYPING);
    ASSERT_NE(line(s), nullptr);
    EXPECT_EQ(line(s)->getString(), "一二三");
    EXPECT_EQ(shownLetters(*line(s)), 0) << "every letter starts hidden";
}

// The first letter comes on the first frame after set-up and the others three frames apart, on
// frames 4, 7, 10 and 13. The text has five letters because "$" becomes a line break, and that
// break is letter 3, so it takes its three frames and sounds on frame 7 like a visible one.
TEST_F(StoryTest, TypesOneLetterEveryThreeFramesWithTheTalkOnOddLetters) {
    // The line break is a letter of its own.
    useStory({{0, 1, 0, 0, 0, "一二$三四"}});
    StoryScene* s = openAtFirstRow(0);
    // Empties the recorded effects, so that those collected in the loop belong to the typing
    // frames alone.
    effects();
    std::vector<int> shownByFrame, talkFrames;
    // Sixteen frames are three more than the five letters need, which shows that the count stays
    // at 5 after the last one.
    for (int f = 1; f <= 16; ++f) {
        frames(1);
        shownByFrame.push_back(shownLetters(*line(s)));
        for (const auto& e : effects())
            if (e == "se_talk_single") talkFrames.push_back(f);
    }
    EXPECT_EQ(shownByFrame, (std::vector<int>{1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 5}));
    EXPECT_EQ(talkFrames, (std::vector<int>{1, 7, 13})) << "letters 1, 3 and 5";
    EXPECT_EQ(s->storyState, StoryScene::STATE_READING) << "the last letter completes the line";
}

// A tap has two meanings: while the line types it shows the rest of it, and once the line is
// complete it sets up the next row. The table also holds a row of chapter 1, which must be left
// out when chapter 0 is read.
TEST_F(StoryTest, ATapCompletesTheLineAndTheNextTapGoesOn) {
    useStory({{0, 1, 0, 0, 0, "第一行很长很长"}, {0, 1, 0, 0, 0, "第二行"}, {1, 1, 0, 0, 0, "别的章"}});
    StoryScene* s = openAtFirstRow(0);
    EXPECT_EQ(s->rows.size(), 2u) << "only the rows of the chapter";
    // Letters appear on frames 1 and 4, so four frames show 2 of the 7 and the line is still
    // typing when the tap comes.
    frames(4);
    ASSERT_EQ(shownLetters(*line(s)), 2);
    tapStory();
    EXPECT_EQ(shownLetters(*line(s)), 7);
    EXPECT_EQ(s->storyState, StoryScene::STATE_READING);
    EXPECT_EQ(s->rowIndex, 0);
    tapStory();
    EXPECT_EQ(s->rowIndex, 1);
    ASSERT_NE(line(s), nullptr);
    EXPECT_EQ(line(s)->getString(), "第二行");
    // Unlike the first row, which still shows 0 letters on its set-up frame, a row set up by a tap
    // gets its first letter within that same frame.
    EXPECT_EQ(shownLetters(*line(s)), 1) << "the new line starts typing in the frame of the tap";
    std::vector<eng::Label*> lines;
    collect(s, lines);
    // Counts all labels with the tag, since line() returns a single child and would not reveal an
    // old line left beside the new one.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](eng::Label* l) { return l->getTag() == StoryScene::LINE_TAG; }),
              1) << "the old line is gone";
}

// Two things hold back taps in turn: isNarrating for 180 frames, counting the frame F of the tap,
// and then the black layer until its opacity is back to 0. F to F + 179 is the hold, and the 60
// frames of the fade end on F + 239, so the first tap that counts falls on F + 240.
TEST_F(StoryTest, NarrationHoldsTheBlackScreenThenFadesAway) {
    names("小明", "小红", "小蓝");
    useStory({{0, 1, 0, 0, 1, "说话"}, {0, -1, 0, 0, 0, "那一天，$__ME__还不知道。"}, {0, 1, 0, 0, 0, "之后"}});
    StoryScene* s = openAtFirstRow(0);
    nextRow(s); // frame F: the narration row
    EXPECT_EQ(s->storyState, StoryScene::STATE_READING) << "narration types nothing";
    EXPECT_TRUE(s->isNarrating);
    EXPECT_EQ(line(s), nullptr);
    // Narration goes through the same text replacement as a spoken line: "$" breaks the line and
    // __ME__ becomes the hero's name.
    EXPECT_EQ(s->narrationLabel.lock()->getString(), "那一天，\n小明还不知道。");
    EXPECT_TRUE(s->narrationLabel.lock()->isVisible());
    for (eng::Node* n : std::initializer_list<eng::Node*>{
             s->narratorBox.lock().get(), s->heroBox.lock().get(), s->heroineBox.lock().get(),
             s->nextMark.lock().get(), s->nameLabel.lock().get()})
        EXPECT_EQ(n->getOpacity(), 0);
    seconds(1);
    EXPECT_EQ(s->fadeLayer.lock()->getOpacity(), 255) << "black after 1 s";
    EXPECT_EQ(background(s), nullptr) << "the picture fades away under the black";
    tapStory(); // F + 61
    EXPECT_EQ(s->rowIndex, 1) << "taps wait for the narration";
    // The frame of the tap counts as the first of the 180.
    frames(117); // F + 178
    EXPECT_TRUE(s->isNarrating);
    frames(1); // F + 179
    EXPECT_FALSE(s->isNarrating);
    // isNarrating is already false here, but the black has just begun to fade, so this tap shows
    // that the layer's opacity blocks taps by itself.
    tapStory(); // F + 180
    EXPECT_EQ(s->rowIndex, 1) << "still fading";
    frames(58); // F + 238
    EXPECT_GT(s->fadeLayer.lock()->getOpacity(), 0);
    frames(1); // F + 239: the 1 s fade is over
    EXPECT_EQ(s->fadeLayer.lock()->getOpacity(), 0);
    tapStory();
    EXPECT_EQ(s->rowIndex, 2);
}

// Runs the same checks over both kinds of row that hold the screen, a narration row with
// background -1 and a change row with the text __CHANGE__. Each is put between two plain lines, so
// the mark can be seen before, during and after the hold.
TEST_F(StoryTest, TheNextMarkShowsOnceTapsAreTakenAgainAndNeverWhileIgnored) {
    for (const Row& held : {Row{0, -1, 0, 0, 0, "那一天"}, Row{0, 1, 22, 0, 0, "__CHANGE__"}}) {
        SCOPED_TRACE(held.text);
        useStory({{0, 1, 0, 0, 1, "说话"}, held, {0, 1, 0, 0, 0, "之后"}});
        StoryScene* s = openAtFirstRow(0);
        frames(1);
        EXPECT_EQ(s->nextMark.lock()->getOpacity(), 255) << "a line takes taps";
        EXPECT_EQ(s->continueHint.lock()->getOpacity(), 0) << "its box frames the mark";
        nextRow(s);
        int held_frames = 0;
        // The loop ends on the same three conditions that nextRow waits for. The limit of 600
        // frames turns a hold that does not end into a failed check instead of a hang.
        for (;
             held_frames < 600 && (s->isNarrating || s->isChanging || s->fadeLayer.lock()->getOpacity() != 0);
             ++held_frames) {
            EXPECT_EQ(s->nextMark.lock()->getOpacity(), 0) << "frame " << held_frames << ": taps are ignored";
            EXPECT_EQ(s->continueHint.lock()->getOpacity(), 0);
            frames(1);
        }
        // Guards against a hold that ends at once, which would leave the checks inside the loop
        // with almost nothing to look at.
        ASSERT_GT(held_frames, 100);
        // The mark may come back one frame after the hold has ended, so that frame is run before
        // looking for it.
        frames(1);
        EXPECT_EQ(s->nextMark.lock()->getOpacity(), 255) << "nothing else on the screen says a tap goes on";
        // The hint stands in for the box: if the narrator's box is hidden, as under a narration,
        // the bare mark gets the words beside it, and if the box is back the hint stays hidden.
        EXPECT_EQ(s->continueHint.lock()->getOpacity(), s->narratorBox.lock()->getOpacity() == 0 ? 255 : 0);
        EXPECT_EQ(s->continueHint.lock()->getString(), "点击继续");
        tapStory();
        EXPECT_EQ(s->rowIndex, 2);
    }
}

// An ordinary background that repeats is left alone, so two rows with -1 in a row could be taken
// for no change. nextRow waits until the first black has faded to 0, so the 255 seen a second
// later can come from the second row alone.
TEST_F(StoryTest, TwoNarrationRowsInARowEachHoldTheScreen) {
    useStory({{0, -1, 0, 0, 0, "一"}, {0, -1, 0, 0, 0, "二"}, {0, 1, 0, 0, 0, "三"}});
    StoryScene* s = openAtFirstRow(0);
    EXPECT_TRUE(s->isNarrating);
    nextRow(s);
    EXPECT_EQ(s->narrationLabel.lock()->getString(), "二") << "a -1 background always counts as a change";
    EXPECT_TRUE(s->isNarrating);
    seconds(1);
    EXPECT_EQ(s->fadeLayer.lock()->getOpacity(), 255) << "the black comes back for the second row";
}

// The change row is timed from F, the frame of the tap that sets it up. The white stays full for
// 1.5 s and then fades for 3 s, but taps are held for just 180 frames, up to F + 179. The story
// can therefore go on while the white is still fading.
TEST_F(StoryTest, TheChangeFlashPlaysAndHoldsTheScreen) {
    names("小明", "小红", "小蓝");
    useStory({{0, 1, 0, 0, 3, "前"}, {0, 1, 22, 0, 0, "__CHANGE__"}, {0, 1, 0, 0, 0, "后"}});
    StoryScene* s = openAtFirstRow(0);
    // Completes the one-letter line, so that the next tap sets up the change row; effects() in
    // between drops the typing sound.
    tapStory();
    effects();
    tapStory(); // frame F: the change row
    ASSERT_EQ(s->rowIndex, 1);
    EXPECT_EQ(effects(), std::vector<std::string>{"se_change1"});
    EXPECT_EQ(line(s), nullptr) << "no line";
    EXPECT_TRUE(s->isChanging);
    EXPECT_EQ(s->storyState, StoryScene::STATE_READING);
    for (eng::Node* n : std::initializer_list<eng::Node*>{
             s->narratorBox.lock().get(), s->heroBox.lock().get(), s->heroineBox.lock().get(),
             s->nextMark.lock().get(), s->nameLabel.lock().get()})
        EXPECT_EQ(n->getOpacity(), 0);

    eng::LayerColor* flash = nullptr;
    eng::ParticleSystem* particles = nullptr;
    for (const auto& c : s->getChildren()) {
        // Both the type and the z order are checked, so another colour layer among the children is
        // not taken for the flash.
        if (auto* l = dynamic_cast<eng::LayerColor*>(c.get()); l && c->getLocalZOrder() == StoryScene::CHANGE_LAYER_Z)
            flash = l;
        if (auto* p = dynamic_cast<eng::ParticleSystem*>(c.get())) particles = p;
    }
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(flash->getColor(), eng::Color3B::white());
    // The first argument has to lie inside the second, so this asks that the flash covers the
    // design area and not that the flash fits into it.
    EXPECT_TRUE(layout::within(layout::kDesignArea, flash->worldBoundingBox())) << "the white covers the screen";
    EXPECT_TRUE(layout::drawnOver(*s, flash, background(s)));
    ASSERT_NE(particles, nullptr);
    EXPECT_EQ(centre(particles), eng::Vec2(320, 568)) << "from the middle of the screen";
    // Positions in the sorted list stand for the drawing order, so a later position means drawn on
    // top.
    const auto drawn = s->sortedChildren();
    EXPECT_GT(std::find(drawn.begin(), drawn.end(), particles), std::find(drawn.begin(), drawn.end(), flash))
        << "over the white";
    EXPECT_FLOAT_EQ(particles->getLife(), 1.3f);
    EXPECT_FLOAT_EQ(particles->getDuration(), 1.3f);
    EXPECT_FLOAT_EQ(particles->getEmissionRate(), 120);

    frames(89); // F + 89: the white holds for 1.5 s
    EXPECT_EQ(flash->getOpacity(), 255);
    tapStory(); // F + 90
    EXPECT_EQ(s->rowIndex, 1) << "taps wait for the change";
    frames(88); // F + 178
    EXPECT_TRUE(s->isChanging);
    frames(1); // F + 179: 180 frames with the frame of the tap
    EXPECT_FALSE(s->isChanging);
    EXPECT_EQ(s->narratorBox.lock()->getOpacity(), 255);
    tapStory();
    EXPECT_EQ(s->rowIndex, 2);
    // The white begins to fade about F + 90 and needs 180 frames, so it is gone near F + 270.
    // Three seconds after the tap at F + 180 is well past that. The layer stays a child of the
    // scene, so the raw pointer can still be read.
    seconds(3);
    EXPECT_EQ(flash->getOpacity(), 0) << "faded over 3 s";
    EXPECT_EQ(flash->getParent(), s) << "and left on the screen";
}

// One row of the speaker table: the speaker number in the story table, the one box that should be
// visible, and the name on the plate.
struct SpeakerCase {
    int speaker;
    const char* box;      // "narrator", "hero" or "heroine"
    const char* plate;    // nullptr: no plate
};

// The numbers do not follow the order of the names: speaker 2 shows the second character's name
// (charaBName) and speaker 3 the first one's (charaAName), both on the heroine's box. A number
// outside 1 to 3, such as 7, is treated as the narrator. Speaker 1 comes again at the end to show
// that the hero's box and plate return after rows without a plate.
TEST_F(StoryTest, EachSpeakerHasItsBoxAndPlate) {
    const SpeakerCase cases[] = {{1, "hero", "小明"},     {2, "heroine", "小蓝"}, {3, "heroine", "小红"},
                                 {0, "narrator", nullptr}, {7, "narrator", nullptr}, {1, "hero", "小明"}};
    names("小明", "小红", "小蓝");
    std::vector<Row> rows;
    for (const SpeakerCase& c : cases) rows.push_back({0, 1, 0, 0, c.speaker, "台词"});
    useStory(rows);
    StoryScene* s = openAtFirstRow(0);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const SpeakerCase& c = cases[i];
        if (i > 0) nextRow(s);
        SCOPED_TRACE(testing::Message() << "speaker " << c.speaker << " on row " << i);
        EXPECT_EQ(s->narratorBox.lock()->getOpacity(), std::string(c.box) == "narrator" ? 200 : 0);
        EXPECT_EQ(s->heroBox.lock()->getOpacity(), std::string(c.box) == "hero" ? 200 : 0);
        EXPECT_EQ(s->heroineBox.lock()->getOpacity(), std::string(c.box) == "heroine" ? 200 : 0);
        EXPECT_EQ(s->nameLabel.lock()->getOpacity(), c.plate ? 255 : 0);
        // Without a plate the label is merely made transparent, so its text is compared just when
        // it can be seen.
        if (c.plate) {
            EXPECT_EQ(s->nameLabel.lock()->getString(), c.plate);
        }
        EXPECT_EQ(dumpOf(*s)["speaker"], c.plate ? nlohmann::json(c.plate) : nlohmann::json(nullptr));
        EXPECT_EQ(s->nextMark.lock()->getOpacity(), 255);
    }
}

// Every spoken row of the shipped story shows on its speaker's box: the line and the name plate
// fit it, the "▼" sits on it clear of the words, and the box lies on the screen over the figure,
// under the black of the narration.
TEST_F(StoryTest, EveryShippedLineFitsItsSpeakersBoxOverTheFigure) {
    names("小明明明明明明明", "小红红红红红红红", "小蓝蓝蓝蓝蓝蓝蓝"); // the longest names a player can give
    std::vector<Row> rows;
    {
        useFiles({TAPSTORY_ASSETS});
        for (const CsvRow& r : CSVLoader::get(StoryScene::STORY_FILE)) {
            const int speaker = CSVLoader::cellInt(r, StoryScene::COL_SPEAKER);
            const std::string text = CSVLoader::cell(r, StoryScene::COL_TEXT);
            // Narration rows, rows with a negative speaker and change rows put no words into a
            // speaker's box, so they are left out.
            if (CSVLoader::cellInt(r, StoryScene::COL_BG) == StoryScene::BG_NARRATION || speaker < 0 ||
                text == StoryScene::CHANGE_TEXT)
                continue;
            rows.push_back({0, 1, 1, 0, speaker, text});
        }
    }
    // Keeps the test from passing on a table that could not be found or was read as nearly empty.
    ASSERT_GT(rows.size(), 300u);
    useStory(rows);
    StoryScene* s = openAtFirstRow(0);
    EXPECT_EQ(s->narrationLabel.lock()->getParent(), s->fadeLayer.lock().get());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) nextRow(s);
        SCOPED_TRACE(testing::Message() << "row " << i << ": " << rows[i].text);
        tapStory(); // the whole line shows
        // Picks the box by its opacity, because all three stay in the scene and the current
        // speaker's box is the visible one.
        eng::Sprite* box = nullptr;
        for (eng::Sprite* b : {s->narratorBox.lock().get(), s->heroBox.lock().get(), s->heroineBox.lock().get()})
            if (b->getOpacity() != 0) box = b;
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(layout::onScreen(box));
        eng::Label* l = line(s);
        ASSERT_NE(l, nullptr);
        EXPECT_TRUE(layout::textFits(l, box));
        if (s->nameLabel.lock()->getOpacity() != 0) {
            EXPECT_TRUE(layout::textFits(s->nameLabel.lock().get(), box));
            EXPECT_FALSE(layout::textBox(*s->nameLabel.lock().get()).intersects(layout::textBox(*l))) << "the name above the words";
        }
        EXPECT_TRUE(layout::textFits(s->nextMark.lock().get(), box));
        EXPECT_FALSE(layout::textBox(*s->nextMark.lock().get()).intersects(layout::textBox(*l))) << "the mark clear of the words";
        // The drawing order is checked on the first row alone, where the character in the table
        // guarantees a body picture to compare with.
        if (i == 0) {
            ASSERT_TRUE(s->human.lock().get() && s->human.lock()->bodySprite.lock());
            EXPECT_TRUE(layout::drawnOver(*s, box, s->human.lock()->bodySprite.lock().get()));
            // None of the collected rows is a narration, so the black is made opaque by hand. It
            // has to go back to 0 afterwards, because nextRow waits while this layer shows and
            // would run out its 600 tries without tapping.
            s->fadeLayer.lock()->setOpacity(255);
            EXPECT_TRUE(layout::drawnOver(*s, s->fadeLayer.lock().get(), box)) << "the narration's black covers the box";
            s->fadeLayer.lock()->setOpacity(0);
        }
        // Stops at the first row that fails, otherwise one layout fault would be reported again
        // for hundreds of rows.
        if (HasFailure()) return;
    }
    EXPECT_EQ(s->rowIndex, static_cast<int>(rows.size()) - 1) << "every row was shown";
}

TEST_F(StoryTest, TheBoxesPlateMarkAndLineUseTheirPicturesAndFonts) {
    useStory({{0, 1, 0, 0, 0, "一"}});
    StoryScene* s = openAtFirstRow(0);
    EXPECT_EQ(s->narratorBox.lock()->getTexturePath(), "Images/bg_story_label1.png");
    EXPECT_EQ(s->heroBox.lock()->getTexturePath(), "Images/bg_story_label2.png");
    EXPECT_EQ(s->heroineBox.lock()->getTexturePath(), "Images/bg_story_label3.png");
    EXPECT_EQ(s->nameLabel.lock()->font().file, "fonts/rounded-mplus-1m-bold.ttf");
    EXPECT_EQ(s->nextMark.lock()->getString(), "▼");
    EXPECT_EQ(s->narrationLabel.lock()->font().file, "fonts/rounded-mplus-1c-heavy.ttf");
    Human* h = dynamic_cast<Human*>(s->getChildByTag(StoryScene::HUMAN_TAG));
    ASSERT_EQ(h, s->human.lock().get());
    EXPECT_EQ(h->owner, s);
    // The mark blinks for ever: hidden and shown again every half second.
    const bool before = s->nextMark.lock()->isVisible();
    // Half of the 30-frame blink flips the mark and the other half restores it. Comparing with the
    // state before means the test does not depend on where in the blink it starts.
    frames(15);
    EXPECT_NE(s->nextMark.lock()->isVisible(), before);
    frames(15);
    EXPECT_EQ(s->nextMark.lock()->isVisible(), before);
}

// Follows currentBg through its cases: the same number keeps the sprite, another number brings in
// a new one while the old one fades, and 0 fades the picture away with nothing in its place.
TEST_F(StoryTest, BackgroundsChangeOnlyWhenTheRowAsksForAnotherOne) {
    useStory({{0, 1, 0, 0, 0, "一"}, {0, 1, 0, 0, 0, "二"}, {0, 2, 0, 0, 0, "三"}, {0, 0, 0, 0, 0, "四"}});
    StoryScene* s = openAtFirstRow(0);
    auto* first = dynamic_cast<eng::Sprite*>(background(s));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getTexturePath(), "Images/story/bg_01.jpg");
    EXPECT_EQ(first->getPosition(), eng::Vec2(320, 568));
    EXPECT_EQ(first->getOpacity(), 0) << "it fades in";
    seconds(1);
    EXPECT_EQ(first->getOpacity(), 255);

    nextRow(s);
    // Compares pointers and not picture paths, since a reloaded sprite would have the same path.
    EXPECT_EQ(background(s), first) << "the same background is not loaded again";

    nextRow(s);
    auto* second = dynamic_cast<eng::Sprite*>(background(s));
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->getTexturePath(), "Images/story/bg_02.jpg");
    // The old picture is still alive here because it is fading out under the tag's new owner. The
    // weak reference tells when it has been destroyed, which a raw pointer could not.
    const eng::Weak<eng::Node> old = first->weak();
    seconds(1.5);
    frames(1);
    EXPECT_TRUE(old.expired()) << "the old picture fades out over 1.5 s and goes";

    nextRow(s);
    EXPECT_EQ(s->currentBg, 0);
    seconds(1.5);
    frames(1);
    EXPECT_EQ(background(s), nullptr) << "background 0: no picture";
}

// The character and the face come from separate columns: going from 5/3 to 5/7 keeps the body and
// swaps the face.
TEST_F(StoryTest, TheFigureTakesTheRowsFaceAndCharacter) {
    useStory({{0, 1, 5, 3, 0, "一"}, {0, 1, 5, 7, 0, "二"}, {0, 1, 0, 0, 0, "三"}});
    StoryScene* s = openAtFirstRow(0);
    EXPECT_EQ(s->human.lock()->humanId, 5);
    EXPECT_EQ(s->human.lock()->bodySprite.lock()->getTexturePath(), Human::bodyPicture(5));
    EXPECT_EQ(s->human.lock()->faceSprite.lock()->getTexturePath(), Human::facePicture(3));
    nextRow(s);
    EXPECT_EQ(s->human.lock()->faceSprite.lock()->getTexturePath(), Human::facePicture(7));
    seconds(1);
    nextRow(s);
    // Character 0 takes effect on the id at once, while the picture needs time to fade. The body
    // sprite is kept at opacity 0 instead of being removed, so it can still be read afterwards.
    EXPECT_EQ(s->human.lock()->humanId, 0);
    seconds(1);
    EXPECT_EQ(s->human.lock()->bodySprite.lock()->getOpacity(), 0) << "nobody on stage";
}

struct TextCase {
    const char* text;
    const char* hero;
    const char* a;
    const char* b;
    const char* shown;
};

// The text is replaced in one pass, and what a name brings in is not searched again. With A named
// "__B__" and B named "$", "__A__说：__B__" gives "__B__说：$"; a second pass would turn that into
// line breaks. "___ME__" keeps its first underscore and matches from the second, and percent signs
// in a name stay plain characters.
TEST(StoryTextTest, MarkersAreReplacedOnceAndNamesStayAsTyped) {
    const TextCase cases[] = {
        {"一$二$三", "", "", "", "一\n二\n三"},
        {"__ME__和__A__和__B__", "小明", "小红", "小蓝", "小明和小红和小蓝"},
        {"__ME__！", "__A__", "小红", "", "__A__！"},
        {"__A__说：__B__", "", "__B__", "$", "__B__说：$"},
        {"__ME__", "%s%d%n", "", "", "%s%d%n"},
        {"___ME__", "小明", "", "", "_小明"},
        {"__M__E__", "小明", "", "", "__M__E__"},
        {"", "小明", "", "", ""},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(storyDisplayText(c.text, {c.hero, c.a, c.b}), c.shown) << c.text << " / " << c.hero;
}

// The same rule seen through the screen: the line replaces the markers of the row but not those
// inside a name, and the plate shows the hero's name without any replacement.
TEST_F(StoryTest, NamesWithMarkersShowAsTypedOnTheLineAndThePlate) {
    names("__A__%$", "小红", "%s");
    useStory({{0, 1, 0, 0, 1, "我是__ME__，她是__A__和__B__。"}});
    StoryScene* s = openAtFirstRow(0);
    tapStory();
    EXPECT_EQ(line(s)->getString(), "我是__A__%$，她是小红和%s。");
    EXPECT_EQ(s->nameLabel.lock()->getString(), "__A__%$");
}

// One way of entering the story. goesTo is read just for the cases that show the button, so it is
// 0 in the others.
struct SkipCase {
    int charaId;
    int from;
    bool skip;
    int goesTo;
};

// The range is tested at its edges, 1 and 2, 9 and 10. Coming from the gallery overrides it, so
// even character 0 gets the button there, and the skip then leads back to the gallery instead of
// home.
TEST_F(StoryTest, TheSkipButtonShowsFromCharacterTwoToNineAndInReplays) {
    const SkipCase cases[] = {{0, SM::SCENE_BATTLE, false, 0},        {1, SM::SCENE_BATTLE, false, 0},
                              {2, SM::SCENE_BATTLE, true, SM::SCENE_MAIN}, {9, SM::SCENE_BATTLE, true, SM::SCENE_MAIN},
                              {10, SM::SCENE_BATTLE, false, 0},       {0, SM::SCENE_GALLERY, true, SM::SCENE_GALLERY}};
    useStory({{0, 1, 0, 0, 0, "一"}, {3, 1, 0, 0, 0, "三"}});
    for (const SkipCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "charaId " << c.charaId << " from " << c.from);
        player().charaId = c.charaId;
        player().exp = 7;
        // The replay plays chapter 0 while the others play chapter 3, which is why the table has a
        // row for each.
        player().selectedGalleryIds = 0;
        // Set to true again for each case, because a skip after a battle clears it and the next
        // case would otherwise start from that result.
        store().setBool(SAVED_KEY_CHAPTER_OWED, true);
        StoryScene* s = open(3, c.from);
        EXPECT_EQ(dumpOf(*s)["skip"], c.skip);
        if (!c.skip) continue;
        eng::Node* skip = nullptr;
        for (const auto& child : s->getChildren())
            if (dynamic_cast<eng::ui::Button*>(child.get())) skip = child.get();
        ASSERT_NE(skip, nullptr);
        // In the top left corner, seen whole over the story, where this test's finger goes.
        EXPECT_TRUE(layout::onScreen(skip));
        EXPECT_TRUE(centre(skip).x < 320 && centre(skip).y > 900) << layout::describe(skip);
        EXPECT_TRUE(layout::seenAtCentre(*s, skip));
        EXPECT_TRUE(skip->worldBoundingBox().contains(kSkipPoint));
        effects();
        touch(eng::InputEvent::Type::TouchDown, kSkipPoint);
        frames(1);
        EXPECT_EQ(skip->getColor(), eng::Color3B(166, 166, 166)) << "grey while pressed";
        EXPECT_EQ(s->storyState, StoryScene::STATE_STARTING) << "the skip button keeps the tap from the story";
        touch(eng::InputEvent::Type::TouchUp, kSkipPoint);
        frames(1);
        EXPECT_EQ(skip->getColor(), eng::Color3B::white());
        EXPECT_EQ(effects(), std::vector<std::string>{"se_btn_negative"});
        EXPECT_EQ(nowScene(), c.goesTo);
        EXPECT_EQ(agoScene(), SM::SCENE_STORY);
        EXPECT_EQ(player().storyId, 3) << "nothing about the chapter is saved";
        EXPECT_EQ(player().exp, 7);
        // A skipped chapter has been declined: no launch opens it again. A replay owes nothing.
        EXPECT_EQ(store().getBool(SAVED_KEY_CHAPTER_OWED), c.from == SM::SCENE_GALLERY);
        frames(300); // the fade
    }
}

// Event names are matched exactly, including upper and lower case, so "ongotomain" does nothing.
TEST_F(StoryTest, OnGotoMainGoesHomeAsFromABattleAndOtherNamesAreIgnored) {
    useStory({{0, 1, 0, 0, 0, "一"}});
    StoryScene* s = openAtFirstRow(0);
    for (const char* ignored : {"", "onTalking", "onEditNameSubmit", "onEditUserName", "ongotomain"}) {
        s->eventFromView(ignored, nullptr);
        EXPECT_EQ(s->rowIndex, 0) << ignored;
        EXPECT_FALSE(s->isPopup) << ignored;
        EXPECT_EQ(nowScene(), 0) << ignored;
    }
    LogCapture log;
    s->eventFromView("onGotoMain", nullptr);
    EXPECT_EQ(nowScene(), SM::SCENE_MAIN);
    // The story's skip button leaves SCENE_STORY as the previous scene, whereas this event leaves
    // the battle there, so the two ways home can be told apart.
    EXPECT_EQ(agoScene(), SM::SCENE_BATTLE);
    EXPECT_EQ(log.count("oldScene:5"), 1) << "the short fade";
}

// With the carriage return kept, the last cell would read "__CHANGE__" plus one more character,
// which would not equal the change text, and the row would be typed as a line.
TEST_F(StoryTest, ACarriageReturnAtTheEndOfARowIsNotPartOfItsText) {
    useStoryText("story_id,row,bg,human,face,speaker,text\r\n0,0-01,1,0,0,0,__CHANGE__\r\n0,0-02,1,0,0,0,二\r\n");
    StoryScene* s = openAtFirstRow(0);
    EXPECT_TRUE(s->isChanging) << "the change row is recognised";
    frames(StoryScene::HOLD_FRAMES);
    tapStory();
    EXPECT_EQ(line(s)->getString(), "二");
}

// Typing runs on each frame, so it must neither read the table again nor allocate. The 20 letters
// need 58 frames, which keeps the line typing through all of the counted ones.
TEST_F(StoryTest, TypingReadsTheTableOnceAndAllocatesNothing) {
    useStory({{0, 1, 0, 0, 0, "一二三四五六七八九十一二三四五六七八九十"}, {0, 1, 0, 0, 0, "二"}});
    player().soundSE = 0;   // effects are the sound service's business, not the story's
    StoryScene* s = openAtFirstRow(0);
    // A table read while typing would bring in this one.
    useStory({{0, 1, 0, 0, 0, "别的"}});
    frames(2);
    {
        // Counting is limited to this block, so the frames before it and the string work of the
        // checks after it stay outside.
        uitest::CountAllocations count;
        frames(30);
        EXPECT_EQ(count.count(), 0);
    }
    // 2 + 30 = 32 frames, with letters on frames 1, 4 and so on up to 31, makes 11.
    EXPECT_EQ(shownLetters(*line(s)), 11);
    EXPECT_EQ(s->rows.size(), 2u);
    nextRow(s);
    // The current row is already the last one, so this call has to move rowIndex on without a
    // further line being set up, and the last line stays on the screen.
    nextRow(s);
    EXPECT_EQ(line(s)->getString(), "二") << "the chapter read at the start plays to its end";
}

// Checks the dump in the two states that exclude each other: a typing line has text, a shown count
// and a speaker with narration null, and a narration row has it the other way round.
TEST_F(StoryTest, TheDumpShowsTheStoryState) {
    names("小明", "小红", "小蓝");
    useStory({{0, 1, 0, 0, 1, "一二三"}, {0, -1, 0, 0, 0, "旁白"}});
    StoryScene* s = openAtFirstRow(0);
    // Four frames show 2 of the 3 letters, so the dump is taken while the line is still typing.
    frames(4);
    nlohmann::json d = dumpOf(*s);
    EXPECT_EQ(d["storyState"], 1);
    EXPECT_EQ(d["rowIndex"], 0);
    EXPECT_EQ(d["rows"], 2);
    EXPECT_EQ(d["chapter"], 0);
    EXPECT_EQ(d["line"], (nlohmann::json{{"text", "一二三"}, {"shown", 2}}));
    EXPECT_EQ(d["speaker"], "小明");
    EXPECT_EQ(d["narration"], nullptr);
    EXPECT_EQ(d["isNarrating"], false);
    EXPECT_EQ(d["isChanging"], false);
    EXPECT_EQ(d["isContinuing"], false);
    EXPECT_EQ(d["isNameEntry"], false);
    EXPECT_EQ(d["skip"], false);
    EXPECT_EQ(d["isSerif"], false) << "and the screen base's state";
    nextRow(s);
    seconds(1);
    d = dumpOf(*s);
    EXPECT_EQ(d["line"], nullptr);
    EXPECT_EQ(d["speaker"], nullptr);
    EXPECT_EQ(d["narration"], "旁白");
    EXPECT_EQ(d["isNarrating"], true);
}

} // namespace
