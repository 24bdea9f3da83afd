// The JNI side of the host bridge. Java strings are made from UTF-16 with NewString: the
// "modified UTF-8" of NewStringUTF cannot carry characters outside the BMP (emoji, rare CJK).
#include "app/NativeLauncher.h"

#include "engine/label.h"
#include "engine/log.h"

#include <atomic>

#if __has_include(<jni.h>)
#include <jni.h>
#define TAPSTORY_HAS_JNI 1
#else
#define TAPSTORY_HAS_JNI 0
#endif

std::u16string utf8ToUtf16(const std::string& utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    for (char32_t cp : eng::utf8ToCodepoints(utf8)) {
        if (cp < 0x10000) {
            out.push_back(static_cast<char16_t>(cp));
        } else {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        }
    }
    return out;
}

std::string utf16ToUtf8(const std::u16string& utf16) {
    std::u32string cps;
    cps.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        char32_t c = utf16[i];
        const bool high = c >= 0xD800 && c <= 0xDBFF;
        const bool low = c >= 0xDC00 && c <= 0xDFFF;
        if (high && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
            cps.push_back(0x10000 + ((c - 0xD800) << 10) + (utf16[i + 1] - 0xDC00));
            ++i;
        } else if (high || low) {
            cps.push_back(0xFFFD);
        } else {
            cps.push_back(c);
        }
    }
    return eng::codepointsToUtf8(cps);
}

void NativeLauncherHost::nativeLaunch(const eng::HostCall& call) {
    NativeLauncher::nativeLaunch(call.command.c_str(), call.text1.c_str(), call.text2.c_str(), call.text3.c_str(),
                                 call.int1, call.int2, call.int3);
}

void NativeLauncher::nativeLaunch(const char* command, const char* text1, const char* text2, const char* text3,
                                  int delaySeconds, int number, int unused) {
    launch(command, text1, text2, text3, delaySeconds, number, unused);
}

#if TAPSTORY_HAS_JNI

namespace {

std::atomic<JavaVM*> g_vm{nullptr};

// The thread's JNI environment, attached for the duration of one call when it was not yet.
class AttachedEnv {
public:
    explicit AttachedEnv(JavaVM* vm) : vm_(vm) {
        void* env = nullptr;
        const jint got = vm_->GetEnv(&env, JNI_VERSION_1_6);
        if (got == JNI_OK) {
            env_ = static_cast<JNIEnv*>(env);
        } else if (got == JNI_EDETACHED) {
            JNIEnv* attachedEnv = nullptr;
            if (vm_->AttachCurrentThread(reinterpret_cast<void**>(&attachedEnv), nullptr) == JNI_OK) {
                env_ = attachedEnv;
                attached_ = true;
            }
        }
    }
    ~AttachedEnv() {
        if (attached_) vm_->DetachCurrentThread();
    }
    AttachedEnv(const AttachedEnv&) = delete;
    AttachedEnv& operator=(const AttachedEnv&) = delete;
    JNIEnv* get() const { return env_; }

private:
    JavaVM* vm_;
    JNIEnv* env_ = nullptr;
    bool attached_ = false;
};

// A local reference deleted when it goes out of scope.
template <class T> class LocalRef {
public:
    LocalRef(JNIEnv* env, T ref) : env_(env), ref_(ref) {}
    ~LocalRef() {
        if (ref_) env_->DeleteLocalRef(ref_);
    }
    LocalRef(const LocalRef&) = delete;
    LocalRef& operator=(const LocalRef&) = delete;
    T get() const { return ref_; }
    explicit operator bool() const { return ref_ != nullptr; }

private:
    JNIEnv* env_;
    T ref_;
};

std::string javaStringToUtf8(JNIEnv* env, jstring s) {
    if (!s) return {};
    const jsize n = env->GetStringLength(s);
    std::u16string chars(static_cast<std::size_t>(n), u'\0');
    env->GetStringRegion(s, 0, n, reinterpret_cast<jchar*>(chars.data()));
    return utf16ToUtf8(chars);
}

// Takes the pending exception, clears it and returns its description for the log.
std::string takeException(JNIEnv* env) {
    LocalRef<jthrowable> thrown(env, env->ExceptionOccurred());
    env->ExceptionClear();
    if (!thrown) return {};
    LocalRef<jclass> objectClass(env, env->FindClass("java/lang/Object"));
    jmethodID toString = objectClass ? env->GetMethodID(objectClass.get(), "toString", "()Ljava/lang/String;") : nullptr;
    if (!toString) {
        env->ExceptionClear();
        return "(no description)";
    }
    LocalRef<jstring> text(env, static_cast<jstring>(env->CallObjectMethod(thrown.get(), toString)));
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return "(no description)";
    }
    return javaStringToUtf8(env, text.get());
}

jstring newJavaString(JNIEnv* env, const char* utf8) {
    const std::u16string chars = utf8ToUtf16(utf8 ? utf8 : "");
    return env->NewString(reinterpret_cast<const jchar*>(chars.data()), static_cast<jsize>(chars.size()));
}

// The host class and its method, looked up once when the library loads: a thread that native
// code attached to the VM finds only the system's classes with FindClass on Android.
std::atomic<jclass> g_hostClass{nullptr}; // a global reference
std::atomic<jmethodID> g_hostMethod{nullptr};

