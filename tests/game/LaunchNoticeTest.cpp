// What the save was found to be at launch is told once, in the first screen's popup.
#include "app/AppMain.h"
#include "scenes/LaunchNotice.h"

#include "GameTestFixture.h"
#include "core/SceneManager.h"

#include <gtest/gtest.h>

namespace {

using namespace game_test;
using Outcome = eng::StoreOpening::Outcome;

// A memory store that says what its opening found.
class SaidStore : public eng::Store {
public:
    // The opening is fixed by the caller and has no tie to what the store holds: a case that says
    // 37 values were read back still starts from an empty memory store.
    explicit SaidStore(eng::StoreOpening said) : said_(std::move(said)) {}
    int32_t getInt(const std::string& k) const override { return s_->getInt(k); }
    double getDouble(const std::string& k) const override { return s_->getDouble(k); }
    bool getBool(const std::string& k) const override { return s_->getBool(k); }
    std::string getString(const std::string& k) const override { return s_->getString(k); }
    bool has(const std::string& k) const override { return s_->has(k); }
    void setInt(const std::string& k, int32_t v) override { s_->setInt(k, v); }
    void setDouble(const std::string& k, double v) override { s_->setDouble(k, v); }
    void setBool(const std::string& k, bool v) override { s_->setBool(k, v); }
    void setString(const std::string& k, const std::string& v) override { s_->setString(k, v); }
    std::map<std::string, eng::StoreValue> all() const override { return s_->all(); }
    // Groups need no work here, because each set call has already written to the memory store.
    void beginGroup() override {}
    void commitGroup() override {}
    uint64_t writeCount() const override { return 0; }
    std::string location() const override { return "memory"; }
    eng::StoreOpening opening() const override { return said_; }

private:
    std::unique_ptr<eng::Store> s_ = eng::makeMemoryStore();
    eng::StoreOpening said_;
};

class LaunchNoticeTest : public GameTest {
protected:
    // Launches on a store that says `said`; the popup of the first screen, or null.
    nlohmann::json launchOn(const eng::StoreOpening& said, bool named) {
        // The order matters: the store is swapped first, so that the named player is written into
        // it, and the launch comes last, so that it finds both.
        engine().setStore(std::make_unique<SaidStore>(said));
        if (named) storeNamedPlayer();
        EXPECT_TRUE(app.applicationDidFinishLaunching());
        // Gives the first screen time to come up and show its popup.
        frames(40);
        Base* screen = Base::screenOf(director().getRunningScene());
        // Null stands both for a screen without a popup and for no screen at all, so a test that
        // expects null has to check the screen's name too.
        return screen ? dumpOf(*screen)["popup"] : nlohmann::json();
    }
    // One AppMain serves every case of a loop; it is launched again after each restart().
    AppMain app;
};

TEST_F(LaunchNoticeTest, EachFallbackOfTheSaveIsToldOnTheFirstScreen) {
    const struct {
        const char* name;
        eng::StoreOpening said;
        bool named;
        const char* title;
        std::vector<std::string> inMessage;
    } cases[] = {
        {"damaged, values read back", {Outcome::Damaged, "integrity check", "/save/tapstory.db.damaged-5", 37}, true,
         "存档已损坏", {"/save", "/tapstory.db.damaged-5", "37 项"}},
        {"damaged, nothing read back", {Outcome::Damaged, "not a database", "/save/tapstory.db.damaged-6", 0}, false,
         "存档已损坏", {"/tapstory.db.damaged-6", "重新开始"}},
        {"read-only", {Outcome::ReadOnly, "the folder /save cannot be written", "", 0}, true, "无法保存进度",
         {"无法写入", "不会被保存"}},
        {"no save at all", {Outcome::MemoryOnly, "cannot create the folder", "", 0}, false, "无法保存进度",
         {"不会被保存"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case launches anew, so that a popup found below belongs to this case and not to the
        // one before.
        restart();
        const nlohmann::json popup = launchOn(c.said, c.named);
        // Ends the test here if there is no popup, since the lookups below need an object.
        ASSERT_TRUE(popup.is_object()) << "a popup on " << screenName();
        EXPECT_EQ(popup["title"], c.title);
        const std::string message = popup["message"];
        // Only fragments are looked for, so the wording around them may change. Folder and file
        // name are separate fragments in the first case, so a line break between them does no
        // harm.
        for (const std::string& part : c.inMessage)
            EXPECT_NE(message.find(part), std::string::npos) << part << " in " << message;
        EXPECT_EQ(popup["buttons"], nlohmann::json::array({"OK"}));
    }
}

TEST_F(LaunchNoticeTest, ASaveThatOpenedAsItIsSaysNothing) {
    EXPECT_TRUE(launchOn({}, true).is_null());
    // Rules out the other reading of null: a screen did come up, and it is the home screen.
    EXPECT_EQ(screenName(), "MainScene");
}

TEST_F(LaunchNoticeTest, TheNoticeIsShownOnceNotOnTheNextScreen) {
    const nlohmann::json popup = launchOn({Outcome::ReadOnly, "read-only", "", 0}, true);
    ASSERT_TRUE(popup.is_object());
    // Closes the notice as a player would before moving on, so that Help is entered with nothing
    // left open.
    Base::screenOf(director().getRunningScene())->closePopup();
    SceneManager::gotoScene(SceneManager::SCENE_HELP, SceneManager::SCENE_MAIN);
    frames(40);
    ASSERT_EQ(screenName(), "Help");
    // Reads the popup of Help itself; a notice still waiting to be told would show up here.
    EXPECT_TRUE(dumpOf(*Base::screenOf(director().getRunningScene()))["popup"].is_null());
}

} // namespace
