// The help screen: its buttons in sight and reach, the topics and their grey rules, the tutorials it opens, the
// review offer and its bonus granted once, the sound switches and the close button.
#include "BaseTestSupport.h"
#include "LayoutChecks.h"
#include "CrashAtEveryWrite.h"
#include "core/SceneManager.h"
#include "data/AppData.h"
#include "core/SoundManager.h"
#include "engine/particles.h"
#include "engine/store.h"
#include "scenes/Help.h"
#include "scenes/Tutorial.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace game_test;

// Tests look topics up by these exact strings, so the full-width letters in the first one matter.
// A caption that matches no button gives a null item, which is also how the layout test sees that
// the offer is absent.
constexpr const char* kFever = "ＦＥＶＥＲ时间";
constexpr const char* kStamina = "体力回复";
constexpr const char* kSupport = "支援开发者";

class HelpTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // The review tests compare the opened page with these settings, and the layout test blanks
        // the Android one to make the offer disappear.
        engine().settings().set("urls.store_android", "https://example.com/store/android");
        engine().settings().set("urls.store_ios", "https://example.com/store/ios");
    }
    // Set the platform, the character and the stored flags before calling this. The current scene
    // is recorded as help first, because closing the screen later moves that value to
    // SAVED_KEY_AGO_SCENE. The running scene owns the screen, so the returned pointer is good only
    // until another scene replaces it.
    Help* openHelp() {
        AppData::setInt(SAVED_KEY_NOW_SCENE, SceneManager::SCENE_HELP);
        Help* h = run(Help::create());
        frames(1);
        return h;
    }
    eng::MenuItemImage* topic(Help* h, const char* caption) { return itemWithCaption(h, caption); }
    eng::Menu* menuOf(eng::Node* item) { return dynamic_cast<eng::Menu*>(item->getParent()); }
    // Walks from the dimming layer to its first child, the box, then to the box's menu and the
    // tagged button. Gives null when no popup is up, and also when the popup that is up has no
    // button with that tag.
    eng::Node* popupButton(Help* h, int tag) {
        eng::Node* dim = h->getChildByTag(Base::POPUP_TAG);
        return dim ? dim->getChildren()[0]->getChildByTag(Base::POPUP_MENU_TAG)->getChildByTag(tag) : nullptr;
    }
    // The button is looked up after the ten frames, not before, so the tap goes to the popup that
    // is on screen by then.
    void tapPopupButton(Help* h, int tag) {
        frames(10);
        tap(popupButton(h, tag));
    }
    // Finds the switches by their normal picture, which stays the same when a switch is off and
    // shows its selected one. The result keeps the order of the node tree, and callers rely on
    // music being [0] and effects [1].
    std::vector<eng::MenuItemImage*> soundItems(Help* h) {
        std::vector<eng::MenuItemImage*> items, out;
        collect(h, items);
        for (auto* i : items)
            if (i->normalImage()->getTexturePath() == "Images/btn_bgm.png" ||
                i->normalImage()->getTexturePath() == "Images/btn_se.png")
                out.push_back(i);
        return out;
    }
    // Hides the fixture's player() without arguments, which is why the tests here go through
    // PlayerData::getInstance(). It changes the live object only and saves nothing itself.
    void player(int charaId) {
        PlayerData::getInstance()->charaId = charaId;
    }
};

