#pragma once
// A fresh folder under $TMPDIR (else /tmp), removed with everything in it at the end. Benchmarks
// that write keep their files here: put TMPDIR on a real disk, not tmpfs, so that syncs cost
// what they cost.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace bench {

class ScratchFolder {
public:
    ScratchFolder() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tapstory-bench-XXXXXX";
        if (!mkdtemp(pattern.data())) std::abort();
        path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

} // namespace bench
