#pragma once
// The home screen's tests play on the shipped game data (tables, pictures, settings), so that
// the characters have their real lines and the buttons their real sizes. Taps go through the
// director's input queue, as a finger's would.
#include "BaseTestSupport.h"
#include "LayoutChecks.h"
#include "core/Utility.h"
#include "data/AppData.h"
#include "data/CSVLoader.h"
#include "engine/label.h"
#include "engine/settings.h"
#include "scenes/Base.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace home_test {

using game_test::RecordingScreen;
namespace layout = game_test::layout;

class HomeTest : public game_test::ScreenTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        useFiles({TAPSTORY_ASSETS});
        engine().settings().mergeFile(std::string(TAPSTORY_ASSETS) + "/settings.ini");
        PlayerData::getInstance();
    }
    // A new launch on the same save folder, with a fresh engine.
    void fresh() {
        stop();
        SetUp();
    }
    double now() { return engine().clock().now(); }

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
        const nlohmann::json d = dumpOf(screen);
        return d["serif"].is_null() ? std::string() : d["serif"]["text"].get<std::string>();
    }
    // Whether `name` is among the effects (by name, as effects() gives them).
    static bool played(const std::vector<std::string>& effects, const std::string& name) {
        return std::find(effects.begin(), effects.end(), name) != effects.end();
    }
};

} // namespace home_test
