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
// True when the table has one row for each id of its enum (whose last member, Count, counts
// them), row i holding id i: the tables below are read by their enum's value.
template <class Row, std::size_t N>
constexpr bool oneRowPerId(const Row (&rows)[N]) {
    if (static_cast<std::size_t>(decltype(rows[0].id)::Count) != N) return false;
    for (std::size_t i = 0; i < N; ++i)
        if (static_cast<std::size_t>(rows[i].id) != i) return false;
    return true;
}
} // namespace detail

// ------------------------------------------------------------------ pictures
// The pictures that the code shows by name. Families (one per character, story background,
// body, face or tutorial page) are the functions further down.
enum class Picture {
    TitleBackground,
    Title,
    SpeechBalloon,
    Popup,
    NameEntryPopup,
    EditBox,
    PopupButton,
    StatusBar,
    DestinyBand,
    CountdownTab,
    StatusStrip,
    ExperienceGauge,
    StaminaHeartEmpty,
    StaminaHeart,
    StageButton,
    StageButtonPressed,
    StageButtonBar,
    HelpButton,
    HelpButtonPressed,
    GalleryButton,
    GalleryButtonPressed,
    Alpaca,
    TouchGaugeTitle,
    TouchGauge,
    TouchGaugeBar,
    TouchGaugeHeart,
    BigHeart,
    PointingHand,
    StagePanel,
    StartButton,
    StartButtonPressed,
    CancelButton,
    CancelButtonPressed,
    FeverBanner,
    LevelUpBanner,
    FeverEndBanner,
    FeverGauge,
    FeverGaugeBar,
    NextStorySign,
    NarratorBox,
    HeroBox,
    HeroineBox,
    SkipButton,
    GalleryBackground,
    ViewStoryButton,
    ViewStoryButtonPressed,
    GalleryHeader,
    CloseButton,
    CloseButtonPressed,
    PageArrow,
    PageDot,
    HelpBackground,
    HelpTopic,
    HelpHeader,
    MusicSwitch,
    MusicSwitchOff,
    SoundSwitch,
    SoundSwitchOff,
    Count // not an asset: the number of them
};

// A file the game loads by name: its path in the assets and what it is to the player.
template <class Id>
struct FileRow {
    Id id;
    const char* path;
    const char* role;
};

using PictureRow = FileRow<Picture>;

