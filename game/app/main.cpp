// tapstory: the game in a window, or played from a script without one.
#include "app/DesktopHost.h"
#include "app/DesktopLintReaders.h"
#include "app/Lint.h"
#include "app/Recorder.h"
#include "runner/Launch.h"

#include "engine/application.h"
#include "engine/log.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>

namespace {

// Returned for option errors, for missing assets and for a script or recording that cannot be
// opened; a game that cannot be created gives 1 instead.
constexpr int kBadUsage = 2;

} // namespace

// Parses the options, then tries the modes in a fixed order, each returning its own status: lint,
// the list of reminders, the window, the script. When several are given the earlier one wins, so
// --lint with --headless only checks the assets. All of them come after the test for an asset
// folder, so even listing reminders needs one.
int main(int argc, char** argv) {
    CLI::App cli{"tapstory: a casual tap-battle and story game.\n"
                 "With no mode option it opens the game window. --headless plays a script of commands\n"
                 "(one a line: frames, wait, tap, press, text, dump, shot, background, quit, ...)."};
    cli.set_version_flag("--version", std::string("tapstory ") + TAPSTORY_VERSION);
    cli.footer(R"(Script commands, one a line. A word starting with '#' begins a comment, except in the text that
press, text, type, set, setkey and shot take: the rest of the line after one blank, as it stands.
  frames N            run N frames (in the background: only move the clock N/60 s on)
  wait S              run round(S x 60) frames (in the background: move the clock S s on)
  tap X Y             a touch down and up at a design point (origin lower left)
  down X Y | move X Y | up X Y    one touch, phase by phase
  press TEXT          tap the front-most visible label whose whole text is TEXT (status 3: none)
  text STRING         type STRING into the open edit box and press Enter
  type STRING         type STRING without confirming
  key enter|space|backspace|escape
  seed N              reseed the random source (before the first frame only)
  clock +S | clock T  move the wall clock on by S seconds, or to T, without running frames
                      (before any other command: the time the app launches at)
  background | foreground         the app leaves or returns to the foreground
  set FIELD VALUE     set a player data field and save; setkey KEY VALUE: write a stored setting
  dump                the game's state as one line of JSON
  shot FILE           a PNG of the current frame (needs --offscreen)
  quit                stop at once, as a killed app would: nothing more is written (the end of
                      the script closes the app as the player would)
Input commands queue their events for the start of the next frame. Exit status: 0 done, 2 bad
option or script line (its number is said), 3 press found no such text.)");

    LaunchOptions options;
    bool headless = false, offscreen = false, reminders = false, stats = false;
    std::string script, platform;
    uint64_t seed = 0;
    // Starts as the default of the options, so it can be copied back below whether or not --clock
    // was given.
    double clock = options.clock;

    // The handle is kept so that other options can be tied to it: --script without --headless is
    // refused, and so is --stats or --record together with it.
    auto* headlessOpt = cli.add_flag("--headless", headless, "Play a script without a window (null backend)");
    cli.add_flag("--offscreen", offscreen, "With --headless: draw every frame offscreen, so that `shot` works")
        ->needs(headlessOpt);
    cli.add_option("--save-dir", options.saveDir,
                   "Folder of the saved game and reminders (window default: the XDG data folder; "
                   "headless default: nothing is kept)");
    cli.add_option("--assets", options.assets, "Asset folder (default: the installed game's, or the build's)")
        ->capture_default_str()
        ->check(CLI::ExistingDirectory);
    // A CLI11 check accepts a value by returning an empty string and refuses it by returning the
    // message to show.
    cli.add_option("--platform", platform, "Play as android, iphone, ipad or desktop (overrides the settings files)")
        ->check([](const std::string& v) {
            return eng::parseTargetPlatform(v) ? std::string{} : "must be android, iphone, ipad or desktop";
        });
    auto* seedOpt = cli.add_option("--seed", seed, "Random seed (headless default 1)");
    cli.add_option("--clock", clock, "Start of the headless wall clock, seconds since the epoch")
        ->default_str(fmt::format("{:.0f}", options.clock))
        ->check([](const std::string& v) {
            // strtod stops at the first character it cannot read, so "12x" leaves end at the x and
            // is refused. "inf" and "nan" are read to their end, which is why isfinite is asked as
            // well.
            char* end = nullptr;
            const double t = std::strtod(v.c_str(), &end);
            return end && *end == '\0' && std::isfinite(t) && t >= 0 ? std::string{} : "must be seconds since the epoch";
        })
        ->needs(headlessOpt);
    cli.add_option("--script", script, "Script file, or - for standard input (the default with --headless)")
        ->needs(headlessOpt);
    cli.add_flag("--reminders", reminders, "List the pending reminders of the save folder and exit");
    bool lint = false;
    cli.add_flag("--lint", lint, "Check the assets (tables, pictures, sounds, settings) and exit");
    bool verbose = false;
    cli.add_flag("--verbose", verbose,
                 "Log everything, down to a line per tap (the window logs only warnings and errors, a "
                 "script also what the game tells)");
    cli.add_flag("--stats", stats, "Print the window's frame times at exit")->excludes(headlessOpt);
    std::string record;
    cli.add_option("--record", record,
                   "Write the window session to FILE as a script (seed, clock, input, frames) that "
                   "--headless --script FILE replays")
        ->excludes(headlessOpt);

    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        // Help and version requests are also kinds of ParseError, so they must be caught before
        // it; otherwise asking for help would end as bad usage. exit prints the text and gives
        // status 0.
        return cli.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        // The status is fixed here instead of taken from cli.exit, whose codes differ by the kind
        // of error, so that callers see the documented 2.
        std::cerr << "tapstory: " << e.what() << "\nRun with --help for the options.\n";
        return kBadUsage;
    }

    // A player's terminal hears of trouble only; a script's stderr keeps the game's own lines.
    eng::log::setLevel(verbose ? eng::log::Level::Debug
                       : headless ? eng::log::Level::Info
                                  : eng::log::Level::Warn);
    // The option's check has already refused unknown names, so a platform is found here. Without
    // the option the field keeps its default.
    if (!platform.empty()) options.platform = eng::parseTargetPlatform(platform);
    // The count is asked, not the value, so that an explicit --seed 0 is told apart from no seed
    // at all, which leaves the default of the options in place.
    if (seedOpt->count() > 0) options.seed = seed;
    options.clock = clock;

    // The folder check runs only on a value from the command line, so a default that found no
    // folder arrives here empty.
    if (options.assets.empty()) {
        std::cerr << "tapstory: no assets beside the program (../share/tapstory or assets/); "
                     "give them with --assets FOLDER\n";
        return kBadUsage;
    }
    if (lint) return runLint(options.assets, desktopLintReaders(), std::cout);
    if (reminders) {
        // The list is made against the real time, not the time given with --clock.
        DesktopHost::print(windowSaveFolder(options), static_cast<double>(std::time(nullptr)), std::cout);
        return 0;
    }
    if (!headless) {
        options.mode = LaunchOptions::Mode::Window;
        if (record.empty()) return runWindowGame(options, stats);
        // Opening the file empties an existing one. It happens before the game starts, so a path
        // that cannot be written is reported without a window opening.
        std::ofstream out(record);
        if (!out) {
            std::cerr << "tapstory: cannot write the recording " << record << "\n";
            return kBadUsage;
        }
        // The recorder holds a reference to the stream, so it is declared after it and both live
        // until the window game has returned.
        Recorder recorder(out);
        return runWindowGame(options, stats, &recorder);
    }

    options.mode = offscreen ? LaunchOptions::Mode::Offscreen : LaunchOptions::Mode::Headless;
    // Declared outside the test below because in may point to it for the whole run. No script name
    // and "-" both leave in on standard input.
    std::ifstream file;
    std::istream* in = &std::cin;
    if (!script.empty() && script != "-") {
        file.open(script);
        if (!file) {
            std::cerr << "tapstory: cannot read the script " << script << "\n";
            return kBadUsage;
        }
        in = &file;
    }
    std::string why;
    // On failure the pointer is null and the reason is in why.
    auto game = ScriptedGame::create(options, &why);
    if (!game) {
        std::cerr << "tapstory: " << why << "\n";
        return 1;
    }
    // The state asked for by dump and the script's errors go to separate streams, so the output
    // can be read by another program.
    const int status = game->runner().run(*in, std::cout, std::cerr);
    if (game->runner().quitAsKilled()) {
        // `quit` stops the app as a kill would: what the game saved is in the store, and nothing
        // more is written on the way out (no last try for values a full disk held back, no
        // checkpoint of the journal).
        std::cout.flush();
        std::cerr.flush();
        // _Exit runs no destructors, so game and its store are not closed. It does not flush the
        // C++ streams either, hence the two flushes above: without them, lines still buffered, as
        // when output goes to a pipe, would be lost.
        std::_Exit(status);
    }
    return status; // the end of the script: the app closes, its store with it
}