// The help screen's backdrop fills the screen under its header; the topics stand in a column in
// their order, each caption on its plate; the two sound switches side by side, music on the
// left; and every button lies on the screen, seen whole, apart from the others, and answers a
// finger. Without the review offer (no Android, or no store page) the rest closes up higher.
TEST_F(HelpTest, EveryTopicSwitchAndTheCloseAreInSightAndAnswerAFinger) {
    struct Case {
        const char* what;
        eng::TargetPlatform platform;
        bool storePage;
        bool offer;
    };
    // The order counts. The first case has the offer and supplies the heights that the later ones
    // are measured against. The last one blanks the Android store page, and nothing in the loop
    // puts it back.
    const Case cases[] = {{"android", eng::TargetPlatform::Android, true, true},
                          {"iphone", eng::TargetPlatform::IPhone, true, false},
                          {"ipad", eng::TargetPlatform::IPad, true, false},
                          {"desktop", eng::TargetPlatform::Desktop, true, false},
                          {"android without its store page", eng::TargetPlatform::Android, false, false}};
    // Filled by the case with the offer and read by the cases without it, so they must outlive one
    // round of the loop.
    float topicsWithOffer = 0, soundsWithOffer = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setPlatform(c.platform);
        if (!c.storePage) engine().settings().set("urls.store_android", "");
        player(4); // every topic open
        Help* h = openHelp();
        eng::Sprite* bg = spriteOf(h, "Images/bg_help.png");
        eng::Sprite* header = spriteOf(h, "Images/header_help.png");
        ASSERT_TRUE(bg && header);
        EXPECT_TRUE(layout::within(layout::kDesignArea, bg->worldBoundingBox())) << "the backdrop fills the screen";
        EXPECT_TRUE(layout::onScreen(header));
        EXPECT_TRUE(layout::drawnOver(*h, header, bg));

        // Listed from top to bottom, because the loop below checks each against the one before,
        // and the first and last entries give the middle of the column.
        std::vector<const char*> captions{"目标", "游戏的进行方式", kFever, kStamina};
        if (c.offer) captions.push_back(kSupport);
        EXPECT_EQ(topic(h, kSupport) != nullptr, c.offer);
        std::vector<eng::Node*> shown;
        // Y grows upward, so each topic must have a smaller y than the last. 2000 lets the first
        // topic pass, and after the loop lastY is the height of the lowest topic, which the
        // switches must be under.
        float lastY = 2000;
        for (const char* caption : captions) {
            eng::MenuItemImage* item = topic(h, caption);
            ASSERT_NE(item, nullptr) << caption;
            EXPECT_LT(centre(item).y, lastY) << caption << " below the one before";
            lastY = centre(item).y;
            EXPECT_TRUE(layout::textFits(findLabel(item, caption), item)) << caption;
            shown.push_back(item);
        }
        const auto sounds = soundItems(h);
        ASSERT_EQ(sounds.size(), 2u);
        EXPECT_LT(centre(sounds[0]).x, centre(sounds[1]).x) << "music on the left";
        EXPECT_LT(centre(sounds[0]).y, lastY) << "under the topics";
        shown.insert(shown.end(), sounds.begin(), sounds.end());
        std::vector<eng::MenuItemImage*> items;
        collect(h, items);
        // Found by tag and not by picture, so that both of its pictures can be checked on their
        // own.
        eng::MenuItemImage* closeItem = nullptr;
        for (auto* i : items)
            if (i->getTag() == Help::CLOSE_ITEM_TAG) closeItem = i;
        ASSERT_NE(closeItem, nullptr);
        EXPECT_EQ(closeItem->normalImage()->getTexturePath(), "Images/btn_close.png");
        EXPECT_EQ(closeItem->selectedImage()->getTexturePath(), "Images/btn_close_active.png");
        EXPECT_LT(centre(closeItem).y, centre(sounds[0]).y) << "the close at the bottom";
        shown.push_back(closeItem);
        // Compares each button with each other one, in both orders: 8 buttons with the offer make
        // 56 checks, 7 without it make 42.
        for (eng::Node* a : shown)
            for (eng::Node* b : shown)
                if (a != b) {
                    EXPECT_TRUE(layout::apart(a, b));
                }
        // The first topic's picture may reach under the header's wavy edge; its caption never does.
        for (const char* caption : captions)
            EXPECT_FALSE(layout::textBox(*findLabel(topic(h, caption), caption)).intersects(header->worldBoundingBox()))
                << caption;
        // The count ties the list to the screen: 5 topics, 2 switches and the close make 8, or 7
        // without the offer. A button added to the screen has to be added to the list as well.
        EXPECT_EQ(layout::expectEveryButtonUsable(*h), static_cast<int>(shown.size()));
        EXPECT_FALSE(Tutorial::of(h) || h->isPopup) << "fingers that slide off open nothing";

        // The middle between the first and last topic, so columns of five and four can be
        // compared. Losing the lowest topic raises this middle even if the others stay put; the
        // check on the switches shows that what lies below has moved up too.
        const float column = (centre(topic(h, captions.front())).y + centre(topic(h, captions.back())).y) / 2;
        if (c.offer) {
            topicsWithOffer = column;
            soundsWithOffer = centre(sounds[0]).y;
        } else {
            EXPECT_GT(column, topicsWithOffer) << "the column of topics sits higher";
            EXPECT_GT(centre(sounds[0]).y, soundsWithOffer) << "and so do the switches";
        }
    }
}

