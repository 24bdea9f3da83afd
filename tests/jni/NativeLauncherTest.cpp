// The host bridge against a real Java VM: the Java stand-in for the activity (java/) reads each
// call with the host's own HostCommand and remembers what arrived. The VM runs with -Xcheck:jni,
// and every test checks that it had nothing to say (a leaked local reference, a call made with
// an exception pending, a bad argument all show up there).
#include "../engine_services/test_support.h"
#include "app/AppMain.h"
#include "app/NativeLauncher.h"
#include "runner/Launch.h"
#include "data/CSVLoader.h"
#include "data/PlayerData.h"
#include "engine/engine.h"
#include "engine/headless.h"

#include <gtest/gtest.h>
#include <jni.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using svc_test::LogCapture;

// What the VM printed (checked-JNI warnings among it).
std::mutex g_vmOutputLock;
std::string g_vmOutput;

jint JNICALL captureVmOutput(FILE* /*stream*/, const char* format, va_list args) {
    char buf[4096];
    const int n = std::vsnprintf(buf, sizeof buf, format, args);
    std::lock_guard<std::mutex> lock(g_vmOutputLock);
    g_vmOutput.append(buf);
    return n;
}

std::string takeVmOutput() {
    std::lock_guard<std::mutex> lock(g_vmOutputLock);
    return std::exchange(g_vmOutput, {});
}

JavaVM* g_vm = nullptr;

class JavaVmEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        std::string classPath = std::string("-Djava.class.path=") + TAPSTORY_JAVA_CLASSES;
        JavaVMOption options[] = {
            {const_cast<char*>(classPath.c_str()), nullptr},
            {const_cast<char*>("-Xcheck:jni"), nullptr},
            {const_cast<char*>("-Xrs"), nullptr},          // leave SIGINT and SIGQUIT to the test
            {const_cast<char*>("-Xmx64m"), nullptr},
            {const_cast<char*>("-XX:+UseSerialGC"), nullptr},
            {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&captureVmOutput)},
        };
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = static_cast<jint>(std::size(options));
        args.options = options;
        args.ignoreUnrecognized = JNI_FALSE;
        JNIEnv* env = nullptr;
        ASSERT_EQ(JNI_CreateJavaVM(&g_vm, reinterpret_cast<void**>(&env), &args), JNI_OK);
        // What JNI_OnLoad does when the host loads the library.
        ASSERT_TRUE(NativeLauncher::load(g_vm));
    }
    // The VM stays until the process ends: a VM cannot be made twice in one process.
};

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new JavaVmEnvironment);

JNIEnv* env() {
    void* e = nullptr;
    g_vm->GetEnv(&e, JNI_VERSION_1_6);
    return static_cast<JNIEnv*>(e);
}

std::u16string javaChars(JNIEnv* e, jstring s) {
    std::u16string out(static_cast<std::size_t>(e->GetStringLength(s)), u'\0');
    e->GetStringRegion(s, 0, static_cast<jsize>(out.size()), reinterpret_cast<jchar*>(out.data()));
    return out;
}

// One call as the Java side received it: its seven arguments and Java's count of code points in
// the text, all as UTF-16.
using ReceivedCall = std::vector<std::u16string>;

std::vector<ReceivedCall> takeJavaCalls() {
    JNIEnv* e = env();
    jclass host = e->FindClass(NativeLauncher::HOST_CLASS);
    jmethodID take = e->GetStaticMethodID(host, "takeCalls", "()[Ljava/lang/String;");
    auto calls = static_cast<jobjectArray>(e->CallStaticObjectMethod(host, take));
    std::vector<ReceivedCall> out;
    if (e->ExceptionCheck() || !calls) {
        e->ExceptionDescribe();
        ADD_FAILURE() << "takeCalls failed";
        return out;
    }
    const jsize count = e->GetArrayLength(calls);
    for (jsize i = 0; i < count; ++i) {
        auto item = static_cast<jstring>(e->GetObjectArrayElement(calls, i));
        if (e->ExceptionCheck()) break;
        std::u16string all = javaChars(e, item);
        e->DeleteLocalRef(item);
        ReceivedCall fields;
        std::size_t start = 0, sep;
        while ((sep = all.find(u'\x1f', start)) != std::u16string::npos) {
            fields.push_back(all.substr(start, sep - start));
            start = sep + 1;
        }
        fields.push_back(all.substr(start));
        out.push_back(std::move(fields));
    }
    e->DeleteLocalRef(calls);
    e->DeleteLocalRef(host);
    return out;
}

