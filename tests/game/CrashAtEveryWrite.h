#pragma once
// A piece of the game's work killed at each of its store's file writes in turn: the work runs in
// a child process on a headless engine over a copy of a save folder and dies at write n, for
// n = 1, 2, ... until it finishes; each copy is then checked as the next launch would find it.
#include "../engine_services/test_support.h"
#include "../support/store_faults.h"
#include "engine/headless.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace gametest {

// Runs `work` in a child process whose store, in `saveDir`, dies at its n-th file write; true
// when it died there, false when the work finished first.
inline bool diesAtWrite(const std::string& saveDir, int n, const std::function<void()>& work) {
    pid_t child = fork();
    if (child == 0) {
        eng::HeadlessOptions o;
        o.assets = std::string(TAPSTORY_TEST_DATA) + "/game";
        o.saveDir = saveDir;
        auto e = eng::makeHeadlessEngine(o);
        int writes = 0;
        eng::setStoreWriteHook([&] {
            if (++writes == n) _exit(9);
        });
        work();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 9;
}

// For every write of `work` (at most 63): a copy of `saveDir`, the work killed at that write, and
// `check(copy, crashed, n)`; the last round is the one the work finished. The number of kills.
inline int crashAtEveryWrite(const std::string& saveDir, const std::function<void()>& work,
                             const std::function<void(const std::string& copy, bool crashed, int n)>& check) {
    int crashes = 0;
    for (int n = 1; n < 64; ++n) {
        svc_test::TempDir dir; // every run starts from the same stored state
        std::filesystem::copy(saveDir, dir.path(), std::filesystem::copy_options::recursive);
        const bool crashed = diesAtWrite(dir.path(), n, work);
        check(dir.path(), crashed, n);
        if (!crashed) break;
        ++crashes;
    }
    return crashes;
}

} // namespace gametest
