#pragma once
// An engine on the SDL backend drawing offscreen (no display), with the game's assets and a
// folder of pictures made by the test. Pixels are read by design coordinates (y up).
#include "engine/engine.h"
#include "engine/sdl.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <unistd.h>

namespace eng {
inline std::ostream& operator<<(std::ostream& o, Color4B c) {
    return o << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}
} // namespace eng

namespace eng::testing {

inline bool near(Color4B a, Color4B b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

class Offscreen : public ::testing::Test {
protected:
    void SetUp() override {
        pictures_ = std::filesystem::temp_directory_path() /
                    ("tapstory-sdl-" + std::to_string(::getpid()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(pictures_);
        SdlOptions o;
        o.offscreen = true;
        o.assets = TAPSTORY_ASSETS;
        o.searchPaths = {pictures_.string()};
        o.writable = pictures_.string();
        engine_ = makeSdlEngine(o);
        ASSERT_TRUE(engine_);
    }
    void TearDown() override {
        engine_.reset();
        std::error_code ec;
        std::filesystem::remove_all(pictures_, ec);
    }

    // Writes a picture `name` of w x h whose pixel (x, y) (y down) is `color(x, y)`.
    void makePicture(const std::string& name, int w, int h, const std::function<Color4B(int, int)>& color) {
        ASSERT_TRUE(writePng(Picture::make(w, h, color), (pictures_ / name).string()));
    }

    Director& director() { return engine_->director(); }

    // Steps n frames and reads the picture of the last one.
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            director().stepFrame();
        auto pic = captureFrame();
        ASSERT_TRUE(pic);
        frame_ = std::move(*pic);
    }
    // The pixel under a design point (the offscreen surface is the design area, 1:1).
    Color4B at(float x, float y) const { return frame_.at(int(x), int(1136 - y)); }
    // How many pixels of a design box are not black.
    int inked(const Rect& r) const {
        int n = 0;
        for (float y = r.minY(); y < r.maxY(); y += 1)
            for (float x = r.minX(); x < r.maxX(); x += 1)
                n += !near(at(x, y), {0, 0, 0, 255}, 30);
        return n;
    }
    // Keeps the frame for looking at it (TAPSTORY_KEEP_PNG=folder).
    void keep(const std::string& name) const {
        if (const char* dir = std::getenv("TAPSTORY_KEEP_PNG"))
            writePng(frame_, std::string(dir) + "/" + name + ".png");
    }

    std::filesystem::path pictures_;
    std::unique_ptr<Engine> engine_;
    Picture frame_;
};

} // namespace eng::testing