inline constexpr PictureRow kPictures[] = {
    {Picture::TitleBackground, "Images/bg_home.png", "the title background"},
    {Picture::Title, "Images/title.png", "the title"},
    {Picture::SpeechBalloon, "Images/bg_comment.png", "the speech balloon"},
    {Picture::Popup, "Images/bg_popup.png", "the popup"},
    {Picture::NameEntryPopup, "Images/bg_popup_edit.png", "the name-entry popup"},
    {Picture::EditBox, "Images/bg_edit.png", "the edit box"},
    {Picture::PopupButton, "Images/btn_common.png", "the popup buttons"},
    {Picture::StatusBar, "Images/bg_header.png", "the status bar"},
    {Picture::DestinyBand, "Images/bg_header_unmei.png", "the destiny band"},
    {Picture::CountdownTab, "Images/bg_header_countdown.png", "the countdown tab"},
    {Picture::StatusStrip, "Images/img_statusbar_battle.png", "the status strip"},
    {Picture::ExperienceGauge, "Images/img_gage1.png", "the experience gauge"},
    {Picture::StaminaHeartEmpty, "Images/img_heart_blank.png", "the empty stamina heart"},
    {Picture::StaminaHeart, "Images/img_heart_small.png", "the stamina heart"},
    {Picture::StageButton, "Images/btn_menu.png", "the stage button"},
    {Picture::StageButtonPressed, "Images/btn_menu_active.png", "the pressed stage button"},
    {Picture::StageButtonBar, "Images/bg_stage_select.png", "the bar under the stage button"},
    {Picture::HelpButton, "Images/btn_menu_help.png", "the help button"},
    {Picture::HelpButtonPressed, "Images/btn_menu_help_active.png", "the pressed help button"},
    {Picture::GalleryButton, "Images/btn_menu_story.png", "the gallery button"},
    {Picture::GalleryButtonPressed, "Images/btn_menu_story_active.png", "the pressed gallery button"},
    {Picture::Alpaca, "Images/img_alpaca.png", "the alpaca"},
    {Picture::TouchGaugeTitle, "Images/img_touch_gage_title.png", "the touch gauge title"},
    {Picture::TouchGauge, "Images/img_touch_gage_bg.png", "the touch gauge"},
    {Picture::TouchGaugeBar, "Images/img_touch_gage.png", "the touch gauge bar"},
    {Picture::TouchGaugeHeart, "Images/img_touch_gage_heart.png", "the touch gauge heart"},
    {Picture::BigHeart, "Images/img_heart_big.png", "the big heart"},
    {Picture::PointingHand, "Images/navi.png", "the pointing hand"},
    {Picture::StagePanel, "Images/stage_select_2.png", "the stage panel"},
    {Picture::StartButton, "Images/btn_start.png", "the start button"},
    {Picture::StartButtonPressed, "Images/btn_start_active.png", "the pressed start button"},
    {Picture::CancelButton, "Images/btn_cancel.png", "the cancel button"},
    {Picture::CancelButtonPressed, "Images/btn_cancel_active.png", "the pressed cancel button"},
    {Picture::FeverBanner, "Images/img_fever_now.png", "the fever banner"},
    {Picture::LevelUpBanner, "Images/img_stage_clear.png", "the level-up banner"},
    {Picture::FeverEndBanner, "Images/img_fevertime_fin.png", "the end-of-fever banner"},
    {Picture::FeverGauge, "Images/img_gage_fever_bg.png", "the fever gauge"},
    {Picture::FeverGaugeBar, "Images/img_gage_fever.png", "the fever gauge bar"},
    {Picture::NextStorySign, "Images/img_nextstory.png", "the next-story sign"},
    {Picture::NarratorBox, "Images/bg_story_label1.png", "the narrator's box"},
    {Picture::HeroBox, "Images/bg_story_label2.png", "the hero's box"},
    {Picture::HeroineBox, "Images/bg_story_label3.png", "the heroines' box"},
    {Picture::SkipButton, "Images/btn_skip.png", "the skip button"},
    {Picture::GalleryBackground, "Images/bg_gallery.png", "the gallery background"},
    {Picture::ViewStoryButton, "Images/bg_gallery_btn.png", "the view-story button"},
    {Picture::ViewStoryButtonPressed, "Images/bg_gallery_btn_active.png", "the pressed view-story button"},
    {Picture::GalleryHeader, "Images/header_gallery.png", "the gallery header"},
    {Picture::CloseButton, "Images/btn_close.png", "the close button"},
    {Picture::CloseButtonPressed, "Images/btn_close_active.png", "the pressed close button"},
    {Picture::PageArrow, "Images/btn_tutorial_right.png", "the page arrow"},
    {Picture::PageDot, "Images/img_page_dot.png", "the page dots of the tutorials"},
    {Picture::HelpBackground, "Images/bg_help.png", "the help background"},
    {Picture::HelpTopic, "Images/bg_help_btn.png", "the help topics"},
    {Picture::HelpHeader, "Images/header_help.png", "the help header"},
    {Picture::MusicSwitch, "Images/btn_bgm.png", "the music switch"},
    {Picture::MusicSwitchOff, "Images/btn_bgm_active.png", "the music switch, off"},
    {Picture::SoundSwitch, "Images/btn_se.png", "the sound switch"},
    {Picture::SoundSwitchOff, "Images/btn_se_active.png", "the sound switch, off"},
};
static_assert(detail::oneRowPerId(kPictures),
              "kPictures has one row for each Picture, in the order of the enum");

constexpr const char* path(Picture p) { return kPictures[static_cast<std::size_t>(p)].path; }

// Characters 0 to 11 each have a room at home, a battle field and three enemy pictures.
inline constexpr int kCharacters = 12;
// The gallery's pages, one a character from 0; page 1 shows the opening chapter's second girl.
inline constexpr int kGalleryPages = 11;
inline constexpr int kOpeningGirlBackground = 2; // her story background
inline constexpr int kOpeningGirlBody = 22;      // her body
// Faces the code shows by number (the tables name the others).
inline constexpr int kHeartFace = 1;   // after a heart burst
inline constexpr int kVisitorFace = 6; // of heaven's visitors and of the gallery

