// The screens load their assets by the catalogue's names, so that the lint, which checks the
// catalogue, checks what the screens load: no game source but the catalogue spells an asset.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace {

namespace fs = std::filesystem;

// A string literal that names an asset: a file under one of the asset folders, or a sound.
const std::regex kAssetLiteral(R"re("(Images/|Particles/|Sounds/|fonts/|se_|bgm_)[^"]*")re");

// Every line of the game's sources (comments left out) that spells an asset, as "file:line: text".
std::string spelledOutside(const fs::path& root) {
    std::string out;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        const std::string file = fs::relative(entry.path(), root).generic_string();
        if (file == "core/Assets.h" || file == "core/Assets.cpp") continue;
        std::ifstream in(entry.path());
        int number = 0;
        for (std::string line; std::getline(in, line);) {
            ++number;
            const std::string code = line.substr(0, line.find("//"));
            if (std::regex_search(code, kAssetLiteral)) out += file + ":" + std::to_string(number) + ": " + line + "\n";
        }
    }
    return out;
}

TEST(Assets, OnlyTheCatalogueSpellsAnAsset) {
    EXPECT_EQ(spelledOutside(fs::path(TAPSTORY_SOURCE_DIR) / "game"), "");
}

TEST(Assets, TheCheckFindsAnAssetSpelledInAScreen) {
    const std::pair<const char*, bool> lines[] = {
        {R"(auto bg = eng::Sprite::create("Images/bg_help.png");)", true},
        {R"(fmt::format("Images/story/bg_{:02d}.jpg", bg))", true},
        {R"(SoundManager::playSE("se_btn_positive");)", true},
        {R"(playBGM("bgm_ms_01");)", true},
        {R"(audio.playEffect("Sounds/se_sun.mp3", false);)", true},
        {R"(ParticleSystem::create("Particles/p_exp.plist");)", true},
        {R"(Label::createWithTTF("", "fonts/rounded-mplus-1c-heavy.ttf", 50);)", true},
        {R"(ParticleSystem::create(assets::path(assets::Particle::FlyingExperience));)", false},
        {R"(SoundManager::playSE(assets::Sound::ButtonPositive);)", false},
        {R"(eng::Sprite::create(assets::path(assets::Picture::HelpBackground));)", false},
        {R"(auto icon = "icons/tapstory-256.png";)", false},
    };
    for (const auto& [line, found] : lines) EXPECT_EQ(std::regex_search(line, kAssetLiteral), found) << line;
}

} // namespace