// The thread's environment for the call; null (logged) when the thread cannot be attached.
JNIEnv* envOrLog(const AttachedEnv& call) {
    if (!call.get()) eng::log::error("nativeLaunch: this thread cannot be attached to the Java VM");
    return call.get();
}

void callHost(JNIEnv* env, jclass hostClass, jmethodID method, const char* command, const char* text1,
              const char* text2, const char* text3, int delaySeconds, int number, int unused) {
    // Each string is checked as it is made: no JNI call may run with an exception pending.
    const char* texts[] = {command, text1, text2, text3};
    jstring made[4] = {};
    bool complete = true;
    for (int i = 0; i < 4 && complete; ++i) {
        made[i] = newJavaString(env, texts[i]);
        complete = made[i] != nullptr && !env->ExceptionCheck();
    }
    if (!complete) {
        eng::log::error("nativeLaunch: cannot make the Java strings: {}", takeException(env));
    } else {
        env->CallStaticVoidMethod(hostClass, method, made[0], made[1], made[2], made[3],
                                  static_cast<jint>(delaySeconds), static_cast<jint>(number),
                                  static_cast<jint>(unused));
        if (env->ExceptionCheck()) eng::log::error("nativeLaunch: the host threw {}", takeException(env));
    }
    for (jstring m : made)
        if (m) env->DeleteLocalRef(m);
}

JavaVM* vmOrLog(const char* command) {
    JavaVM* vm = g_vm.load();
    if (!vm) eng::log::error("nativeLaunch: no Java VM; \"{}\" not sent", command ? command : "");
    return vm;
}

} // namespace

bool NativeLauncher::available() { return true; }

bool NativeLauncher::load(JavaVM_* vm) {
    g_vm.store(vm);
    if (!vm) return false;
    void* e = nullptr;
    if (vm->GetEnv(&e, JNI_VERSION_1_6) != JNI_OK) return false;
    JNIEnv* env = static_cast<JNIEnv*>(e);
    LocalRef<jclass> found(env, env->FindClass(HOST_CLASS));
    jmethodID method = found ? env->GetStaticMethodID(found.get(), METHOD_NAME, METHOD_SIGNATURE) : nullptr;
    if (!method) {
        env->ExceptionClear(); // NoClassDefFoundError or NoSuchMethodError
        eng::log::error("{}", NOT_FOUND_LOG);
        return false;
    }
    if (jclass old = g_hostClass.exchange(static_cast<jclass>(env->NewGlobalRef(found.get()))))
        env->DeleteGlobalRef(old);
    g_hostMethod.store(method);
    return g_hostClass.load() != nullptr;
}

JavaVM_* NativeLauncher::javaVM() { return g_vm.load(); }

void NativeLauncher::launch(const char* command, const char* text1, const char* text2, const char* text3,
                            int delaySeconds, int number, int unused) {
    JavaVM* vm = vmOrLog(command);
    if (!vm) return;
    jclass hostClass = g_hostClass.load();
    jmethodID method = g_hostMethod.load();
    if (!hostClass || !method) {
        eng::log::error("{}", NOT_FOUND_LOG);
        return;
    }
    AttachedEnv call(vm);
    if (JNIEnv* env = envOrLog(call))
        callHost(env, hostClass, method, command, text1, text2, text3, delaySeconds, number, unused);
}

void NativeLauncher::launchOnClass(const char* className, const char* command, const char* text1, const char* text2,
                                   const char* text3, int delaySeconds, int number, int unused) {
    JavaVM* vm = vmOrLog(command);
    if (!vm) return;
    AttachedEnv call(vm);
    JNIEnv* env = envOrLog(call);
    if (!env) return;
    LocalRef<jclass> hostClass(env, env->FindClass(className));
    jmethodID method = hostClass ? env->GetStaticMethodID(hostClass.get(), METHOD_NAME, METHOD_SIGNATURE) : nullptr;
    if (!method) {
        env->ExceptionClear(); // NoClassDefFoundError or NoSuchMethodError
        eng::log::error("{}", NOT_FOUND_LOG);
        return;
    }
    callHost(env, hostClass.get(), method, command, text1, text2, text3, delaySeconds, number, unused);
}

extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    // Runs on the thread that loads the library, whose class loader knows the host's classes.
    NativeLauncher::load(vm);
    return JNI_VERSION_1_6;
}

#else // no JNI in this build: the desktop uses its own host, so a call here only says why it went nowhere

bool NativeLauncher::available() { return false; }

bool NativeLauncher::load(JavaVM_* /*vm*/) { return false; }

JavaVM_* NativeLauncher::javaVM() { return nullptr; }

void NativeLauncher::launch(const char* command, const char*, const char*, const char*, int, int, int) {
    eng::log::error("nativeLaunch: this build has no Java VM; \"{}\" not sent", command ? command : "");
}

void NativeLauncher::launchOnClass(const char* /*className*/, const char* command, const char* text1,
                                   const char* text2, const char* text3, int delaySeconds, int number, int unused) {
    launch(command, text1, text2, text3, delaySeconds, number, unused);
}

#endif
