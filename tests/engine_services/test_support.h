#pragma once
// Small fixtures of the services tests: a scratch folder and a capture of the log.
#include "engine/log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace svc_test {

// A fresh folder, removed with everything in it when the test ends.
class TempDir {
public:
    TempDir() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tapstory-test-XXXXXX";
        if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

    // Writes `content` to `name` (folders made as needed) and returns its full path.
    std::string write(const std::string& name, const std::string& content) const {
        std::string full = *this / name;
        std::filesystem::create_directories(std::filesystem::path(full).parent_path());
        std::ofstream(full, std::ios::binary) << content;
        return full;
    }

private:
    std::string path_;
};

// Collects the log lines written while it lives, from `from` up (Debug: the per-tap lines too).
class LogCapture {
public:
    explicit LogCapture(eng::log::Level from = eng::log::Level::Info) : previous_(eng::log::level()) {
        lines().clear();
        eng::log::setLevel(from);
        eng::log::setSink([](eng::log::Level, std::string_view text) { lines().emplace_back(text); });
    }
    ~LogCapture() {
        eng::log::setSink(nullptr);
        eng::log::setLevel(previous_);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& all() const { return lines(); }
    // Lines containing `part`.
    int count(const std::string& part) const {
        int n = 0;
        for (const auto& l : lines()) n += l.find(part) != std::string::npos;
        return n;
    }
    void clear() { lines().clear(); }

private:
    eng::log::Level previous_;
    static std::vector<std::string>& lines() {
        static std::vector<std::string> l;
        return l;
    }
};

} // namespace svc_test
