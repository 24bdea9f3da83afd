#pragma once
// The names a screen's eventFromView receives from its popups and nodes, each written once.
namespace events {
inline constexpr const char* TALKING = "onTalking";                 // the home character speaks
inline constexpr const char* SELECT_STAGE = "onSelectStage";        // the status bar's stage button
inline constexpr const char* SELECT_STAGE_GAME = "onSelectStageGame"; // a battle confirmed
inline constexpr const char* GOTO_BATTLE = "onGotoBattle";          // to battle without the review
inline constexpr const char* REVIEW = "onReview";                   // the review offer taken
inline constexpr const char* ENEMY_DEAD = "onEnemyDead";            // an enemy defeated (sender: it)
inline constexpr const char* TUTORIAL_CLOSED = "onTutorial1";       // a tutorial book closed
inline constexpr const char* GOTO_MAIN = "onGotoMain";              // the story's end, back home
inline constexpr const char* EDIT_USER_NAME = "onEditUserName";     // a name typed, one per name
inline constexpr const char* EDIT_CHARA_A_NAME = "onEditCharaAName";
inline constexpr const char* EDIT_CHARA_B_NAME = "onEditCharaBName";
inline constexpr const char* EDIT_NAME_SUBMIT = "onEditNameSubmit"; // the names confirmed
inline constexpr const char* EDIT_NAME_RE_EDIT = "onEditNameReEdit"; // a name to type again
} // namespace events