std::u16string u16(const std::string& s) { return utf8ToUtf16(s); }

class NativeLauncherTest : public ::testing::Test {
protected:
    void SetUp() override {
        takeJavaCalls();
        takeVmOutput();
    }
    void TearDown() override {
        const std::string vmSaid = takeVmOutput();
        EXPECT_EQ(vmSaid.find("WARNING"), std::string::npos) << vmSaid;
        EXPECT_FALSE(env()->ExceptionCheck()) << "no Java exception may be left pending";
    }
};

TEST_F(NativeLauncherTest, PassesTheSevenArgumentsInOrder) {
    NativeLauncher::nativeLaunch("onLocalNotification", "一小时后见", "一小时后见", "", 3600, 1767225601, 0);
    const auto calls = takeJavaCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], (ReceivedCall{u"onLocalNotification", u"一小时后见", u"一小时后见", u"", u"3600",
                                      u"1767225601", u"0", u"5"}));
}

TEST_F(NativeLauncherTest, TextsOutsideTheBmpArriveWhole) {
    // U+1F338 and U+1F600 take four UTF-8 bytes and two UTF-16 units; Java counts each as one.
    NativeLauncher::nativeLaunch("onLocalNotification", "想你了🌸", "😀", nullptr, 1, 2, 0);
    const auto calls = takeJavaCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0][1], u"想你了\U0001F338");
    EXPECT_EQ(calls[0][2], u"\U0001F600");
    EXPECT_EQ(calls[0][3], u"") << "a null text arrives empty";
    EXPECT_EQ(calls[0][7], u"4") << "Java sees four letters";
}

TEST_F(NativeLauncherTest, MissingClassIsLoggedAndNothingIsCalled) {
    LogCapture log;
    NativeLauncher::launchOnClass("com/tapstory/game/NoSuchActivity", "cancelLocalNotification", "", "", "", 0, 0, 0);
    EXPECT_EQ(log.count(NativeLauncher::NOT_FOUND_LOG), 1);
    EXPECT_TRUE(takeJavaCalls().empty());
    EXPECT_FALSE(env()->ExceptionCheck()) << "the lookup's NoClassDefFoundError is cleared";
}

TEST_F(NativeLauncherTest, JavaExceptionIsLoggedAndCleared) {
    LogCapture log;
    NativeLauncher::nativeLaunch("throw", "", "", "", 0, 0, 0);
    EXPECT_EQ(log.count("the host refused"), 1);
    EXPECT_FALSE(env()->ExceptionCheck());
    // The bridge still works after it.
    NativeLauncher::nativeLaunch("cancelLocalNotification", "", "", "", 0, 0, 0);
    EXPECT_EQ(takeJavaCalls().size(), 1u);
}

TEST_F(NativeLauncherTest, TheChecksOfTheVmAreHeard) {
    // The other tests trust the VM's silence; here is what it says when local references leak.
    JNIEnv* e = env();
    ASSERT_EQ(e->PushLocalFrame(4), 0);
    for (int i = 0; i < 40; ++i) e->NewStringUTF("leaked"); // more than the frame and the VM's slack
    e->FindClass("java/lang/Object"); // a call made with the frame over its capacity
    e->PopLocalFrame(nullptr);
    EXPECT_NE(takeVmOutput().find("exceeds capacity"), std::string::npos)
        << "-Xcheck:jni reports through captureVmOutput";
}

TEST_F(NativeLauncherTest, BrokenTextsArriveAsReplacementsAndRareLettersWhole) {
    // A byte that is not UTF-8 becomes U+FFFD; a letter of the supplementary planes (CJK
    // extension B) crosses as one letter; format directives are plain text.
    NativeLauncher::nativeLaunch("onLocalNotification", "\xff\xc3(\xf0\xa0\x80\x80%s%n", "\xf0\xa0\x80\x80", "", 1, 2, 0);
    const auto calls = takeJavaCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0][1], u"\uFFFD\uFFFD(\U00020000%s%n");
    EXPECT_EQ(calls[0][2], u"\U00020000");
    EXPECT_EQ(calls[0][7], u"8") << "Java counts the rare letter once";
}

