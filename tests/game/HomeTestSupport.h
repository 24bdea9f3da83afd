#pragma once
// The home screen's tests play on the shipped game data (tables, pictures, settings), so that
// the characters have their real lines and the buttons their real sizes. Taps go through the
// director's input queue, as a finger's would.
#include "BaseTestSupport.h"
#include "core/Utility.h"
#include "data/AppData.h"
#include "data/CSVLoader.h"
#include "engine/files.h"
#include "engine/label.h"
#include "engine/settings.h"
#include "scenes/Base.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace home_test {

using game_test::RecordingScreen;

class HomeTest : public game_test::ScreenTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        engine().setFiles(eng::makeDiskFiles({TAPSTORY_ASSETS}, saveDir_.path()));
        engine().settings().mergeFile(std::string(TAPSTORY_ASSETS) + "/settings.ini");
        PlayerData::getInstance();
    }
    // A new launch on the same save folder, with a fresh engine.
    void fresh() {
        stop();
        SetUp();
    }
    PlayerData& player() { return *PlayerData::getInstance(); }
    double now() { return engine().clock().now(); }

    // `count` taps at one point, each its own finger, all delivered in the next frame.
    void taps(int count, eng::Vec2 at) {
        for (int i = 0; i < count; ++i) {
            eng::InputEvent e;
            e.touchId = i + 1;
            e.pos = at;
            e.type = eng::InputEvent::Type::TouchDown;
            director().queueInput(e);
            e.type = eng::InputEvent::Type::TouchUp;
            director().queueInput(e);
        }
        frames(1);
    }
    // The first node under `root` that `pick` accepts, depth first.
    static eng::Node* find(eng::Node* root, const std::function<bool(eng::Node*)>& pick) {
        if (pick(root)) return root;
        for (const auto& c : root->getChildren())
            if (auto* found = find(c.get(), pick)) return found;
        return nullptr;
    }
    // A sprite under `root` showing `picture`.
    static eng::Sprite* spriteOf(eng::Node* root, const std::string& picture) {
        return static_cast<eng::Sprite*>(find(root, [&](eng::Node* n) {
            auto* s = dynamic_cast<eng::Sprite*>(n);
            return s && s->getTexturePath() == picture;
        }));
    }
    // The lines the shipped table gives a character for a situation, as the balloon shows them.
    static std::set<std::string> linesFor(int charaId, int situation) {
        std::set<std::string> lines;
        for (const CsvRow& row : CSVLoader::get(AppData::COMMENTS_FILE)) {
            if (CSVLoader::cellInt(row, 1) == charaId &&
                (situation == AppData::ANY_SITUATION || CSVLoader::cellInt(row, 2) == situation))
                lines.insert(Utility::replace(CSVLoader::cell(row, 4), "$", "\n"));
        }
        return lines;
    }
    // The text of the balloon on `screen`, or "" when none is up.
    static std::string serifText(const Base& screen) {
        nlohmann::json d;
        screen.dumpScreen(d);
        return d["serif"].is_null() ? std::string() : d["serif"]["text"].get<std::string>();
    }
    static nlohmann::json dumpOf(const Base& screen) {
        nlohmann::json d;
        screen.dumpScreen(d);
        return d;
    }
    // Whether `name` is among the effects (by name, as effects() gives them).
    static bool played(const std::vector<std::string>& effects, const std::string& name) {
        return std::find(effects.begin(), effects.end(), name) != effects.end();
    }
};

} // namespace home_test