TEST_F(HelpTest, GreyRulesOfTheTopics) {
    struct Case {
        int charaId;
        bool tutorial3, tutorial5, reviewed;
        bool fever, stamina, support; // enabled
    };
    // The rows fit these rules: the fever topic opens from character 3 or with tutorial 3 stored,
    // stamina from character 4 or with tutorial 5, support from character 4 or once reviewed. Row
    // five mixes them: character 3 opens fever, the tutorial 5 flag opens stamina, and support
    // stays grey.
    const Case cases[] = {
        {0, false, false, false, false, false, false},
        {2, false, false, false, false, false, false},
        {3, false, false, false, true, false, false},
        {2, true, false, false, true, false, false},
        {3, false, true, false, true, true, false},
        {1, false, false, true, false, false, true},
        {4, false, false, false, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "chara " << c.charaId << " t3 " << c.tutorial3 << " t5 " << c.tutorial5
                                        << " reviewed " << c.reviewed);
        player(c.charaId);
        // All three flags are written in each round, false ones too, because the store carries
        // over from one case to the next.
        store().setBool("SAVED_KEY_TUTORIAL3", c.tutorial3);
        store().setBool("SAVED_KEY_TUTORIAL5", c.tutorial5);
        store().setBool(SAVED_KEY_REVIEWD, c.reviewed);
        Help* h = openHelp();
        EXPECT_TRUE(topic(h, "目标")->isEnabled());
        EXPECT_TRUE(topic(h, "游戏的进行方式")->isEnabled());
        const std::pair<const char*, bool> expected[] = {{kFever, c.fever}, {kStamina, c.stamina}, {kSupport, c.support}};
        for (auto [caption, enabled] : expected) {
            eng::MenuItemImage* item = topic(h, caption);
            EXPECT_EQ(item->isEnabled(), enabled) << caption;
            EXPECT_EQ(item->getColor(), enabled ? eng::Color3B::white() : eng::Color3B(166, 166, 166)) << caption;
        }
    }
}

TEST_F(HelpTest, AGreyTopicDoesNotReact) {
    player(2);
    Help* h = openHelp();
    tap(topic(h, kFever));
    EXPECT_EQ(Tutorial::of(h), nullptr);
    tap(topic(h, kSupport));
    EXPECT_FALSE(h->isPopup);
}

TEST_F(HelpTest, TopicsOpenTheirTutorialsClosableOnAnyPage) {
    struct Case {
        const char* caption;
        int id, pages;
    };
    player(4);
    // The tutorial ids do not follow the order of the topics: the third topic opens 6 and the
    // fourth opens 5.
    for (const Case& c : {Case{"目标", 1, 2}, Case{"游戏的进行方式", 2, 2}, Case{kFever, 6, 3}, Case{kStamina, 5, 1}}) {
        SCOPED_TRACE(c.caption);
        Help* h = openHelp();
        // Empties the list of recorded sounds, so that the check after the tap sees that tap's
        // sound alone.
        effects();
        tap(topic(h, c.caption));
        Tutorial* t = Tutorial::of(h);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->tutorialId, c.id);
        EXPECT_EQ(t->pageCount, c.pages);
        EXPECT_EQ(t->closeEvent, "onTutorial1");
        EXPECT_TRUE(t->isCloseEnabled());
        EXPECT_EQ(effects(), std::vector<std::string>{"se_btn_positive"});
        frames(10);
        // The close button is held weakly, so it is locked for the tap. No page has been turned
        // yet, so even the three-page tutorial is closed from where it opened. Do not use t after
        // this.
        tap(t->closeButton.lock()->getChildByTag(0));
        EXPECT_EQ(Tutorial::of(h), nullptr);
        EXPECT_FALSE(h->isPopup) << "no reward from the help screen";
    }
}