TEST_F(NativeLauncherTest, ThreadNotAttachedIsAttachedForTheCallOnly) {
    jint afterCall = JNI_OK;
    std::thread worker([&] {
        NativeLauncher::nativeLaunch("cancelLocalNotification", "", "", "", 0, 0, 0);
        void* e = nullptr;
        afterCall = g_vm->GetEnv(&e, JNI_VERSION_1_6);
    });
    worker.join();
    EXPECT_EQ(afterCall, JNI_EDETACHED);
    EXPECT_EQ(takeJavaCalls().size(), 1u);
}

TEST_F(NativeLauncherTest, ACallFromANativelyAttachedThreadNeedsNoClassLookup) {
    std::size_t received = 0;
    std::thread worker([&] {
        JNIEnv* e = nullptr;
        ASSERT_EQ(g_vm->AttachCurrentThread(reinterpret_cast<void**>(&e), nullptr), JNI_OK);
        // On Android, FindClass on a thread that native code attached sees only the system's
        // classes (its class loader is the system's): this thread's environment does the same.
        const JNINativeInterface_* const real = e->functions;
        JNINativeInterface_ android = *real;
        static const JNINativeInterface_* realTable = nullptr;
        realTable = real;
        android.FindClass = [](JNIEnv* env, const char* name) -> jclass {
            if (std::string_view(name).starts_with("java/")) return realTable->FindClass(env, name);
            jclass missing = realTable->FindClass(env, "java/lang/NoClassDefFoundError");
            realTable->ThrowNew(env, missing, name);
            realTable->DeleteLocalRef(env, missing);
            return nullptr;
        };
        e->functions = &android;
        ASSERT_EQ(e->FindClass(NativeLauncher::HOST_CLASS), nullptr) << "the app's classes are out of sight";
        e->ExceptionClear();
        NativeLauncher::nativeLaunch("cancelLocalNotification", "", "", "", 0, 0, 0);
        e->functions = real;
        received = takeJavaCalls().size();
        g_vm->DetachCurrentThread();
    });
    worker.join();
    EXPECT_EQ(received, 1u) << "the host class was looked up when the library loaded";
}

TEST_F(NativeLauncherTest, AStringThatCannotBeMadeStopsTheCallThere) {
    // The second NewString fails as it would when the VM is out of memory: no JNI call may follow
    // with its exception pending (-Xcheck:jni would say so), and the host is not called.
    JNIEnv* e = env();
    const JNINativeInterface_* const real = e->functions;
    static const JNINativeInterface_* realTable = nullptr;
    static int made = 0;
    realTable = real;
    made = 0;
    JNINativeInterface_ failing = *real;
    failing.NewString = [](JNIEnv* env, const jchar* chars, jsize n) -> jstring {
        if (++made != 2) return realTable->NewString(env, chars, n);
        jclass oom = realTable->FindClass(env, "java/lang/OutOfMemoryError");
        realTable->ThrowNew(env, oom, "no room for a string");
        realTable->DeleteLocalRef(env, oom);
        return nullptr;
    };
    LogCapture log;
    e->functions = &failing;
    NativeLauncher::nativeLaunch("onLocalNotification", "一小时后见", "一小时后见", "", 3600, 1, 0);
    e->functions = real;
    EXPECT_EQ(made, 2) << "no string is made after the one that failed";
    EXPECT_EQ(log.count("cannot make the Java strings"), 1);
    EXPECT_EQ(log.count("OutOfMemoryError"), 1);
    EXPECT_TRUE(takeJavaCalls().empty());
}

TEST_F(NativeLauncherTest, ManyCallsKeepNoLocalReferences) {
    // -Xcheck:jni warns once a native frame holds more local references than its capacity.
    JNIEnv* e = env();
    ASSERT_EQ(e->PushLocalFrame(16), 0);
    for (int i = 0; i < 200; ++i) NativeLauncher::nativeLaunch("cancelLocalNotification", "", "", "", 0, 0, 0);
    e->PopLocalFrame(nullptr);
    EXPECT_EQ(takeJavaCalls().size(), 200u);
}

