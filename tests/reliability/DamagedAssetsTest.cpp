// The game over an asset folder whose pictures, particle files, fonts and sounds are damaged:
// missing, empty, noise, cut in half, or another kind of file under the name. Every screen is
// drawn with the SDL backend (so every picture and font is really decoded) and played at random;
// nothing may crash, a damaged file is said once in the log, and the game carries on without it.
#include "../engine_services/test_support.h"
#include "AssetFolders.h"
#include "AutoPlayer.h"
#include "PlayedGame.h"
#include "StoreFile.h"
#include "core/SceneManager.h"
#include "engine/files.h"
#include "engine/sdl.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <random>

namespace {

namespace fs = std::filesystem;
using SM = SceneManager;
using svc_test::LogCapture;
using svc_test::TempDir;

enum class Harm { Missing, Empty, Noise, CutInHalf, OtherKind };
constexpr Harm kHarms[] = {Harm::Missing, Harm::Empty, Harm::Noise, Harm::CutInHalf, Harm::OtherKind};

std::string harmed(Harm harm, const std::string& good, uint32_t seed) {
    switch (harm) {
    case Harm::Missing:
        return {};
    case Harm::Empty:
        return {};
    case Harm::Noise: {
        std::mt19937 rng(seed);
        std::string s(std::max<std::size_t>(64, good.size() / 8), '\0');
        for (char& c : s)
            c = static_cast<char>(rng());
        return s;
    }
    case Harm::CutInHalf:
        return good.substr(0, good.size() / 2);
    case Harm::OtherKind:
        return "<?xml version=\"1.0\"?><plist><dict></dict></plist>\n";
    }
    return {};
}

// A copy of the shipped assets with every file of `folders` harmed, the kinds of harm taken in
// turn; the tables and settings are kept. Returns each harmed asset path with its harm.
std::map<std::string, Harm> makeDamagedAssets(const std::string& root,
                                              const std::vector<std::string>& folders) {
    const fs::path shipped = TAPSTORY_ASSETS;
    std::map<std::string, Harm> harmedPaths;
    rel::linkShippedAssets(root, folders);
    std::size_t turn = 0;
    for (const std::string& folder : folders) {
        std::vector<fs::path> files;
        for (const auto& e : fs::recursive_directory_iterator(shipped / folder))
            if (e.is_regular_file()) files.push_back(e.path());
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            const Harm harm = kHarms[turn % std::size(kHarms)];
            const fs::path rel = file.lexically_relative(shipped); // the build links the folders in
            harmedPaths[rel.generic_string()] = harm;
            fs::create_directories((fs::path(root) / rel).parent_path());
            if (harm != Harm::Missing)
                rel::writeBytes((fs::path(root) / rel).string(),
                                harmed(harm, rel::readBytes(file.string()), uint32_t(turn)));
            ++turn;
        }
    }
    return harmedPaths;
}

// How many log lines name each of `paths` (those named at all).
std::map<std::string, int> linesNaming(const LogCapture& log, const std::map<std::string, Harm>& paths) {
    std::map<std::string, int> out;
    for (const auto& [p, harm] : paths) {
        const int n = log.count("\"" + p + "\"") + log.count("'" + p + "'");
        if (n > 0) out[p] = n;
    }
    return out;
}

TEST(DamagedAssets, EveryScreenIsDrawnAndPlayedWithDamagedPicturesParticlesAndFonts) {
    TempDir assets;
    const auto harmed = makeDamagedAssets(assets.path(), {"Images", "Particles", "fonts"});
    LogCapture log;
    rel::PlayedGame game({assets.path(), "", 11, 1767225600.0, true});
    ASSERT_TRUE(game.ok()) << "the SDL backend starts offscreen";
    std::string why;
    ASSERT_TRUE(game.play({"frames 120", "set userName 小明", "set charaAName 小红", "set charaBName 小蓝",
                           "set storyId 4", "set charaId 4"},
                          &why))
        << why;
    // Short steps: every frame is drawn in software.
    rel::AutoPlayer player(11, {.maxFramesPerStep = 8, .longWaits = 0});
    for (const rel::Screen& s : rel::kScreens) {
        SCOPED_TRACE(s.name);
        game.open(s.id, SM::SCENE_MAIN);
        EXPECT_EQ(game.dump()["scene"], s.name);
        for (int step = 0; step < 15; ++step)
            ASSERT_TRUE(game.play(player.nextStep(game.dump()), &why)) << why;
    }
    const auto named = linesNaming(log, harmed);
    EXPECT_GE(named.size(), 20u) << "the damaged files the screens use are reported";
    for (const auto& [path, lines] : named)
        EXPECT_EQ(lines, 1) << path << " is reported once";
}