TEST_F(HelpTest, TheReviewBonusIsGrantedOnce) {
    player(4);
    LogCapture log;
    Help* h = openHelp();
    PlayerData* p = PlayerData::getInstance();
    const int before = p->enemyBornMaxCount;

    tap(topic(h, kSupport));
    ASSERT_TRUE(h->isPopup);
    EXPECT_NE(findLabel(h, "★★只有现在★★"), nullptr);
    EXPECT_NE(findLabel(h, "道具出现数提升活动\n\n评价之后能够让\n道具的最大\n出现数量+10！★"), nullptr);
    EXPECT_NE(findLabel(h, "关闭"), nullptr);
    tapPopupButton(h, Base::POPUP_POSITIVE_TAG); // "评价"

    EXPECT_EQ(dynamic_cast<eng::RecordingUrls&>(engine().urls()).take(),
              std::vector<std::string>{engine().settings().get("urls.store_android")});
    EXPECT_EQ(log.count("os = android"), 1);
    EXPECT_EQ(p->enemyBornMaxCount, before + 10);
    // The time of the last item is put 100000 seconds back, more than a day: at kStartClock,
    // 1767225600 becomes 1767125600. The check reads the clock before seconds(0.5) moves it on.
    EXPECT_EQ(p->lastItemBornTime, static_cast<int>(engine().clock().now() - 100000));
    // The flag and the new maximum are already stored here, before the thanks appear, so the grant
    // does not depend on the player staying for them.
    EXPECT_TRUE(store().getBool(SAVED_KEY_REVIEWD));
    EXPECT_EQ(store().getInt(SAVED_KEY_ENEMY_BORN_MAX), before + 10);
    EXPECT_FALSE(h->isPopup);
    seconds(0.5);
    ASSERT_TRUE(h->isPopup) << "the thanks 0.5 s later";
    EXPECT_NE(findLabel(h, "道具出现最大数量\n提升了10个！\n非常感谢您的评价。"), nullptr);
    tapPopupButton(h, Base::POPUP_POSITIVE_TAG);
    EXPECT_FALSE(h->isPopup);

    tap(topic(h, kSupport));
    ASSERT_TRUE(h->isPopup);
    EXPECT_NE(findLabel(h, "评价完毕"), nullptr);
    // Once reviewed, the popup only informs: it has no second button, and its one button grants
    // nothing.
    EXPECT_EQ(popupButton(h, Base::POPUP_NEGATIVE_TAG), nullptr);
    tapPopupButton(h, Base::POPUP_POSITIVE_TAG);
    EXPECT_EQ(p->enemyBornMaxCount, before + 10);

    // A second "onReview" (another path to it) opens the page but adds nothing.
    h->eventFromView("onReview", nullptr);
    EXPECT_EQ(p->enemyBornMaxCount, before + 10);
}

TEST_F(HelpTest, ACrashDuringTheReviewBonusLeavesBonusAndFlagTogetherOrNeither) {
    // Saving first puts a full state on disk, so the starting maximum read below is the one the
    // grant adds to.
    PlayerData::getInstance();
    PlayerData::save();
    const int before = store().getInt(SAVED_KEY_ENEMY_BORN_MAX);
    // Lets go of the engine and the player data before the save folder is handed over; start() at
    // the end brings an engine back for the rest of the fixture.
    stop();
    const int crashes = gametest::crashAtEveryWrite(
        saveDir_.path(),
        [] {
            PlayerData::getInstance();
            eng::make<RecordingScreen>("Help")->grantReviewBonus();
        },
        [&](const std::string& copy, bool crashed, int n) {
            auto s = eng::openStore(copy);
            const bool flagged = s->getBool(SAVED_KEY_REVIEWD);
            // With a start of 30, for example, the store must hold 40 with the flag or 30 without
            // it. The flag alone would cost the player the bonus for good, since a reviewed player
            // gets nothing more; the bonus alone could be granted again.
            EXPECT_EQ(s->getInt(SAVED_KEY_ENEMY_BORN_MAX), before + (flagged ? 10 : 0)) << "crash at write " << n;
            // A grant that wrote neither value would also pass the check above, so the run that
            // reaches its end must have set the flag.
            if (!crashed) {
                EXPECT_TRUE(flagged) << "a grant that finished is on disk";
            }
        });
    // Without a single crash the checks above would have seen only the finished grant.
    EXPECT_GT(crashes, 0) << "the grant writes to the file";
    start();
}

