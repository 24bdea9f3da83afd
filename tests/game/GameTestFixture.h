#pragma once
// A headless engine over a scratch save folder and the small tables of tests/data/game, as the
// game sees it at start-up. restart() is a second launch on the same save folder.
#include "../engine_services/test_support.h"
#include "data/PlayerData.h"
#include "engine/director.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/headless.h"
#include "engine/recording.h"
#include "engine/settings.h"
#include "engine/store.h"
#include "scenes/Base.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <memory>
#include <string>
#include <vector>

namespace game_test {

using svc_test::LogCapture;
using svc_test::TempDir;

inline constexpr double kStartClock = 1767225600.0; // 2026-01-01 00:00 UTC

class GameTest : public ::testing::Test {
protected:
    void SetUp() override { start(); }
    void TearDown() override { stop(); }

    void start(double clock = kStartClock) {
        eng::HeadlessOptions o;
        o.assets = std::string(TAPSTORY_TEST_DATA) + "/game";
        o.saveDir = saveDir_.path();
        o.clock = clock;
        engine_ = eng::makeHeadlessEngine(o);
        auto& s = engine_->settings();
        s.set("ads.banner_key", "banner-key");
        s.set("ads.banner_spot", "101");
        s.set("ads.interstitial_android_key", "android-key");
        s.set("ads.interstitial_android_spot", "202");
        s.set("ads.interstitial_ios_key", "ios-key");
        s.set("ads.interstitial_ios_spot", "303");
    }
    void stop() {
        PlayerData::destroyInstance();
        engine_.reset();
    }
    // A second launch of the app on the same save folder.
    void restart(double clock = kStartClock) {
        stop();
        start(clock);
    }

    // Assets from these folders, first found wins; saves go to the save folder.
    void useFiles(std::vector<std::string> folders) {
        engine().setFiles(eng::makeDiskFiles(std::move(folders), saveDir_.path()));
    }

    eng::Engine& engine() { return *engine_; }
    PlayerData& player() { return *PlayerData::getInstance(); }
    eng::Store& store() { return engine_->store(); }
    eng::Director& director() { return engine_->director(); }
    eng::RecordingAudio& audio() { return dynamic_cast<eng::RecordingAudio&>(engine_->audio()); }
    eng::RecordingHost& host() { return dynamic_cast<eng::RecordingHost&>(engine_->host()); }
    eng::RecordingAds& ads() { return dynamic_cast<eng::RecordingAds&>(engine_->ads()); }

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            director().stepFrame();
    }
    // Runs `screen` as the running scene and steps one frame so that it enters.
    template <class T> T* run(eng::Ptr<T> screen) {
        EXPECT_TRUE(screen);
        T* raw = screen.get();
        director().runWithScene(Base::wrapInScene(std::move(screen)));
        frames(1);
        return raw;
    }
    // What `screen` tells of itself (Base::dumpScreen).
    static nlohmann::json dumpOf(const Base& screen) {
        nlohmann::json d;
        screen.dumpScreen(d);
        return d;
    }
    // The class name of the screen the game is in, or "" when none.
    std::string screenName() {
        Base* b = Base::screenOf(director().getRunningScene());
        return b ? b->screenName() : "";
    }
    // A stored state as a player who has named everyone would have it (the first run done).
    void storeNamedPlayer() {
        PlayerData::getInstance();
        store().setString("SAVED_KEY_USER_NAME", "小明");
        store().setString("SAVED_KEY_CHARA_A_NAME", "小红");
        store().setString("SAVED_KEY_CHARA_B_NAME", "小蓝");
        PlayerData::destroyInstance();
    }

    TempDir saveDir_;
    std::unique_ptr<eng::Engine> engine_;
};

} // namespace game_test
