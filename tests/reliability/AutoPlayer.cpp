/*
 * Turns one JSON dump of the game into the next few script commands. nextStep either disturbs the
 * game or plays the screen it sees, then ends the step with a run of frames. The helpers append to
 * one shared list, in the order the commands are to run. Between steps only the random generator
 * and the count of frames change, so what is on screen is always read from the dump. Every choice
 * draws from that generator, so adding, removing or reordering a draw changes all later play for a
 * given seed.
 */
#include "AutoPlayer.h"

#include "HostileTexts.h"

#include <fmt/format.h>

namespace rel {
namespace {

using nlohmann::json;

// Design units, as for the buttons below. tapAnywhere draws up to and including these values, so
// taps on the very edge occur.
constexpr double kWidth = 640, kHeight = 1136;

// Buttons the screens put at fixed places (design units).
constexpr double kStageButton[] = {320, 200};
constexpr double kHelpButton[] = {120, 200};
constexpr double kGalleryButton[] = {520, 200};
constexpr double kPanelStart[] = {320, 340};
constexpr double kPanelCancel[] = {320, 250};
constexpr double kTutorialClose[] = {320, 135};
constexpr double kTutorialNext[] = {540, 500};
constexpr double kScreenClose[] = {320, 145}; // help and gallery
constexpr double kStorySkip[] = {20, 1100};
constexpr double kGalleryView[] = {320, 235};
constexpr double kGalleryNext[] = {540, 568};
constexpr double kGalleryPrev[] = {100, 568};

const char* const kPlainNames[] = {"小明", "小红", "小蓝", "阿杰", "Mia", "美咲"};

// The text becomes part of a one-line command, so a line break would split it in two. Empty texts
// and those with a leading blank are passed over too.
bool pressable(const std::string& text) {
    return !text.empty() && text.find_first_of("\r\n") == std::string::npos && text.front() != ' ' &&
           text.front() != '\t';
}

// Gives a shared null for a missing key or a non-object, so lookups can be chained and a loop over
// a missing list runs zero times. The result refers into `j`, which must outlive it.
const json& field(const json& j, const char* key) {
    static const json null;
    if (!j.is_object()) return null;
    auto it = j.find(key);
    return it == j.end() ? null : *it;
}

} // namespace

std::string tapAt(double x, double y) {
    return fmt::format("tap {:.0f} {:.0f}", x, y);
}

AutoPlayer::AutoPlayer(uint64_t seed, Options options) : rng_(seed), options_(options) {}

std::string AutoPlayer::name() {
    // With hostileNames off, the && stops before chance, so no number is drawn and the same seed
    // plays differently than with it on.
    if (options_.hostileNames && chance(0.6)) {
        const auto& texts = hostileTexts();
        return texts[static_cast<std::size_t>(between(0, static_cast<int>(texts.size()) - 1))];
    }
    return kPlainNames[between(0, static_cast<int>(std::size(kPlainNames)) - 1)];
}

void AutoPlayer::frames(std::vector<std::string>& out, int most) {
    // `most` must be at least 1. A longWaits of 0 never gives a long wait, since chance draws from
    // 0 up to but not including 1.
    const int n = chance(options_.longWaits) ? between(60, 240) : between(1, most);
    framesAsked_ += n;
    out.push_back(fmt::format("frames {}", n));
}

void AutoPlayer::tapAnywhere(std::vector<std::string>& out) {
    out.push_back(tapAt(between(0, static_cast<int>(kWidth)), between(0, static_cast<int>(kHeight))));
}

// A text shown twice is in the list twice and so is twice as likely to be pressed.
void AutoPlayer::pressSomeText(const json& dump, std::vector<std::string>& out) {
    std::vector<std::string> choices;
    for (const json& t : field(dump, "texts")) {
        const std::string text = t.value("text", "");
        if (pressable(text)) choices.push_back(text);
    }
    if (choices.empty()) return tapAnywhere(out);
    out.push_back("press " +
                  choices[static_cast<std::size_t>(between(0, static_cast<int>(choices.size()) - 1))]);
}

void AutoPlayer::answerPopup(const json& popup, std::vector<std::string>& out) {
    const json& edit = field(popup, "edit");
    std::vector<std::string> buttons;
    for (const json& b : field(popup, "buttons"))
        if (b.is_string() && pressable(b.get<std::string>())) buttons.push_back(b.get<std::string>());
    // An empty edit field is filled first and the step ends there; a later step, seeing the text
    // in the dump, presses a button. One time in ten a filled field is written again.
    if (edit.is_object() && (edit.value("text", "").empty() || chance(0.1))) {
        out.push_back((chance(0.8) ? "text " : "type ") + name());
        return;
    }
    if (buttons.empty()) return tapAnywhere(out);
    // The popup's message types out first: its buttons answer once they are on.
    out.push_back("press " +
                  buttons[static_cast<std::size_t>(between(0, static_cast<int>(buttons.size()) - 1))]);
}

void AutoPlayer::disturb(const json& dump, std::vector<std::string>& out) {
    switch (between(0, 7)) {
    case 0: // a trip to the background, often in the middle of a fade or an animation
    case 1:
        out.push_back("background");
        // Background and foreground stay in one step, so a step never ends with the game left in
        // the background.
        out.push_back(fmt::format("wait {}", between(0, 4000)));
        out.push_back("foreground");
        break;
    case 2:
        // With clock jumps off this case adds nothing, and the step is just its frames.
        if (options_.clockJumps) {
            // A quarter of the jumps go back one day (86400 s), a quarter go on 365 days, and half
            // go on by 1 to 2000 s.
            const int kind = between(0, 3);
            out.push_back(kind == 0   ? "clock -86400"
                          : kind == 1 ? "clock +31536000"
                                      : fmt::format("clock +{}", between(1, 2000)));
        }
        break;
    case 3: { // a hand on the screen
        const int taps = chance(0.05) ? 1000 : between(5, 60);
        for (int i = 0; i < taps; ++i)
            tapAnywhere(out);
        break;
    }
    case 4: { // a swipe
        double x = between(40, 600), y = between(100, 1000);
        out.push_back(fmt::format("down {:.0f} {:.0f}", x, y));
        // Four equal moves lead to the point of release: with dx = 200 they lie at x + 50, 100,
        // 150 and 200. The end may be off the screen, for example at x = 40 - 300 = -260.
        const double dx = between(-300, 300), dy = between(-300, 300);
        for (int i = 1; i <= 4; ++i)
            out.push_back(fmt::format("move {:.0f} {:.0f}", x + dx * i / 4, y + dy * i / 4));
        out.push_back(fmt::format("up {:.0f} {:.0f}", x + dx, y + dy));
        break;
    }
    case 5: {
        static const char* const keys[] = {"key escape", "key backspace", "key enter"};
        out.push_back(keys[between(0, 2)]);
        break;
    }
    case 6:
        out.push_back((chance(0.5) ? "type " : "text ") + name());
        break;
    default:
        pressSomeText(dump, out);
        break;
    }
}

// The order of the checks matters: a popup is answered before a tutorial, and a tutorial before
// anything the scene itself offers.
void AutoPlayer::playScreen(const json& dump, std::vector<std::string>& out) {
    const json& popup = field(dump, "popup");
    if (popup.is_object()) return answerPopup(popup, out);
    const json& screen = field(dump, "screen");
    const json& tutorial = field(screen, "tutorial");
    if (tutorial.is_object()) {
        // Until closing is enabled, each step taps Next; after that, seven in ten tap Close.
        if (tutorial.value("closeEnabled", false) && chance(0.7))
            out.push_back(tapAt(kTutorialClose[0], kTutorialClose[1]));
        else
            out.push_back(tapAt(kTutorialNext[0], kTutorialNext[1]));
        return;
    }
    // A missing scene name becomes empty and ends in the last branch, a tap anywhere.
    const std::string scene = field(dump, "scene").is_string() ? dump["scene"].get<std::string>() : "";
    const int stamina =
        field(field(dump, "player"), "stamina").is_number() ? dump["player"]["stamina"].get<int>() : 0;

    if (scene == "StoryScene") {
        if (chance(0.03))
            out.push_back(tapAt(kStorySkip[0], kStorySkip[1]));
        else
            out.push_back(tapAt(between(60, 580), between(150, 900)));
    } else if (scene == "MainScene") {
        if (field(screen, "stagePanel").is_boolean() && screen["stagePanel"].get<bool>()) {
            out.push_back(chance(0.75) ? tapAt(kPanelStart[0], kPanelStart[1])
                                       : tapAt(kPanelCancel[0], kPanelCancel[1]));
            return;
        }
        const int pick = between(0, 99);
        // Out of 100 with stamina left: 40 open the stage panel, 30 tap around the middle, 8 open
        // help, 8 the gallery and 14 tap anywhere. Without stamina the panel falls to 5 and the
        // middle rises to 65.
        if (pick < (stamina > 0 ? 40 : 5))
            out.push_back(tapAt(kStageButton[0], kStageButton[1]));
        else if (pick < 70) {
            // The number of taps is drawn once, when the loop starts.
            for (int i = between(1, 8); i > 0; --i)
                out.push_back(tapAt(between(220, 420), between(300, 800)));
        } else if (pick < 78)
            out.push_back(tapAt(kHelpButton[0], kHelpButton[1]));
        else if (pick < 86)
            out.push_back(tapAt(kGalleryButton[0], kGalleryButton[1]));
        else
            tapAnywhere(out);
    } else if (scene == "BattleScene") {
        std::vector<std::pair<double, double>> alive;
        // Only enemies with status 0 are targets; one without a status reads as -1 and is left
        // out.
        for (const json& e : field(screen, "enemies"))
            if (e.value("status", -1) == 0) alive.emplace_back(e.value("x", 0.0), e.value("y", 0.0));
        if (alive.empty() || chance(0.1)) return tapAnywhere(out);
        for (int i = between(1, 4); i > 0; --i) {
            // The positions come from the dump and no frames run between these taps. The same
            // enemy may be picked more than once.
            const auto& [x, y] =
                alive[static_cast<std::size_t>(between(0, static_cast<int>(alive.size()) - 1))];
            out.push_back(tapAt(x, y));
        }
    } else if (scene == "Help") {
        if (chance(0.2))
            out.push_back(tapAt(kScreenClose[0], kScreenClose[1]));
        else
            pressSomeText(dump, out);
    } else if (scene == "Gallery") {
        // Next is likelier than previous (3 in 10 against 2), so the player tends to move forward
        // through the pages.
        const int pick = between(0, 9);
        if (pick < 3)
            out.push_back(tapAt(kGalleryNext[0], kGalleryNext[1]));
        else if (pick < 5)
            out.push_back(tapAt(kGalleryPrev[0], kGalleryPrev[1]));
        else if (pick < 7)
            out.push_back(tapAt(kGalleryView[0], kGalleryView[1]));
        else if (pick < 9)
            out.push_back(tapAt(kScreenClose[0], kScreenClose[1]));
        else
            tapAnywhere(out);
    } else {
        tapAnywhere(out);
    }
}

std::vector<std::string> AutoPlayer::nextStep(const json& dump) {
    std::vector<std::string> out;
    const bool fading = field(dump, "transition").is_boolean() && dump["transition"].get<bool>();
    // During a fade the two chances add up: with the default 0.06, a disturbance comes with 0.3 +
    // 0.7 * 0.06, about 34%.
    if ((fading && chance(0.3)) || chance(options_.disturbances))
        disturb(dump, out);
    else
        playScreen(dump, out);
    // Comes last so that the game runs at least one frame on the commands before the next dump is
    // taken.
    frames(out, options_.maxFramesPerStep);
    return out;
}

} // namespace rel
