#pragma once
// Every key of the stored settings, by name, with its stored type. Player data keys are loaded
// into PlayerData; the two indexed keys (SAVED_KEY_TUTORIAL, SAVED_KEY_COMMENTS) are prefixes
// followed by a decimal number and hold bools.
#include <optional>
#include <string_view>

// --- player data (PlayerData) ---
inline constexpr const char* SAVED_KEY_CHARA_ID = "SAVED_KEY_CHARA_ID";
inline constexpr const char* SAVED_KEY_STORY_ID = "SAVED_KEY_STORY_ID";
inline constexpr const char* SAVED_KEY_SELECTED_GALLERY_IDs = "SAVED_KEY_SELECTED_GALLERY_IDs";
inline constexpr const char* SAVED_KEY_USER_NAME = "SAVED_KEY_USER_NAME";
inline constexpr const char* SAVED_KEY_CHARA_A_NAME = "SAVED_KEY_CHARA_A_NAME";
inline constexpr const char* SAVED_KEY_CHARA_B_NAME = "SAVED_KEY_CHARA_B_NAME";
inline constexpr const char* SAVED_KEY_GAME_CLEAR = "SAVED_KEY_GAME_CLEAR";
inline constexpr const char* SAVED_KEY_POWER = "SAVED_KEY_POWER";
inline constexpr const char* SAVED_KEY_STAMINA = "SAVED_KEY_STAMINA";
inline constexpr const char* SAVED_KEY_STAMINA_MAX = "SAVED_KEY_STAMINA_MAX";
inline constexpr const char* SAVED_KEY_BATTLE_LV = "SAVED_KEY_BATTLE_LV";
inline constexpr const char* SAVED_KEY_BATTLE_LOSE_TIMES = "SAVED_KEY_BATTLE_LOSE_TIMES";
inline constexpr const char* SAVED_KEY_EVOLVE_STEP = "SAVED_KEY_EVOLVE_STEP";
inline constexpr const char* SAVED_KEY_TO_EVOLVE = "SAVED_KEY_TO_EVOLVE";
inline constexpr const char* SAVED_KEY_ENEMY_COUNT = "SAVED_KEY_ENEMY_COUNT";
inline constexpr const char* SAVED_KEY_ENEMY_BORN_MAX = "SAVED_KEY_ENEMY_BORN_MAX";
inline constexpr const char* SAVED_KEY_EXP = "SAVED_KEY_EXP";
inline constexpr const char* SAVED_KEY_NEED_EXP = "SAVED_KEY_NEED_EXP";
inline constexpr const char* SAVED_KEY_TRAINING_LV_MAX = "SAVED_KEY_TRAINING_LV_MAX";
inline constexpr const char* SAVED_KEY_EXP_TRAINING = "SAVED_KEY_EXP_TRAINING";
inline constexpr const char* SAVED_KEY_NEED_EXP_TRAINING = "SAVED_KEY_NEED_EXP_TRAINING";
inline constexpr const char* SAVED_KEY_SOUND_BGM = "SAVED_KEY_SOUND_BGM";
inline constexpr const char* SAVED_KEY_SOUND_SE = "SAVED_KEY_SOUND_SE";
inline constexpr const char* SAVED_KEY_CLEAR_TIMES = "SAVED_KEY_CLEAR_TIMES";
inline constexpr const char* SAVED_KEY_LAST_ITEM_BORN_TIME = "SAVED_KEY_LAST_ITEM_BORN_TIME";
inline constexpr const char* SAVED_KEY_RECOVERY_EXP_UP_TIME = "SAVED_KEY_RECOVERY_EXP_UP_TIME";
inline constexpr const char* SAVED_KEY_RECOVERY_EXP_UP_TIME_TW = "SAVED_KEY_RECOVERY_EXP_UP_TIME_TW";
inline constexpr const char* SAVED_KEY_EXP_UP_TIME = "SAVED_KEY_EXP_UP_TIME";
inline constexpr const char* SAVED_KEY_EXP_UP_TIME_TW = "SAVED_KEY_EXP_UP_TIME_TW";
inline constexpr const char* SAVED_KEY_LAST_STAMINA_CHANGE_TIME = "SAVED_KEY_LAST_STAMINA_CHANGE_TIME";