// The background sequence of the game, with the bridge as the engine's host.
class BackgroundThroughJavaTest : public NativeLauncherTest {
protected:
    void SetUp() override { start(TAPSTORY_JNI_DATA); }
    void start(const std::string& assets) {
        NativeLauncherTest::SetUp();
        eng::HeadlessOptions o;
        o.assets = assets;
        engine_ = eng::makeHeadlessEngine(o);
        engine_->setHost(std::make_unique<NativeLauncherHost>());
    }
    void TearDown() override {
        PlayerData::destroyInstance();
        engine_.reset();
        NativeLauncherTest::TearDown();
    }
    std::vector<ReceivedCall> background(int storyId) {
        PlayerData* p = PlayerData::getInstance();
        p->storyId = storyId;
        p->charaId = 3;
        AppMain app;
        app.applicationDidEnterBackground();
        return takeJavaCalls();
    }
    std::unique_ptr<eng::Engine> engine_;
};

TEST_F(BackgroundThroughJavaTest, BeforeTheStoryOnlyCancels) {
    const auto calls = background(0);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], (ReceivedCall{u"cancelLocalNotification", u"", u"", u"", u"0", u"0", u"0", u"0"}));
}

TEST_F(BackgroundThroughJavaTest, AHostThatThrowsOnTheCancelStillGetsTheFourReminders) {
    JNIEnv* e = env();
    jclass host = e->FindClass(NativeLauncher::HOST_CLASS);
    e->SetStaticBooleanField(host, e->GetStaticFieldID(host, "throwNext", "Z"), JNI_TRUE);
    e->DeleteLocalRef(host);
    LogCapture log;
    const auto calls = background(3);
    EXPECT_EQ(log.count("the host threw"), 1);
    ASSERT_EQ(calls.size(), 4u) << "the cancel threw; the four reminders after it arrive";
    for (const auto& c : calls) EXPECT_EQ(c[0], u"onLocalNotification");
    EXPECT_FALSE(env()->ExceptionCheck());
}

TEST_F(BackgroundThroughJavaTest, InTheStoryCancelsThenSchedulesFour) {
    const auto calls = background(3);
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0][0], u"cancelLocalNotification");
    const std::u16string delays[] = {u"3600", u"21600", u"86400", u"259200"};
    const std::u16string numbers[] = {u"1767225601", u"1767225602", u"1767225603", u"1767225604"};
    for (int k = 0; k < 4; ++k) {
        const ReceivedCall& c = calls[static_cast<std::size_t>(k) + 1];
        SCOPED_TRACE(k + 1);
        EXPECT_EQ(c[0], u"onLocalNotification");
        EXPECT_EQ(c[1], c[2]) << "the text is sent twice";
        EXPECT_EQ(c[3], u"");
        EXPECT_EQ(c[4], delays[k]);
        EXPECT_EQ(c[5], numbers[k]);
        EXPECT_EQ(c[6], u"0");
    }
    // Situation 3 has two lines for character 3; 4 and 5 one each.
    EXPECT_TRUE(calls[1][1] == u16("一小时后见") || calls[1][1] == u16("六小时后见"));
    EXPECT_TRUE(calls[2][1] == u16("一小时后见") || calls[2][1] == u16("六小时后见"));
    EXPECT_EQ(calls[3][1], u"想你了\U0001F338");
    EXPECT_EQ(calls[3][7], u"4");
    EXPECT_EQ(calls[4][1], u"三天没见了");
}

// The same trip to the background with the game's own tables: each reminder is one of the
// shipped lines of its character and situation.
class BackgroundWithShippedLinesTest : public BackgroundThroughJavaTest {
protected:
    void SetUp() override { start(defaultAssetsFolder()); }
};

TEST_F(BackgroundWithShippedLinesTest, EveryReminderIsALineOfItsSituation) {
    const auto calls = background(3);
    ASSERT_EQ(calls.size(), 5u);
    const int situations[] = {3, 3, 4, 5};
    const CsvTable comments = CSVLoader::get("comments.csv");
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k + 1);
        bool found = false;
        for (const CsvRow& row : comments) {
            found |= CSVLoader::cellInt(row, 1) == 3 && CSVLoader::cellInt(row, 2) == situations[k] &&
                     u16(CSVLoader::cell(row, 4)) == calls[static_cast<std::size_t>(k) + 1][1];
        }
        EXPECT_TRUE(found);
    }
}

} // namespace
