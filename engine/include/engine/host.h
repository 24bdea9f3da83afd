#pragma once
// The host bridge and the advertising SDK. On Android the bridge calls the host activity's static
// nativeLaunch(String, String, String, String, int, int, int) through JNI; on the desktop a host
// of our own takes the same commands.
#include <string>

namespace eng {

// The seven arguments of one host call, in order.
struct HostCall {
    std::string command;
    std::string text1;
    std::string text2;
    std::string text3;
    int int1 = 0;
    int int2 = 0;
    int int3 = 0;
    bool operator==(const HostCall&) const = default;
};

class HostBridge {
public:
    virtual ~HostBridge() = default;
    virtual void nativeLaunch(const HostCall& call) = 0;
};

class Ads {
public:
    virtual ~Ads() = default;
    virtual void showBanner(bool visible) = 0;
    virtual void prepareInterstitial(const std::string& key, const std::string& spotId) = 0;
    virtual void showInterstitial(const std::string& key, const std::string& spotId) = 0;
};

} // namespace eng
