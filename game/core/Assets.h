#pragma once
// The catalogue of the asset files the game loads. Screens and nodes load their pictures,
// particle effects, sounds and fonts by the names here, and the content lint checks that every
// file listed by `catalogue()` is shipped and reads. A new asset is one row in a table below (or
// one more id in a family's range); from then on the lint checks it (docs/runner.md, "The content
// lint").
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace assets {

// How a file is read, which is how the lint checks it.
enum class Kind { Picture, Particles, Music, Effect, Font, Settings };

// One file the game may ask for, relative to the asset folder, and what it is to the player
// (the lint's messages say it).
struct Asset {
    std::string path;
    Kind kind;
    std::string role;
};

namespace detail {
// True when row i of a table holds id i: the tables below are read by their enum's value.
template <class Row, std::size_t N>
constexpr bool inIdOrder(const Row (&rows)[N]) {
    for (std::size_t i = 0; i < N; ++i)
        if (static_cast<std::size_t>(rows[i].id) != i) return false;
    return true;
}
} // namespace detail

// ------------------------------------------------------------------ sounds
// A sound is named by its bare name (the stored current music keeps that name); its file is
// "Sounds/" + name + ".mp3".
inline constexpr std::string_view kSoundFolder = "Sounds/";
inline constexpr std::string_view kSoundExtension = ".mp3";

enum class Sound {
    HomeMusic,
    BattleMusic,
    StoryMusic,
    FeverMusic,
    ButtonPositive,
    ButtonNegative,
    Talk,
    StoryChange,
    CharacterTouched,
    HeartBurst,
    Landed,
    EnemyHit,
    FeverChain,
    FeverEnd,
    LevelUp,
};

struct SoundRow {
    Sound id;
    const char* name;
    Kind kind; // Music loops, an Effect plays once
};

inline constexpr SoundRow kSounds[] = {
    {Sound::HomeMusic, "bgm_ms_01", Kind::Music},
    {Sound::BattleMusic, "bgm_yamitori", Kind::Music},
    {Sound::StoryMusic, "bgm_bko", Kind::Music},
    {Sound::FeverMusic, "se_isogi", Kind::Music},
    {Sound::ButtonPositive, "se_btn_positive", Kind::Effect},
    {Sound::ButtonNegative, "se_btn_negative", Kind::Effect},
    {Sound::Talk, "se_talk_single", Kind::Effect},
    {Sound::StoryChange, "se_change1", Kind::Effect},
    {Sound::CharacterTouched, "se_atk5", Kind::Effect},
    {Sound::HeartBurst, "se_correct2", Kind::Effect},
    {Sound::Landed, "se_button26", Kind::Effect},
    {Sound::EnemyHit, "se_puyon1", Kind::Effect},
    {Sound::FeverChain, "se_sun", Kind::Effect},
    {Sound::FeverEnd, "se_jingle-yuuga", Kind::Effect},
    {Sound::LevelUp, "se_correct3", Kind::Effect},
};
static_assert(detail::inIdOrder(kSounds), "kSounds lists every Sound in the order of the enum");

constexpr const char* name(Sound s) { return kSounds[static_cast<std::size_t>(s)].name; }

// The file of a sound name: "se_sun" is "Sounds/se_sun.mp3".
std::string soundPath(std::string_view name);
std::string soundPath(Sound s);
// A sound file back to its name; any other path as it is.
std::string soundName(std::string_view path);

// ------------------------------------------------------------------ the whole catalogue

// Every file the game's code asks for, in a stable order (pictures, particles, sounds, fonts,
// settings). Pictures that the data tables name (story backgrounds, bodies, faces) come from
// the tables, and the lint adds them from there.
std::vector<Asset> catalogue();

} // namespace assets