TEST_F(HelpTest, ClosingTheOfferOnlyClosesIt) {
    player(4);
    Help* h = openHelp();
    const int before = PlayerData::getInstance()->enemyBornMaxCount;
    tap(topic(h, kSupport));
    tapPopupButton(h, Base::POPUP_NEGATIVE_TAG);
    EXPECT_FALSE(h->isPopup);
    EXPECT_EQ(PlayerData::getInstance()->enemyBornMaxCount, before);
    EXPECT_FALSE(store().getBool(SAVED_KEY_REVIEWD));
    // Waits longer than the 0.5 s after which the thanks would follow an accepted review.
    seconds(1);
    EXPECT_FALSE(h->isPopup);
}

TEST_F(HelpTest, ReviewOnIosOpensTheIosPageAndOthersOpenNothing) {
    for (auto [platform, setting] : {std::pair{eng::TargetPlatform::IPhone, "urls.store_ios"},
                                     std::pair{eng::TargetPlatform::Desktop, ""}}) {
        // Both rounds share one store, so the flag set by the first must be cleared for the
        // second.
        store().setBool(SAVED_KEY_REVIEWD, false);
        setPlatform(platform);
        SCOPED_TRACE(static_cast<int>(platform));
        Help* h = openHelp();
        auto& urls = dynamic_cast<eng::RecordingUrls&>(engine().urls());
        urls.take();
        // The offer is not shown on these platforms, so the event is sent straight to the screen
        // instead of through a button.
        h->eventFromView("onReview", nullptr);
        const auto opened = urls.take();
        if (*setting) EXPECT_EQ(opened, std::vector<std::string>{engine().settings().get(setting)});
        else EXPECT_TRUE(opened.empty());
        // The flag is set on both platforms, even where no page was opened.
        EXPECT_TRUE(store().getBool(SAVED_KEY_REVIEWD));
    }
}

TEST_F(HelpTest, SoundSwitches) {
    Help* h = openHelp();
    const auto items = soundItems(h);
    ASSERT_EQ(items.size(), 2u);
    eng::MenuItemImage* bgm = items[0];
    eng::MenuItemImage* se = items[1];
    EXPECT_TRUE(h->isBgmOn && h->isSeOn);
    EXPECT_FALSE(bgm->isSelected() || se->isSelected());
    // Music has to be playing for the switch to have something to pause and resume.
    SoundManager::playBGM("bgm_ms_01");
    effects();

    tap(bgm);
    EXPECT_FALSE(h->isBgmOn);
    EXPECT_TRUE(bgm->isSelected()) << "off shows the selected picture";
    EXPECT_EQ(PlayerData::getInstance()->soundBGM, 0);
    EXPECT_EQ(store().getInt(SAVED_KEY_SOUND_BGM), 0);
    EXPECT_TRUE(audio().musicPaused());
    // The music switch still clicks when it turns music off, because the click is an effect and
    // effects are on.
    EXPECT_EQ(effects(), std::vector<std::string>{"se_btn_positive"});

    tap(bgm);
    EXPECT_TRUE(h->isBgmOn);
    EXPECT_FALSE(bgm->isSelected());
    EXPECT_EQ(store().getInt(SAVED_KEY_SOUND_BGM), 1);
    EXPECT_TRUE(audio().isMusicPlaying());
    EXPECT_EQ(audio().music(), "Sounds/bgm_ms_01.mp3");
    effects();

    tap(se);
    EXPECT_FALSE(h->isSeOn);
    EXPECT_TRUE(se->isSelected());
    EXPECT_EQ(store().getInt(SAVED_KEY_SOUND_SE), 0);
    EXPECT_TRUE(effects().empty()) << "turning effects off is silent";
    // The new state applies before the click is played: switching effects off is silent, switching
    // them on is heard.
    tap(se);
    EXPECT_EQ(store().getInt(SAVED_KEY_SOUND_SE), 1);
    EXPECT_EQ(effects(), std::vector<std::string>{"se_btn_positive"});
}

