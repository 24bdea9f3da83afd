// AppData::getComment, the home screen's line picker, on comment tables of 1,000, 10,000 and
// 100,000 rows (the shipped one has about 260): it reads and splits the whole file on every call,
// picks one of the rows of a character and situation, and marks it seen in the save (on disk
// here). The home screen calls it in the frame of a tap, so its cost lands in one frame: budget
// 1 ms (median) up to 10,000 rows.
#include "data/AppData.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/headless.h"
#include "engine/log.h"
#include "frame_samples.h"
#include "scratch_folder.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr int kCharacters = 12, kSituations = 10;

// Csv/comments.csv of `rows` rows under `folder`: every character has lines for every situation,
// about as long as the shipped ones.
void writeComments(const std::string& folder, int rows) {
    std::filesystem::create_directories(folder + "/Csv");
    std::ofstream out(folder + "/Csv/comments.csv", std::ios::binary);
    out << "id,chara,situation,memo,text,face\n";
    for (int i = 0; i < rows; ++i)
        out << 1000 + i << ',' << i % kCharacters << ',' << 10 + (i / kCharacters) % kSituations
            << ",memo,今天也要加油哦！$第" << i << "句话，慢慢说给你听。," << 1 + i % 5 << '\n';
}

void getComment(benchmark::State& state) {
    eng::log::setLevel(eng::log::Level::Error);
    bench::ScratchFolder folder;
    const std::string tables = folder.path() + "/assets", save = folder.path() + "/save";
    std::filesystem::create_directories(save);
    writeComments(tables, static_cast<int>(state.range(0)));
    eng::HeadlessOptions o;
    o.saveDir = save;
    auto engine = eng::makeHeadlessEngine(o);
    engine->setFiles(eng::makeDiskFiles({tables, TAPSTORY_ASSETS}, save));
    bench::FrameSamples samples(state);
    size_t found = 0;
    for (auto _ : state)
        samples.time([&] { found += AppData::getComment(3, 12).size(); });
    samples.report();
    if (found == 0) state.SkipWithError("no comment was found");
}
BENCHMARK(getComment)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace
