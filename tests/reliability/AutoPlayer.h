#pragma once
// A random player that reads the game's dump and answers with the runner commands of its next
// step: it names everyone, taps through the story, fights battles, opens the stage panel, help
// and gallery and answers popups, as a player would, and now and then does what players also
// do: taps wildly, swipes, pastes odd texts, leaves for the background in the middle of a fade,
// sets the clock back or a year on. The same seed gives the same play on the same game.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

namespace rel {

class AutoPlayer {
public:
    struct Options {
        double disturbances = 0.06; // share of steps that are disturbances
        bool hostileNames = true;   // names from the hostile texts, else plain ones
        bool clockJumps = true;     // clock set back a day or on a year among the disturbances
        int maxFramesPerStep = 30;
        double longWaits = 0.1; // share of steps that wait 1 to 4 s instead
    };

    explicit AutoPlayer(uint64_t seed) : AutoPlayer(seed, Options{}) {}
    AutoPlayer(uint64_t seed, Options options);

    // The script lines of the next step (without a dump), chosen from the game's last dump.
    std::vector<std::string> nextStep(const nlohmann::json& dump);

    // Frames the steps so far asked for (the runner may run fewer in the background).
    int64_t framesAsked() const { return framesAsked_; }

private:
    void playScreen(const nlohmann::json& dump, std::vector<std::string>& out);
    void disturb(const nlohmann::json& dump, std::vector<std::string>& out);
    void answerPopup(const nlohmann::json& popup, std::vector<std::string>& out);
    void pressSomeText(const nlohmann::json& dump, std::vector<std::string>& out);
    void tapAnywhere(std::vector<std::string>& out);
    void frames(std::vector<std::string>& out, int most);
    std::string name();

    int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }

    std::mt19937_64 rng_;
    Options options_;
    int64_t framesAsked_ = 0;
};

// "tap X Y" for a design point.
std::string tapAt(double x, double y);

} // namespace rel