// The pixels of a design rectangle of the last frame (the offscreen frame is the design, 1:1).
std::vector<uint8_t> framePart(float left, float bottom, float width, float height) {
    std::vector<uint8_t> out;
    const auto frame = eng::captureFrame();
    if (!frame) return out;
    for (int y = frame->height - int(bottom + height); y < frame->height - int(bottom); ++y)
        for (int x = int(left); x < int(left + width); ++x)
            for (int c = 0; c < 4; ++c)
                out.push_back(frame->rgba[std::size_t((y * frame->width + x) * 4 + c)]);
    return out;
}

TEST(DamagedAssets, TextsInADamagedFontStillShowInTheSystemsFace) {
    const std::string font = "rounded-mplus-1c-medium.ttf"; // the font of the names in the header
    // The header where the player's name goes, drawn with the name left empty: the picture that
    // a name drawn in no face at all would leave.
    std::vector<uint8_t> blank;
    for (const Harm harm : kHarms) {
        SCOPED_TRACE(testing::Message() << "harm " << int(harm));
        TempDir assets;
        rel::linkShippedAssets(assets.path(), {"fonts"});
        fs::create_directories(assets / "fonts");
        for (const auto& e : fs::directory_iterator(fs::path(TAPSTORY_ASSETS) / "fonts"))
            if (e.path().filename() != font)
                fs::create_symlink(e.path(), fs::path(assets / "fonts") / e.path().filename());
        if (harm != Harm::Missing)
            rel::writeBytes(assets / ("fonts/" + font),
                            harmed(harm, rel::readBytes(std::string(TAPSTORY_ASSETS) + "/fonts/" + font), 5));

        rel::PlayedGame game({assets.path(), "", 5, 1767225600.0, true});
        ASSERT_TRUE(game.ok());
        auto nameArea = [&](const char* name) {
            game.play({"set charaAName 小红", "set charaBName 小蓝", std::string("set userName ") + name});
            game.open(SM::SCENE_MAIN, SM::SCENE_MAIN);
            game.settle();
            return framePart(274, 1055, 240, 40);
        };
        if (blank.empty()) blank = nameArea("");
        const auto named = nameArea("小明小明小明");
        ASSERT_FALSE(named.empty());
        EXPECT_TRUE(named != blank) << "the name shows";
    }
}

TEST(DamagedAssets, DamagedSoundsPlayNothingAndAreReportedOnce) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    TempDir assets, scratch;
    const auto harmed = makeDamagedAssets(assets.path(), {"Sounds"});
    LogCapture log;
    auto files = eng::makeDiskFiles({assets.path()}, scratch.path());
    std::string why;
    auto audio = eng::openSdlAudio(*files, &why);
    ASSERT_TRUE(audio) << why;
    for (int round = 0; round < 3; ++round) {
        for (const auto& [path, harm] : harmed) {
            SCOPED_TRACE(path);
            // The game plays "bgm_" sounds as music and the others as effects.
            const bool music = path.find("/bgm_") != std::string::npos;
            int effect = -1;
            if (music)
                audio->playMusic(path, true);
            else
                effect = audio->playEffect(path, false, 1, 0, 1);
            if (harm == Harm::CutInHalf) continue; // the half that is there may well play
            EXPECT_FALSE(audio->isMusicPlaying());
            EXPECT_LT(effect, 0);
        }
    }
    audio.reset();
    const auto named = linesNaming(log, harmed);
    for (const auto& [path, harm] : harmed) {
        if (harm == Harm::CutInHalf)
            EXPECT_LE(named.count(path) ? named.at(path) : 0, 1) << path;
        else
            EXPECT_EQ(named.count(path) ? named.at(path) : 0, 1) << path << " is reported once";
    }
}

} // namespace
