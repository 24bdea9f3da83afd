// The store's cost per write, beside the way simple engines keep such values: one XML file holding
// every key, rewritten and synced on each write.
//   bench_store                      (runs in $TMPDIR, else /tmp: use a real disk, not tmpfs)
#include "engine/store.h"
#include "frame_samples.h"
#include "scratch_folder.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <map>
#include <string>
#include <unistd.h>

namespace {

// Times changed, unchanged and grouped writes to the engine's store, then single and thirty-key
// writes to an XML file rewritten whole each time. Each benchmark makes its own scratch folder and
// fills every key before its loop, so setup stays out of the measurements. Values count up from
// 1000, clear of the filled 0 to 29, so each timed write is a real change.
constexpr int kKeys = 30; // about what the game saves at the end of a battle

std::string key(int i) { return "player.value" + std::to_string(i); }

using bench::ScratchFolder;

// The baseline: every key in one XML document, written out whole and synced on each write.
class XmlFileStore {
public:
    explicit XmlFileStore(std::string path) : path_(std::move(path)) {}

    void setInt(const std::string& k, int v) {
        // The map is updated first because save() writes out the whole map. The old value is not
        // compared, so even an equal value costs a full rewrite and sync.
        values_[k] = std::to_string(v);
        save();
    }

private:
    static void escapeInto(std::string& out, const std::string& s) {
        // Each input character is looked at once, so the ampersand of a replacement is not escaped
        // again: a<b becomes a&lt;b.
        for (char c : s) {
            switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
            }
        }
    }

    void save() {
        std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<values>\n";
        for (const auto& [k, v] : values_) {
            xml += "  <";
            escapeInto(xml, k);
            xml += ">";
            escapeInto(xml, v);
            xml += "</";
            escapeInto(xml, k);
            xml += ">\n";
        }
        xml += "</values>\n";
        int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) std::abort();
        // write() may take fewer bytes than asked, so the loop goes on from the count already
        // written until the whole document is out.
        for (size_t done = 0; done < xml.size();) {
            ssize_t n = ::write(fd, xml.data() + done, xml.size() - done);
            if (n <= 0) std::abort();
            done += static_cast<size_t>(n);
        }
        ::fsync(fd);
        ::close(fd);
    }

    std::string path_;
    std::map<std::string, std::string> values_;
};

// A store holding the game's keys, as it is after a few sessions.
std::unique_ptr<eng::Store> filledStore(const ScratchFolder& folder) {
    auto store = eng::openStore(folder.path());
    // Declared after the store, the group is destroyed first, while the object it refers to is
    // still alive in the returned pointer.
    eng::StoreGroup group(*store);
    for (int i = 0; i < kKeys; ++i) store->setInt(key(i), i);
    return store;
}

void StoreWriteChanged(benchmark::State& state) {
    // Declared before the store so that it outlives it: locals are destroyed in reverse order.
    ScratchFolder folder;
    auto store = filledStore(folder);
    int v = 1000;
    bench::FrameSamples samples(state);
    for (auto _ : state) samples.time([&] { store->setInt(key(0), ++v); });
    samples.report();
}
BENCHMARK(StoreWriteChanged)->Unit(benchmark::kMicrosecond);

void StoreWriteUnchanged(benchmark::State& state) {
    ScratchFolder folder;
    auto store = filledStore(folder);
    // Key 0 was filled with 0, so this write is a change; it must come before the count is read,
    // or the check after the loop would see it.
    store->setInt(key(0), 7);
    const uint64_t writes = store->writeCount();
    for (auto _ : state) store->setInt(key(0), 7);
    if (store->writeCount() != writes) state.SkipWithError("an unchanged write reached the database");
}
BENCHMARK(StoreWriteUnchanged)->Unit(benchmark::kNanosecond);

void StoreGroupedSave30(benchmark::State& state) {
    ScratchFolder folder;
    auto store = filledStore(folder);
    int v = 1000;
    bench::FrameSamples samples(state);
    for (auto _ : state) {
        samples.time([&] {
            eng::StoreGroup group(*store);
            ++v;
            // Each pass raises every key by one (key 0 gets 1001, then 1002), so no write in the
            // group repeats the stored value.
            for (int i = 0; i < kKeys; ++i) store->setInt(key(i), v + i);
        });
    }
    samples.report();
}
BENCHMARK(StoreGroupedSave30)->Unit(benchmark::kMicrosecond);

void XmlFileWrite(benchmark::State& state) {
    ScratchFolder folder;
    XmlFileStore xml(folder.path() + "/values.xml");
    for (int i = 0; i < kKeys; ++i) xml.setInt(key(i), i);
    int v = 1000;
    bench::FrameSamples samples(state);
    for (auto _ : state) samples.time([&] { xml.setInt(key(0), ++v); });
    samples.report();
}
BENCHMARK(XmlFileWrite)->Unit(benchmark::kMicrosecond);

void XmlFileSave30(benchmark::State& state) {
    ScratchFolder folder;
    XmlFileStore xml(folder.path() + "/values.xml");
    for (int i = 0; i < kKeys; ++i) xml.setInt(key(i), i);
    int v = 1000;
    bench::FrameSamples samples(state);
    for (auto _ : state) {
        samples.time([&] {
            ++v;
            // There is no grouping here: each setInt saves, so one sample covers thirty rewrites
            // and syncs of the file.
            for (int i = 0; i < kKeys; ++i) xml.setInt(key(i), v + i);
        });
    }
    samples.report();
}
BENCHMARK(XmlFileSave30)->Unit(benchmark::kMicrosecond);

} // namespace
