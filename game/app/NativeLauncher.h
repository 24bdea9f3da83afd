#pragma once
// The bridge from the game to the Android host activity: every request (cancel the pending
// reminders, schedule one) is one call of the activity's static method
//   nativeLaunch(String command, String text, String text, String empty, int delay, int number, int 0)
// through JNI, from the Java VM this library keeps when it is loaded.
#include "engine/host.h"

#include <string>

struct JavaVM_; // jni.h's JavaVM, declared here so that callers need no JNI headers

class NativeLauncher {
public:
    NativeLauncher() = delete;

    // The host activity class and its method, as JNI names them.
    static constexpr const char* HOST_CLASS = "com/tapstory/game/AppActivity";
    static constexpr const char* METHOD_NAME = "nativeLaunch";
    static constexpr const char* METHOD_SIGNATURE =
        "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;III)V";
    // Logged when the class or the method cannot be found.
    static constexpr const char* NOT_FOUND_LOG = "======== #100-2 nativeLaunch  到这里出错";

    // Calls the host activity's nativeLaunch with the seven arguments in order. Texts are UTF-8
    // (null reads as empty). Never throws; a Java exception is logged and cleared.
    static void nativeLaunch(const char* command, const char* text1, const char* text2, const char* text3,
                             int delaySeconds, int number, int unused);

    // Keeps the Java VM to call through and looks the host class up once, with a global
    // reference: JNI_OnLoad does so on the thread that loads the library (tests that start a VM
    // themselves call it). False (logged) when the class or its method is missing.
    static bool load(JavaVM_* vm);
    static JavaVM_* javaVM();

    // nativeLaunch on a class of the caller's choosing (tests reach the not-found path with it).
    static void launchOnClass(const char* className, const char* command, const char* text1, const char* text2,
                              const char* text3, int delaySeconds, int number, int unused);

    // True when this build can talk to a Java VM (jni.h was found at build time).
    static bool available();

private:
    static void launch(const char* command, const char* text1, const char* text2, const char* text3,
                       int delaySeconds, int number, int unused);
};

// The engine's host bridge on Android: routes each host call to NativeLauncher.
class NativeLauncherHost : public eng::HostBridge {
public:
    void nativeLaunch(const eng::HostCall& call) override;
};

// UTF-8 to UTF-16 (bad bytes become U+FFFD; code points outside the BMP become surrogate pairs),
// and back (a lone surrogate becomes U+FFFD). Java strings are UTF-16.
std::u16string utf8ToUtf16(const std::string& utf8);
std::string utf16ToUtf8(const std::u16string& utf16);