std::string roomPicture(int chara);            // "Images/bg_03_01.jpg"
std::string battleField(int chara);            // "Images/bg_battle3.png"
std::string enemyPicture(int chara, int pose); // "Images/img_enemy3_2.png", poses 1 to 3
std::string bodyPicture(int body);             // "Images/chara/img_05_body.png"
std::string facePicture(int face);             // "Images/chara/img_face_3.png"
std::string storyBackground(int background);   // "Images/story/bg_15.jpg"

// The tutorials the game opens and their pages; tutorial 6 (fever time) shows the two pages of
// tutorial 3, then the page of tutorial 4.
struct TutorialRow {
    int id;
    int pages;
};
inline constexpr TutorialRow kTutorials[] = {{1, 2}, {2, 2}, {3, 2}, {5, 1}, {6, 3}};
constexpr int tutorialPages(int tutorial) {
    for (const TutorialRow& t : kTutorials)
        if (t.id == tutorial) return t.pages;
    return 1;
}
std::string tutorialPage(int tutorial, int page); // "Images/tutorial_1_2.png", pages from 1

// ------------------------------------------------------------------ particle effects
enum class Particle {
    TouchSparkle,
    TouchedHearts,
    FlyingHeart,
    FlyingExperience,
    EnemyDefeated,
    FeverEnemyGlow,
    FeverEnemyBurst,
    FeverTime,
    LevelUp,
    StoryChange,
    Count // not an asset: the number of them
};

using ParticleRow = FileRow<Particle>;

inline constexpr ParticleRow kParticles[] = {
    {Particle::TouchSparkle, "Particles/p_touch.plist", "the sparkle of a touch"},
    {Particle::TouchedHearts, "Particles/p_touch_heart2.plist", "the hearts of a touched character"},
    {Particle::FlyingHeart, "Particles/p_move_heart.plist", "the heart that flies to the status bar"},
    {Particle::FlyingExperience, "Particles/p_exp.plist", "the experience that flies to the status bar"},
    {Particle::EnemyDefeated, "Particles/p_touch_enemy.plist", "the burst of a defeated enemy"},
    {Particle::FeverEnemyGlow, "Particles/p_light01.plist", "the glow of a fever enemy"},
    {Particle::FeverEnemyBurst, "Particles/p_fever_enemy.plist", "the burst of a fever enemy"},
    {Particle::FeverTime, "Particles/p_fever.plist", "fever time"},
    {Particle::LevelUp, "Particles/p_youwin.plist", "the level-up"},
    {Particle::StoryChange, "Particles/p_change7.plist", "the change of a story scene"},
};
static_assert(detail::oneRowPerId(kParticles),
              "kParticles has one row for each Particle, in the order of the enum");

constexpr const char* path(Particle p) { return kParticles[static_cast<std::size_t>(p)].path; }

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
    Count // not an asset: the number of them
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
static_assert(detail::oneRowPerId(kSounds),
              "kSounds has one row for each Sound, in the order of the enum");

constexpr const char* name(Sound s) { return kSounds[static_cast<std::size_t>(s)].name; }

// The file of a sound name: "se_sun" is "Sounds/se_sun.mp3".
std::string soundPath(std::string_view name);
std::string soundPath(Sound s);
// A sound file back to its name; any other path as it is.
std::string soundName(std::string_view path);

// ------------------------------------------------------------------ fonts
enum class Font {
    Text,      // every label but the story's
    Narration, // the story's narration on black
    NamePlate, // the story's name plates
    Count      // not an asset: the number of them
};

struct FontRow {
    Font id;
    const char* path;
};

inline constexpr FontRow kFonts[] = {
    {Font::Text, "fonts/rounded-mplus-1c-medium.ttf"},
    {Font::Narration, "fonts/rounded-mplus-1c-heavy.ttf"},
    {Font::NamePlate, "fonts/rounded-mplus-1m-bold.ttf"},
};
static_assert(detail::oneRowPerId(kFonts),
              "kFonts has one row for each Font, in the order of the enum");

constexpr const char* path(Font f) { return kFonts[static_cast<std::size_t>(f)].path; }

// The shipped settings.
inline constexpr const char* kSettingsFile = "settings.ini";

// ------------------------------------------------------------------ the whole catalogue

// Every file the game's code asks for, in a stable order (pictures, particles, sounds, fonts,
// settings). Pictures that the data tables name (story backgrounds, bodies, faces) come from
// the tables, and the lint adds them from there.
std::vector<Asset> catalogue();

} // namespace assets