// --- everything else ---
inline constexpr const char* SAVED_KEY_INITIALIZED = "SAVED_KEY_INITIALIZED";
inline constexpr const char* SAVED_KEY_ITEM_BORN_COUNT = "SAVED_KEY_ITEM_BORN_COUNT";
inline constexpr const char* SAVED_KEY_LOGIN_TIME = "SAVED_KEY_LOGIN_TIME";
inline constexpr const char* SAVED_KEY_TRAINING_COUNT = "SAVED_KEY_TRAINING_COUNT";
inline constexpr const char* SAVED_KEY_NOW_SCENE = "SAVED_KEY_NOW_SCENE";
inline constexpr const char* SAVED_KEY_AGO_SCENE = "SAVED_KEY_AGO_SCENE";
inline constexpr const char* SAVED_KEY_CURRENT_BGM = "SAVED_KEY_CURRENT_BGM";
inline constexpr const char* SAVED_KEY_BATTLE_WIN = "SAVED_KEY_BATTLE_WIN";
inline constexpr const char* SAVED_KEY_STORY_BONUS = "SAVED_KEY_STORY_BONUS";
inline constexpr const char* SAVED_KEY_REVIEWD = "SAVED_KEY_REVIEWD";
// Set when a cycle of the story ends, cleared when the new cycle's opening chapter grants its
// clear bonus: a launch in between goes back to that chapter, so the bonus is never lost.
inline constexpr const char* SAVED_KEY_CLEAR_BONUS_OWED = "SAVED_KEY_CLEAR_BONUS_OWED";
// Set with the level-up that unlocks a chapter, cleared when the chapter has been read to its
// end: a launch in between opens that chapter.
inline constexpr const char* SAVED_KEY_CHAPTER_OWED = "SAVED_KEY_CHAPTER_OWED";
// Set by a burst of the touch gauge, cleared when its heart lands: a home screen or a launch
// in between gives the heart.
inline constexpr const char* SAVED_KEY_HEART_OWED = "SAVED_KEY_HEART_OWED";
// The experience of the enemies defeated whose particles have not landed yet: added as an enemy
// falls, taken off as its particle lands and the experience is added; a launch in between adds
// what is left. Zeroed by a level-up, into which nothing carries over.
inline constexpr const char* SAVED_KEY_EXP_OWED = "SAVED_KEY_EXP_OWED";
// Indexed prefixes: "SAVED_KEY_TUTORIAL3", "SAVED_KEY_COMMENTS120".
inline constexpr const char* SAVED_KEY_TUTORIAL = "SAVED_KEY_TUTORIAL";
inline constexpr const char* SAVED_KEY_COMMENTS = "SAVED_KEY_COMMENTS";

enum class SavedType { Int, Double, Bool, String };

struct SavedKeyInfo {
    const char* key;
    SavedType type;
};

// Every plain key with its type (the indexed prefixes are not in it).
inline constexpr SavedKeyInfo SAVED_KEY_CATALOGUE[] = {
    {SAVED_KEY_CHARA_ID, SavedType::Int},
    {SAVED_KEY_STORY_ID, SavedType::Int},
    {SAVED_KEY_SELECTED_GALLERY_IDs, SavedType::Int},
    {SAVED_KEY_USER_NAME, SavedType::String},
    {SAVED_KEY_CHARA_A_NAME, SavedType::String},
    {SAVED_KEY_CHARA_B_NAME, SavedType::String},
    {SAVED_KEY_GAME_CLEAR, SavedType::Bool},
    {SAVED_KEY_POWER, SavedType::Int},
    {SAVED_KEY_STAMINA, SavedType::Int},
    {SAVED_KEY_STAMINA_MAX, SavedType::Int},
    {SAVED_KEY_BATTLE_LV, SavedType::Int},
    {SAVED_KEY_BATTLE_LOSE_TIMES, SavedType::Int},
    {SAVED_KEY_EVOLVE_STEP, SavedType::Int},
    {SAVED_KEY_TO_EVOLVE, SavedType::Int},
    {SAVED_KEY_ENEMY_COUNT, SavedType::Int},
    {SAVED_KEY_ENEMY_BORN_MAX, SavedType::Int},
    {SAVED_KEY_EXP, SavedType::Int},
    {SAVED_KEY_NEED_EXP, SavedType::Int},
    {SAVED_KEY_TRAINING_LV_MAX, SavedType::Int},
    {SAVED_KEY_EXP_TRAINING, SavedType::Int},
    {SAVED_KEY_NEED_EXP_TRAINING, SavedType::Int},
    {SAVED_KEY_SOUND_BGM, SavedType::Int},
    {SAVED_KEY_SOUND_SE, SavedType::Int},
    {SAVED_KEY_CLEAR_TIMES, SavedType::Int},
    {SAVED_KEY_LAST_ITEM_BORN_TIME, SavedType::Double},
    {SAVED_KEY_RECOVERY_EXP_UP_TIME, SavedType::Double},
    {SAVED_KEY_RECOVERY_EXP_UP_TIME_TW, SavedType::Double},
    {SAVED_KEY_EXP_UP_TIME, SavedType::Double},
    {SAVED_KEY_EXP_UP_TIME_TW, SavedType::Double},
    {SAVED_KEY_LAST_STAMINA_CHANGE_TIME, SavedType::Double},
    {SAVED_KEY_INITIALIZED, SavedType::Bool},
    {SAVED_KEY_ITEM_BORN_COUNT, SavedType::Int},
    {SAVED_KEY_LOGIN_TIME, SavedType::Int},
    {SAVED_KEY_TRAINING_COUNT, SavedType::Int},
    {SAVED_KEY_NOW_SCENE, SavedType::Int},
    {SAVED_KEY_AGO_SCENE, SavedType::Int},
    {SAVED_KEY_CURRENT_BGM, SavedType::String},
    {SAVED_KEY_BATTLE_WIN, SavedType::Int},
    {SAVED_KEY_STORY_BONUS, SavedType::Bool},
    {SAVED_KEY_CLEAR_BONUS_OWED, SavedType::Bool},
    {SAVED_KEY_CHAPTER_OWED, SavedType::Bool},
    {SAVED_KEY_HEART_OWED, SavedType::Bool},
    {SAVED_KEY_EXP_OWED, SavedType::Int},
    {SAVED_KEY_REVIEWD, SavedType::Bool},
};

// The stored type of a key: a catalogue key, or an indexed key (prefix + decimal digits), which
// is a bool. Nothing for a key the game does not use.
std::optional<SavedType> savedKeyType(std::string_view key);
