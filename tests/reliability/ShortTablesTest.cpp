// Every screen on tables that hold less than they should: rows cut to their first cell or to half
// their cells, a header alone, empty files, no files, Windows line ends. Each screen is opened
// and then played at random for a while; none may crash, and each must come on.
#include "../engine_services/test_support.h"
#include "AssetFolders.h"
#include "AutoPlayer.h"
#include "PlayedGame.h"
#include "StoreFile.h"
#include "core/SceneManager.h"
#include "data/CSVLoader.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using SM = SceneManager;

// A table's text made shorter; nothing (std::nullopt) leaves the file out.
using Shorten = std::optional<std::string> (*)(const std::string& text);

std::string everyRow(const std::string& text, std::size_t (*keep)(std::size_t cells),
                     const char* lineEnd = "\n") {
    const auto lines = CSVLoader::split(text, "\n");
    std::string out = lines.empty() ? "" : lines[0] + lineEnd;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        auto cells = CSVLoader::split(lines[i], ",");
        cells.resize(std::min(cells.size(), keep(cells.size())));
        for (std::size_t c = 0; c < cells.size(); ++c)
            out += (c ? "," : "") + cells[c];
        out += lineEnd;
    }
    return out;
}

struct Variant {
    const char* name;
    Shorten shorten;
};

const Variant kVariants[] = {
    {"rows cut to one cell",
     [](const std::string& t) -> std::optional<std::string> {
         return everyRow(t, [](std::size_t) -> std::size_t { return 1; });
     }},
    {"rows cut to half their cells",
     [](const std::string& t) -> std::optional<std::string> {
         return everyRow(t, [](std::size_t n) { return n / 2; });
     }},
    {"the header alone",
     [](const std::string& t) -> std::optional<std::string> { return t.substr(0, t.find('\n') + 1); }},
    {"empty files", [](const std::string&) -> std::optional<std::string> { return std::string(); }},
    {"no files", [](const std::string&) -> std::optional<std::string> { return std::nullopt; }},
    {"Windows line ends",
     [](const std::string& t) -> std::optional<std::string> {
         return everyRow(
             t, [](std::size_t n) { return n; }, "\r\n");
     }},
};

// The shipped assets with the tables of `variant`: links to everything else.
void makeAssets(const std::string& root, const Variant& variant) {
    const fs::path shipped = TAPSTORY_ASSETS;
    rel::linkShippedAssets(root, {"Csv"});
    fs::create_directories(fs::path(root) / "Csv");
    for (const auto& e : fs::directory_iterator(shipped / "Csv")) {
        if (auto text = variant.shorten(rel::readBytes(e.path().string())))
            rel::writeBytes((fs::path(root) / "Csv" / e.path().filename()).string(), *text);
    }
}

TEST(ShortTables, EveryScreenOpensAndPlaysOnTablesThatHoldLess) {
    for (const Variant& v : kVariants) {
        SCOPED_TRACE(v.name);
        svc_test::TempDir assets, save;
        makeAssets(assets.path(), v);
        // A first start on these tables, then a player some chapters in on every screen.
        rel::PlayedGame game({assets.path(), save.path(), 7, 1767225600.0});
        ASSERT_TRUE(game.ok());
        std::string why;
        ASSERT_TRUE(
            game.play({"frames 200", "tap 320 500", "frames 60", "set userName 小明", "set charaAName 小红",
                       "set charaBName 小蓝", "set storyId 4", "set charaId 4", "set stamina 5"},
                      &why))
            << why;
        rel::AutoPlayer player(7);
        for (const rel::Screen& s : rel::kScreens) {
            SCOPED_TRACE(s.name);
            game.open(s.id, SM::SCENE_MAIN);
            EXPECT_EQ(game.dump()["scene"], s.name);
            for (int step = 0; step < 40; ++step)
                ASSERT_TRUE(game.play(player.nextStep(game.dump()), &why)) << why;
        }
        ASSERT_TRUE(game.play({"background", "foreground", "frames 10"}, &why)) << why;
    }
}

} // namespace
