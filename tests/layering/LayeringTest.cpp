// The game's floors hold by this check, not by habit: a floor includes only the floors below it
// (data < core < nodes < scenes < app and runner), nothing in the game includes SDL or SQLite,
// and only the platform targets' own sources include a backend of the engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A larger number is a higher floor. app and runner share 4, so the strict comparison in crossing
// lets them include each other.
const std::map<std::string, int> kFloors = {{"data", 0}, {"core", 1}, {"nodes", 2}, {"scenes", 3},
                                            {"app", 4},  {"runner", 4}};

// rfind from position 0 can match only at the very start, so a long string is never scanned.
bool startsWith(const std::string& s, const std::string& head) { return s.rfind(head, 0) == 0; }

// Why `included` may not be included by the game source `file` (relative to game/), or empty.
std::string crossing(const std::string& file, const std::string& included, const std::set<std::string>& platform) {
    // A file directly under the root has no slash, so its whole name becomes the floor. No such
    // name is in kFloors, and the floor comparison below is then skipped for it.
    const std::string floor = file.substr(0, file.find('/'));
    if (startsWith(included, "SDL") || startsWith(included, "sqlite3")) return "the game never sees SDL or SQLite";
    // Public means that the header exists under the engine's include folder. An engine header that
    // lies elsewhere is refused here even if the compiler could find it.
    if (startsWith(included, "engine/") && !fs::exists(fs::path(TAPSTORY_ENGINE_INCLUDE) / included))
        return "only the engine's public headers";
    // These three are public headers and pass the check above, so they need a rule of their own.
    // The file must match an entry of `platform` exactly, as a path relative to the root.
    const bool backend = included == "engine/headless.h" || included == "engine/sdl.h" || included == "engine/web.h";
    if (backend && !platform.count(file))
        return "a backend is chosen by a platform target only";
    const auto slash = included.find('/');
    // A name without a folder, such as a header beside the file or a standard one, says nothing
    // about floors.
    if (slash == std::string::npos) return {};
    const auto to = kFloors.find(included.substr(0, slash));
    const auto from = kFloors.find(floor);
    // For data/Table.cpp including core/Utility.h, 1 > 0 gives "data/ is below core/". Equal
    // floors pass, and so does a first folder that kFloors doesn't list.
    if (to != kFloors.end() && from != kFloors.end() && to->second > from->second)
        return floor + "/ is below " + to->first + "/";
    return {};
}

// Every forbidden include under `root`, as "file: <included>: why".
std::vector<std::string> crossings(const fs::path& root, const std::set<std::string>& platform) {
    // Matches one line at a time, with blanks allowed around the #. An include behind // doesn't
    // match, but one inside #if 0 or a block comment still counts. Group 1 is the path without its
    // quotes or brackets.
    static const std::regex include(R"(^\s*#\s*include\s*[<"]([^>"]+)[>"])");
    std::vector<std::string> out;
    // Throws when `root` doesn't exist, so a wrong path fails the test instead of finding nothing.
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        // Forward slashes on every system, as crossing and the platform list expect.
        const std::string file = fs::relative(entry.path(), root).generic_string();
        std::ifstream in(entry.path());
        std::smatch m;
        for (std::string line; std::getline(in, line);)
            if (std::regex_search(line, m, include))
                if (auto why = crossing(file, m[1], platform); !why.empty())
                    out.push_back(file + ": <" + m[1].str() + ">: " + why);
    }
    // Directory order is unspecified; sorting keeps the report the same from run to run.
    std::sort(out.begin(), out.end());
    return out;
}

std::set<std::string> platformSources() {
    std::set<std::string> out;
    std::stringstream list(TAPSTORY_PLATFORM_SOURCES);
    // The build passes the list as one comma-separated string; empty parts, as in "a,,b", are
    // dropped.
    for (std::string f; std::getline(list, f, ',');)
        if (!f.empty()) out.insert(f);
    return out;
}

TEST(Layering, TheGameIncludesNothingAboveItsFloorNorABackend) {
    const auto found = crossings(TAPSTORY_GAME_SOURCES, platformSources());
    std::string all;
    for (const auto& f : found) all += f + "\n";
    EXPECT_TRUE(found.empty()) << all;
}

TEST(Layering, EveryForbiddenIncludeIsFound) {
    // The process id keeps test runs at the same time out of each other's folder.
    const fs::path root = fs::temp_directory_path() / ("layering-" + std::to_string(::getpid()));
    struct Case {
        const char* file;
        const char* include;
        bool forbidden;
    };
    // Each case has a file of its own, because the result is looked up by file name alone.
    const Case cases[] = {
        {"scenes/Home.cpp", "\"nodes/Status.h\"", false},
        {"nodes/Status.cpp", "\"core/SceneManager.h\"", false},
        {"app/Top.cpp", "\"scenes/Base.h\"", false},
        {"data/Table.cpp", "\"core/Utility.h\"", true},
        {"core/Scenes.cpp", "\"scenes/Home.h\"", true},
        {"nodes/Enemy.cpp", " # include \"scenes/Base.h\"", true},
        {"scenes/Base.cpp", "\"app/Top.h\"", true},
        {"nodes/Hero.cpp", "<SDL2/SDL.h>", true},
        {"app/Store.cpp", "<sqlite3.h>", true},
        {"core/Sound.cpp", "\"engine/sdl.h\"", true},
        {"app/Lint.cpp", "\"engine/headless.h\"", true},
        {"runner/Launch.cpp", "\"engine/headless.h\"", false},
        {"scenes/Draw.cpp", "\"engine/node.h\"", false},
        {"scenes/Quad.cpp", "\"engine/backends/sdl/sdl_renderer.h\"", true},
    };
    for (const auto& c : cases) {
        fs::create_directories((root / c.file).parent_path());
        // A leading blank marks a whole directive, used to test odd spacing; otherwise only the
        // quoted or bracketed name is given.
        const std::string text = c.include[0] == ' ' ? c.include : std::string("#include ") + c.include;
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // crossings reads it.
        std::ofstream(root / c.file) << "// a source\n" << text << "\n";
    }
    // Only runner/Launch.cpp counts as a platform source, so engine/headless.h is allowed there
    // and refused in app/Lint.cpp.
    const auto found = crossings(root, {"runner/Launch.cpp"});
    fs::remove_all(root);
    for (const auto& c : cases) {
        const bool hit = std::any_of(found.begin(), found.end(),
                                     [&](const std::string& f) { return startsWith(f, std::string(c.file) + ":"); });
        EXPECT_EQ(hit, c.forbidden) << c.file << " including " << c.include;
    }
}

} // namespace
