// The store's values: typed reads and writes, reopening, unchanged writes and groups.
#include "engine/store.h"

#include "test_support.h"

#include <cmath>
#include <limits>

namespace {

using eng::StoreValue;
using svc_test::TempDir;

// Picks the setter from the type the variant holds at the time. The comparison is exact, so a bool
// does not end up in setInt; what is none of the three goes to setString.
void put(eng::Store& s, const std::string& key, const StoreValue& v) {
    std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, int32_t>) s.setInt(key, x);
            else if constexpr (std::is_same_v<T, double>) s.setDouble(key, x);
            else if constexpr (std::is_same_v<T, bool>) s.setBool(key, x);
            else s.setString(key, x);
        },
        v);
}

const std::map<std::string, StoreValue>& sampleValues() {
    // Values that are easily lost on the way to a file: both ends of int32_t, the double nearest
    // to zero, text with quotes or beyond ASCII, and a string with a zero byte, whose length 3 is
    // given because it would otherwise end after "a".
    static const std::map<std::string, StoreValue> values = {
        {"level", int32_t{42}},
        {"int.min", std::numeric_limits<int32_t>::min()},
        {"int.max", std::numeric_limits<int32_t>::max()},
        {"ratio", 0.1 + 0.2},
        {"tiny", -4.9e-324},
        {"sound", true},
        {"tutorial.seen", false},
        {"name", std::string("小樱 🌸 Sakura")},
        {"empty", std::string()},
        {"quote's \"key\"", std::string("'); DROP TABLE store; --")},
        {"with.nul", std::string("a\0b", 3)},
        {"角色", std::string("第二章")},
    };
    return values;
}

TEST(Store, ValuesOfEveryTypeSurviveReopening) {
    TempDir dir;
    {
        auto store = eng::openStore(dir.path());
        ASSERT_EQ(store->location(), dir / "store.db");
        for (const auto& [k, v] : sampleValues()) put(*store, k, v);
        // The same key is written with two types; the later one must replace both value and type.
        store->setInt("retyped", 5);
        store->setString("retyped", "five");
    }
    auto store = eng::openStore(dir.path());
    auto expected = sampleValues();
    expected["retyped"] = std::string("five");
    // Compares whole maps, so an extra or missing key fails too. Variants are equal only if they
    // hold the same type, so a bool that came back as an integer would be noticed.
    EXPECT_EQ(store->all(), expected);
    EXPECT_EQ(store->getString("name"), "小樱 🌸 Sakura");
    EXPECT_EQ(store->getDouble("ratio"), 0.1 + 0.2);
    EXPECT_TRUE(store->getBool("sound"));
    // An empty string is stored; a missing key is not.
    EXPECT_TRUE(store->has("empty"));
    EXPECT_FALSE(store->has("missing"));
}

// Each case writes a value, the same value again and then another one. The nan case needs care in
// the store: NaN is not equal to itself, so a plain comparison would take each repeat for a
// change.
TEST(Store, WritesThatChangeNothingPerformNoIO) {
    TempDir dir;
    auto store = eng::openStore(dir.path());
    struct Case {
        const char* key;
        StoreValue first, same, other;
    } cases[] = {
        {"i", int32_t{7}, int32_t{7}, int32_t{8}},
        {"d", 2.5, 2.5, 2.25},
        {"nan", std::nan(""), std::nan(""), 1.0},
        {"b", true, true, false},
        {"s", std::string("héllo"), std::string("héllo"), std::string("hello")},
        {"t", int32_t{1}, int32_t{1}, true}, // same number, other type: a change
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        put(*store, c.key, c.first);
        const uint64_t before = store->writeCount();
        put(*store, c.key, c.same);
        EXPECT_EQ(store->writeCount(), before);
        put(*store, c.key, c.other);
        // Asks for more, not for exactly one more, so the test does not fix how many writes a
        // change takes.
        EXPECT_GT(store->writeCount(), before);
    }
    eng::StoreGroup group(*store);
    const uint64_t before = store->writeCount();
    store->setInt("i", 8);
    EXPECT_EQ(store->writeCount(), before) << "a group holds its writes back";
}

// Groups nest. The inner commit closes its own level, and both values reach the file with the
// outer one.
TEST(Store, GroupReachesTheFileAtTheOutermostCommitOnly) {
    TempDir dir;
    auto store = eng::openStore(dir.path());
    // Opens a second store on the folder for each look, so it sees the file and not the first
    // store's memory. A missing key reads as 0, which here means not written yet.
    auto onDisk = [&](const std::string& key) { return eng::openStore(dir.path())->getInt(key); };

    store->beginGroup();
    store->setInt("coins", 100);
    store->beginGroup();
    store->setInt("gems", 3);
    store->commitGroup();
    EXPECT_EQ(onDisk("gems"), 0) << "an inner commit writes nothing";
    EXPECT_EQ(store->getInt("gems"), 3) << "reads see the group at once";
    store->commitGroup();
    EXPECT_EQ(onDisk("coins"), 100);
    EXPECT_EQ(onDisk("gems"), 3);
}

// The same reads, whether the store is in memory or on disk.
class StoreKinds : public testing::TestWithParam<bool> {
protected:
    // True gives the store on disk, false the one in memory. The test holds the store as a local,
    // so it is closed before dir_ is removed.
    std::unique_ptr<eng::Store> make() { return GetParam() ? eng::openStore(dir_.path()) : eng::makeMemoryStore(); }
    TempDir dir_;
};

TEST_P(StoreKinds, MissingKeysAndOtherTypesReadSensibly) {
    auto s = make();
    EXPECT_EQ(s->getInt("none"), 0);
    EXPECT_EQ(s->getDouble("none"), 0.0);
    EXPECT_FALSE(s->getBool("none"));
    EXPECT_EQ(s->getString("none"), "");

    s->setDouble("d", 3.9);
    s->setDouble("huge", 1e12);
    s->setDouble("nan", std::nan(""));
    s->setInt("i", -2);
    s->setBool("b", true);
    s->setString("s", "12");
    // The fraction is cut off: 3.9 gives 3, not 4.
    EXPECT_EQ(s->getInt("d"), 3);
    // 1e12 is beyond the int32_t range and is held at its upper end, 2147483647. A bare cast would
    // be undefined here, as it would for the NaN below.
    EXPECT_EQ(s->getInt("huge"), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(s->getInt("nan"), 0);
    EXPECT_EQ(s->getDouble("i"), -2.0);
    // Any number other than zero counts as true; here it is -2.
    EXPECT_TRUE(s->getBool("i"));
    EXPECT_EQ(s->getInt("b"), 1);
    EXPECT_EQ(s->getInt("s"), 0) << "a string is not read as a number";
    EXPECT_EQ(s->getString("i"), "") << "a number is not read as a string";
}

INSTANTIATE_TEST_SUITE_P(MemoryAndDisk, StoreKinds, testing::Bool(),
                         [](const auto& info) { return info.param ? "Disk" : "Memory"; });

} // namespace