TEST_F(HelpTest, SwitchesShowTheStoredStateAfterARestart) {
    PlayerData::getInstance()->soundBGM = 0;
    // The value is changed in memory, so it must be saved before restart() drops the player data.
    PlayerData::save();
    restart();
    // restart() builds a new engine on the test tables, so the pictures must be set up again
    // before the screen opens.
    usePictures();
    Help* h = openHelp();
    EXPECT_FALSE(h->isBgmOn);
    EXPECT_TRUE(h->isSeOn);
    EXPECT_TRUE(soundItems(h)[0]->isSelected());
    EXPECT_FALSE(soundItems(h)[1]->isSelected());
}

TEST_F(HelpTest, CloseGoesHome) {
    Help* h = openHelp();
    std::vector<eng::MenuItemImage*> items;
    collect(h, items);
    eng::MenuItemImage* close = nullptr;
    for (auto* i : items)
        if (i->getTag() == Help::CLOSE_ITEM_TAG) close = i;
    effects();
    tap(close);
    // Only the first sound is checked, so others may follow it.
    EXPECT_EQ(effects().front(), "se_btn_negative");
    // Both scene values change with the tap itself; the 60 frames below give the change of screen
    // time to finish. The old screen is not touched after that.
    EXPECT_EQ(AppData::getInt(SAVED_KEY_NOW_SCENE), SceneManager::SCENE_MAIN);
    EXPECT_EQ(AppData::getInt(SAVED_KEY_AGO_SCENE), SceneManager::SCENE_HELP);
    frames(60);
    EXPECT_EQ(screenName(), "MainScene");
}

TEST_F(HelpTest, TouchesAndDragsLeaveTheTouchParticle) {
    player(4);
    Help* h = openHelp();
    // Counts the particle systems in the screen's tree at the moment of the call. One touch down
    // and two moves give 3, and lifting the finger adds none.
    auto particles = [&] {
        std::vector<eng::ParticleSystem*> systems;
        collect(h, systems);
        return systems.size();
    };
    touch(eng::InputEvent::Type::TouchDown, {50, 50});
    frames(1);
    EXPECT_EQ(particles(), 1u);
    touch(eng::InputEvent::Type::TouchMove, {60, 60});
    frames(1);
    touch(eng::InputEvent::Type::TouchMove, {70, 70});
    frames(1);
    EXPECT_EQ(particles(), 3u) << "the particles follow a drag";
    touch(eng::InputEvent::Type::TouchUp, {70, 70});
    frames(1);
    EXPECT_EQ(particles(), 3u);

    tap(topic(h, kSupport));
    ASSERT_TRUE(h->isPopup);
    // Counted after the popup is up, so whatever the tap on the topic left behind is already
    // included.
    const std::size_t before = particles();
    tap(eng::Vec2{50, 50});
    EXPECT_EQ(particles(), before) << "not while a popup is up";
}

TEST_F(HelpTest, DumpListsTheTopicsAndSwitches) {
    player(2);
    Help* h = openHelp();
    nlohmann::json out;
    h->dumpScreen(out);
    EXPECT_EQ(out.at("isBgmOn"), true);
    // Grey topics are listed too: at character 2 the fever topic, third in order, is there with
    // enabled false.
    ASSERT_EQ(out.at("topics").size(), 5u);
    EXPECT_EQ(out.at("topics")[2], (nlohmann::json{{"caption", kFever}, {"enabled", false}}));
}

} // namespace
